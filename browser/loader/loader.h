// The loader: the object thread, which routes the viewer's orders, and the worker threads that carry them out. Slot 0
// loads documents and source, slot 1 lays out, the others fetch inline pictures. One picture address is fetched once
// however many RCs show it: later RCs join the chain of the first and get the result by copy.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "access/core/front_end.h"
#include "access/core/request.h"
#include "browser/config/configuration.h"
#include "browser/history/web_map.h"
#include "browser/loader/caches.h"
#include "browser/loader/slot_status.h"
#include "platform/kernel/guarded.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "render/model/image_rc.h"
#include "render/viewer/load_item.h"
#include "render/viewer/messages.h"
#include "render/viewer/viewer_host.h"

namespace browser {

// How the fetch of a picture ended; the RCs that wait for the same picture get the same.
struct ImageOutcome {
    enum class Kind { Picture, Icon, AltText, Cleared, Frame };
    Kind kind = Kind::Frame;
    render::Picture picture;
    render::InternalIcon icon = render::InternalIcon::None;
    render::Size size;
    ImageCacheNode* node = nullptr;  // with a picture; the finished RC holds it
};

struct WorkerReport {
    render::WorkDone code;
    ui::Window worker;  // the reporting worker's window
    ImageOutcome outcome;
};

// The viewer's orders come through render::ViewerLoader. The loads read the live settings and record their visits in
// the WebMap, both of which outlive the loader.
class Loader final : public render::ViewerLoader {
public:
    Loader(const Configuration& config, WebMap& webMap, int imageWorkerCount);
    Loader(const Loader&) = delete;
    ~Loader() override;

    // ---- Main thread

    // Returns once every worker is ready. False when a thread could not be started.
    bool StartObjectThread() override;
    bool postLoadUrl(render::LoadItem item) override;
    void postViewSource(www::HTAnchor* anchor) override;
    void postFormatDoc() override;
    // Runs a print job on the object thread, which takes no other order meanwhile, and reports WorkDone::Printed.
    void postPrintJob(std::function<void()> job);
    void postHaltLoad() override;
    void postShutdown() override;
    // Waits for the loader's threads, which end after the shutdown.
    void join();
    void setFormatProgress(int percent) override { status_.SetFormatProgress(percent); }
    void ShowSlotStatus() override { status_.ShowSlotStatus(); }
    void ReleaseDocImages(const render::DocPtr& doc) override { docCache.ReleaseDocImages(doc); }
    void trimImageCache() override { docCache.TrimImageCache(); }

    // ---- Any thread

    bool queryBusy() const override;
    bool queryImages() const;
    Caches& caches() { return docCache; }
    SlotStatus& status() { return status_; }
    // The index of the slot whose worker has this window.
    std::optional<std::size_t> FindSlot(ui::Window window) const;

    bool isReloadRequested() const override { return reloadRequested_; }
    void requestReload() override { reloadRequested_ = true; }
    // Whether the next document load is saved to a file instead of shown.
    void saveNextLoad(bool save) { saveNextLoad_ = save; }

    // The worker slot of the calling thread, or nothing on other threads.
    static std::optional<std::size_t> currentSlot();
    // The slot whose request carries this key; the key of no worker's request is the document's.
    static std::size_t slotOf(www::ProgressKey key);

    // ---- The builder and the access library, on a worker

    void queueImage(const render::ImageRC& rc);
    // A Doc shown again from the cache fetches its pictures through the picture cache.
    void QueueDocImages(const render::DocPtr& doc);
    // For the pictures of an ANIMATE group, which the document worker fetches itself.
    void loadInlineImageHere(const render::ImageRC& rc);
    void putPagePicture(www::HTRequest& request);
    void pictureSizeKnown(www::HTParentAnchor& anchor, www::PictureSize size);

private:
    struct Slot {
        ui::Window window;
        std::atomic<bool> idle = true;
    };

    // The picture fetches that wait for a worker, the RCs that wait for the same picture as the first of their chain,
    // and the RC that each image worker fetches, by slot.
    struct ImageFetches {
        std::deque<render::ImageRC> queue;
        std::unordered_map<www::HTParentAnchor*, std::vector<render::ImageRC>> chains;
        std::vector<std::optional<render::ImageRC>> current;
    };

    // The object window.
    void ObjectThread();
    ui::Reply ObjectWndProc(ui::Window window, ui::Message& message);
    void workDone(const WorkerReport& report);
    void imageDone(std::size_t slot, const WorkerReport& report);
    void CheckInChain(const render::ImageRC& rc, std::vector<render::ImageRC>& chain);
    void CopyImageResult(const render::ImageRC& finished, const ImageOutcome& outcome,
                         const std::vector<render::ImageRC>& chain);
    static void EmptyImageQueue(ImageFetches& fetches);
    void dispatch(ImageFetches& fetches, std::size_t slot, const render::ImageRC& rc);
    void endIfAllDone();
    bool AnyImageSlotBusy() const;
    ui::Window loaderWindow() const { return workerSlots[DOCUMENT_SLOT]->window; }

    // The workers.
    void WorkerThread(std::size_t slot);
    ui::Reply WorkerWndProc(std::size_t slot, ui::Window window, ui::Message& message);
    void LoadDocument(render::LoadItem item);
    void showCached(const render::LoadItem& item, const render::DocPtr& doc);
    void EditSource(www::HTAnchor* anchor);
    void LoadSource(www::HTAnchor* anchor);
    ImageOutcome LoadInlineImage(const render::ImageRC& rc);
    ImageOutcome LoadImage(const render::ImageRC& rc);
    render::Picture FetchPicture(const render::ImageRC& rc, std::size_t slot);
    ImageOutcome showPicture(const render::ImageRC& rc, const render::Picture& picture, ImageCacheNode* node);
    std::unique_ptr<www::HTRequest> newRequest(const IniSettings& settings, std::size_t slot);
    void RegisterViewers(www::Presentations& list, const IniSettings& settings);
    void reportTo(ui::Window window, WorkerReport report);

    const Configuration& config_;
    WebMap& webMap_;
    const std::size_t slotCount_;
    Caches docCache;
    SlotStatus status_;

    std::vector<std::unique_ptr<Slot>> workerSlots;
    mutable kernel::Guarded<ImageFetches> fetches_;
    // The window that asked for the current load, source or print job, which gets its reports.
    ui::Window requester;

    // The document worker's: the picture of a one-picture page, which is fetched by the page's own load.
    www::HTParentAnchor* pagePicture_ = nullptr;
    render::CacheReference pagePictureReference_;
    std::vector<render::ImageRC> heldForPage_;

    ui::Window hwndObject;
    std::atomic<bool> reloadRequested_ = false;
    std::atomic<bool> saveNextLoad_ = false;
    // How the last document or source load ended.
    std::atomic<bool> loadSucceeded = false;
    // Orders on their way to the object window, which already count as busy.
    std::atomic<int> ordersInFlight_ = 0;
    std::atomic<int> runningWorkers_ = 0;
    kernel::Event objectReadyEvent;
    kernel::Event workerReadyEvent;
    std::atomic<bool> startFailed_ = false;
    kernel::Thread objectThread_;
    std::vector<kernel::Thread> workers_;
};

}  // namespace browser
