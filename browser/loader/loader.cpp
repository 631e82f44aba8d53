#include "browser/loader/loader.h"

#include <algorithm>

#include "access/core/address.h"
#include "access/core/launcher.h"
#include "access/core/messages.h"
#include "access/core/notices.h"
#include "access/protocol/load.h"
#include "access/stream/format.h"
#include "access/stream/image.h"
#include "browser/frame/notices.h"
#include "browser/strings/messages.h"
#include "platform/kernel/file.h"
#include "platform/window/system.h"
#include "render/build/builder.h"
#include "render/paint/picture_file.h"
#include "render/viewer/viewer.h"

namespace browser {
namespace {

using render::ImageRC;
using render::WorkDone;
using Kind = ImageOutcome::Kind;

// Between the loader's windows, in the loader's own range of numbers (render/viewer/messages.h lists the others). The
// object window also takes HALTLOAD and SHUTDOWN, and the workers SHUTDOWN, FORMATDOC, LOADDOC and LOADIMAGE.
inline constexpr ui::MessageType<WorkerReport> REPORT{ui::WM_USER + 201};
inline constexpr ui::MessageType<render::LoadItem> LOADURL_ORDER{ui::WM_USER + 202};
inline constexpr ui::MessageType<www::HTAnchor*> SOURCE_ORDER{ui::WM_USER + 203};
inline constexpr ui::MessageType<std::function<void()>> PRINT_ORDER{ui::WM_USER + 204};

// A page's pictures never start a program: these stay for links that the user follows.
constexpr std::string_view SESSION_ACCESS[] = {"telnet", "rlogin", "tn3270"};

thread_local std::optional<std::size_t> threadSlot;

bool startsSession(const std::string& address) {
    const auto access = www::HTScan(address).access;
    return access && std::ranges::any_of(SESSION_ACCESS, [&](std::string_view name) {
               return name.size() == access->size() &&
                      std::equal(name.begin(), name.end(), access->begin(),
                                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
           });
}

void removeTemporary(const std::string& path) {
    if (!path.empty()) (void)kernel::removeFile(path);
}

std::string failureText(const www::HTRequest& request) {
    return request.messageId != www::MSG_NONE ? request.messageWords()
                                              : std::string(www::messageText(www::MSG_USER_HALT));
}

void apply(const ImageOutcome& outcome, const ImageRC& rc, Caches& caches) {
    switch (outcome.kind) {
        case Kind::Picture: rc.setPicture(outcome.picture, caches.referenceTo(outcome.node)); break;
        case Kind::Icon: rc.setIcon(outcome.icon); break;
        case Kind::AltText: rc.showAltText(); break;
        case Kind::Cleared: rc.clear(); break;
        case Kind::Frame: rc.setSize(outcome.size); break;
    }
}

}  // namespace

Loader::Loader(const Configuration& config, WebMap& webMap, int imageWorkerCount)
    : config_(config),
      webMap_(webMap),
      slotCount_(static_cast<std::size_t>(imageWorkerCount) + FIRST_IMAGE_SLOT),
      docCache([&config] {
          const IniSettings settings = config.settings();
          return CacheLimits{settings.cachedocs, settings.cacheimages, settings.CacheMem};
      }),
      status_(slotCount_) {
    for (std::size_t slot = 0; slot < slotCount_; ++slot) workerSlots.push_back(std::make_unique<Slot>());
    fetches_.lock()->current.resize(slotCount_);
}

Loader::~Loader() {
    join();
}

std::optional<std::size_t> Loader::currentSlot() {
    return threadSlot;
}

std::size_t Loader::slotOf(www::ProgressKey key) {
    return key == 0 ? DOCUMENT_SLOT : static_cast<std::size_t>(key - 1);
}

// ---- Start and end

bool Loader::StartObjectThread() {
    objectThread_ = kernel::Thread([this](std::stop_token) { ObjectThread(); });
    objectReadyEvent.wait();
    return !startFailed_;
}

std::optional<std::size_t> Loader::FindSlot(ui::Window window) const {
    const auto found = std::ranges::find_if(workerSlots, [window](const auto& slot) { return slot->window == window; });
    if (!window || found == workerSlots.end()) return std::nullopt;
    return static_cast<std::size_t>(found - workerSlots.begin());
}

// The workers start one at a time, each once the one before is ready. When one cannot start, the others end with the
// loader, and StartObjectThread() tells the program.
void Loader::ObjectThread() {
    hwndObject = ui::createObjectWindow("Vantrel_Object", std::bind_front(&Loader::ObjectWndProc, this));
    for (std::size_t slot = 0; slot < slotCount_; ++slot) {
        workerReadyEvent.reset();
        workers_.emplace_back([this, slot](std::stop_token) { WorkerThread(slot); });
        workerReadyEvent.wait();
        if (!workerSlots[slot]->window) {
            startFailed_ = true;
            break;
        }
        ++runningWorkers_;
    }
    objectReadyEvent.post();
    ui::runMessageLoop();
    hwndObject.destroy();
    render::hwndViewer().post(render::WORKDONE, WorkDone::ThreadEnded);
}

void Loader::join() {
    for (kernel::Thread& worker : workers_) worker.join();
    objectThread_.join();
}

void Loader::WorkerThread(std::size_t slot) {
    threadSlot = slot;
    const ui::Window window = ui::createObjectWindow(
        "Web_Worker",
        [this, slot](ui::Window window, ui::Message& message) { return WorkerWndProc(slot, window, message); });
    workerSlots[slot]->window = window;
    workerReadyEvent.post();
    if (!window) return;
    ui::runMessageLoop();
    window.destroy();
    reportTo(hwndObject, {WorkDone::ThreadEnded, window});
}

void Loader::reportTo(ui::Window window, WorkerReport report) {
    window.post(REPORT, std::move(report));
}

// ---- Orders from the viewer

bool Loader::postLoadUrl(render::LoadItem item) {
    ++ordersInFlight_;
    if (hwndObject.post(LOADURL_ORDER, std::move(item))) return true;
    --ordersInFlight_;
    return false;
}

void Loader::postViewSource(www::HTAnchor* anchor) {
    ++ordersInFlight_;
    if (!hwndObject.post(SOURCE_ORDER, anchor)) --ordersInFlight_;
}

void Loader::postPrintJob(std::function<void()> job) {
    hwndObject.post(PRINT_ORDER, std::move(job));
}

void Loader::postFormatDoc() {
    workerSlots[FORMATTER_SLOT]->window.post(render::FORMATDOC);
}

void Loader::postHaltLoad() {
    hwndObject.post(render::HALTLOAD);
}

void Loader::postShutdown() {
    hwndObject.post(render::SHUTDOWN);
}

bool Loader::queryBusy() const {
    return ordersInFlight_ > 0 || !workerSlots[DOCUMENT_SLOT]->idle || queryImages();
}

bool Loader::queryImages() const {
    const auto fetches = fetches_.lock();
    return AnyImageSlotBusy() || !fetches->queue.empty();
}

bool Loader::AnyImageSlotBusy() const {
    return std::any_of(workerSlots.begin() + FIRST_IMAGE_SLOT, workerSlots.end(),
                       [](const auto& slot) { return !slot->idle; });
}

// ---- The object window

ui::Reply Loader::ObjectWndProc(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case LOADURL_ORDER:
        case SOURCE_ORDER: {
            Slot& documents = *workerSlots[DOCUMENT_SLOT];
            requester = render::hwndViewer();
            // A load that is asked for while another runs is refused, and still runs after it.
            if (!documents.idle) {
                WarningBoxById(MSG_NETWORK_BUSY);
                requester.post(render::WORKDONE, WorkDone::RefusedWhileBusy);
            }
            documents.idle = false;
            --ordersInFlight_;
            status_.SetSlotLoadLength(DOCUMENT_SLOT, 0);
            if (message.id == LOADURL_ORDER) {
                documents.window.post(render::LOADDOC, std::move(message.get(LOADURL_ORDER)));
            } else if (!documents.window.post(SOURCE_ORDER, message.get(SOURCE_ORDER))) {
                WarningBox(LoadMessage(MSG_DOCUMENT_WORKER_DEAF));
                requester.post(render::WORKDONE, WorkDone::RefusedWhileBusy);
            }
            return 0;
        }
        case render::HALTLOAD: EmptyImageQueue(*fetches_.lock()); return 0;
        case render::SHUTDOWN:
            for (const auto& slot : workerSlots) {
                slot->idle = false;
                slot->window.post(render::SHUTDOWN);
            }
            return 0;
        case PRINT_ORDER:
            requester = render::hwndViewer();
            message.get(PRINT_ORDER)();
            requester.post(render::WORKDONE, WorkDone::Printed);
            return 0;
        case REPORT: workDone(message.get(REPORT)); return 0;
        default: return ui::defaultProc(window, message);
    }
}

void Loader::workDone(const WorkerReport& report) {
    const std::optional<std::size_t> slot = FindSlot(report.worker);
    if (!slot) return (void)WarningBox(LoadMessage(MSG_BAD_LOADER_WINDOW));
    switch (report.code) {
        case WorkDone::ThreadEnded:
            workerSlots[*slot]->window = {};
            if (--runningWorkers_ == 0) hwndObject.post(ui::WM_QUIT);
            return;
        case WorkDone::Source:
        case WorkDone::Document:
            status_.SetSlotLoadDone(DOCUMENT_SLOT, 0);
            workerSlots[DOCUMENT_SLOT]->idle = true;
            status_.ShowSlotStatus();
            return endIfAllDone();
        case WorkDone::ImageWithWidth:
        case WorkDone::ImageWithoutWidth: return imageDone(*slot, report);
        default: return;
    }
}

void Loader::endIfAllDone() {
    if (!workerSlots[DOCUMENT_SLOT]->idle || queryImages()) return;
    www::userHalt = false;
    reloadRequested_ = false;
    requester.post(render::WORKDONE, WorkDone::AllLoads);
}

void Loader::imageDone(std::size_t slot, const WorkerReport& report) {
    std::vector<ImageRC> chain;
    {
        const auto fetches = fetches_.lock();
        std::optional<ImageRC>& current = fetches->current[slot];
        if (!current) return (void)WarningBox(LoadMessage(MSG_BAD_LOADER_WINDOW));
        const ImageRC finished = *std::exchange(current, std::nullopt);
        if (auto waiting = fetches->chains.extract(finished.anchor())) chain = std::move(waiting.mapped());
        CheckInChain(finished, chain);
        CopyImageResult(finished, report.outcome, chain);
        status_.SetSlotIdle(slot);
        if (fetches->queue.empty()) {
            workerSlots[slot]->idle = true;
        } else {
            const ImageRC next = fetches->queue.front();
            fetches->queue.pop_front();
            dispatch(*fetches, slot, next);
        }
    }
    render::hwndViewer().post(render::IMAGESREADY, std::move(chain));
    endIfAllDone();
}

// While the fetches are locked. The finished RC is always laid out with the others.
void Loader::CheckInChain(const ImageRC& rc, std::vector<ImageRC>& chain) {
    if (std::ranges::find(chain, rc) != chain.end()) return;
    WarningBox(LoadMessage(MSG_IMAGE_NOT_IN_CHAIN));
    chain.push_back(rc);
}

// While the fetches are locked. The finished RC already shows its outcome; the others of the chain take the same.
void Loader::CopyImageResult(const ImageRC& finished, const ImageOutcome& outcome, const std::vector<ImageRC>& chain) {
    for (const ImageRC& rc : chain) {
        if (!(rc == finished)) apply(outcome, rc, docCache);
    }
}

void Loader::dispatch(ImageFetches& fetches, std::size_t slot, const ImageRC& rc) {
    Slot& target = *workerSlots[slot];
    target.idle = false;
    fetches.current[slot] = rc;
    status_.SetSlotLoadLength(slot, 0);
    target.window.post(render::LOADIMAGE, rc);
}

// Pictures that workers fetch already go on; their workers stop through the halt.
void Loader::EmptyImageQueue(ImageFetches& fetches) {
    for (const ImageRC& queued : std::exchange(fetches.queue, {})) fetches.chains.erase(queued.anchor());
}

void Loader::queueImage(const ImageRC& rc) {
    if (rc.anchor() && rc.anchor() == pagePicture_) {
        heldForPage_.push_back(rc);
        return;
    }
    const bool imagesOn = config_.settings().InlineImages;
    const auto fetches = fetches_.lock();
    auto [chain, isFirst] = fetches->chains.try_emplace(rc.anchor());
    if (!isFirst) {
        const render::Size known = chain->second.front().size();
        chain->second.push_back(rc);
        if (rc.size().width == 0 && known.width > 0) rc.setSize(known);
        if (imagesOn && rc.size().width > 0) rc.setSize(rc.size());
        return;
    }
    chain->second.push_back(rc);
    const auto free = std::find_if(workerSlots.begin() + FIRST_IMAGE_SLOT, workerSlots.end(),
                                   [](const auto& slot) { return slot->idle.load(); });
    if (free == workerSlots.end()) {
        fetches->queue.push_back(rc);
    } else {
        dispatch(*fetches, static_cast<std::size_t>(free - workerSlots.begin()), rc);
    }
    // With the size from the page, the layout need not wait for the picture.
    if (imagesOn && rc.size().width > 0) rc.setSize(rc.size());
}

void Loader::loadInlineImageHere(const ImageRC& rc) {
    (void)LoadInlineImage(rc);
}

void Loader::pictureSizeKnown(www::HTParentAnchor& anchor, www::PictureSize size) {
    if (threadSlot == DOCUMENT_SLOT) return;
    const render::Size found{size.width, size.height};
    docCache.withNode(&anchor, [&](ImageCacheNode* node) {
        if (node && node->size.width == 0) node->size = found;
    });
    const auto fetches = fetches_.lock();
    const auto chain = fetches->chains.find(&anchor);
    if (chain == fetches->chains.end()) return;
    for (const ImageRC& rc : chain->second) {
        if (rc.size().width == 0) rc.setSize(found);
    }
}

void Loader::putPagePicture(www::HTRequest& request) {
    www::HTParentAnchor* anchor = request.anchor;
    ImageCacheNode* node = docCache.GetImageCacheNode(anchor, pagePictureReference_);
    pagePicture_ = anchor;
    request.receivePictureFile = [this, anchor, node](std::string path) {
        docCache.withNode(anchor, [&](ImageCacheNode* current) {
            if (current != node) return removeTemporary(path);
            removeTemporary(node->tempFile);
            node->tempFile = std::move(path);
            node->picture = {};
        });
    };
    render::putImageToken(anchor, www::HTAnchor_address(anchor));
}

// ---- The workers

ui::Reply Loader::WorkerWndProc(std::size_t slot, ui::Window window, ui::Message& message) {
    switch (message.id) {
        case render::SHUTDOWN: window.post(ui::WM_QUIT); return 0;
        case render::FORMATDOC:
            if (slot != FORMATTER_SLOT) WarningBox(LoadMessage(MSG_WRONG_FORMATTER));
            status_.SetSlotFormatting();
            render::ReformatCurrentDoc();
            status_.SetSlotIdle(slot);
            render::hwndViewer().post(render::WORKDONE, WorkDone::Format);
            return 0;
        case SOURCE_ORDER:
            EditSource(message.get(SOURCE_ORDER));
            reportTo(hwndObject, {WorkDone::Source, window});
            return 0;
        case render::LOADDOC:
            LoadDocument(std::move(message.get(render::LOADDOC)));
            reportTo(hwndObject, {WorkDone::Document, window});
            return 0;
        case render::LOADIMAGE: {
            const ImageRC rc = message.get(render::LOADIMAGE);
            ImageOutcome outcome = LoadInlineImage(rc);
            const WorkDone code = rc.size().width > 0 ? WorkDone::ImageWithWidth : WorkDone::ImageWithoutWidth;
            reportTo(hwndObject, {code, window, std::move(outcome)});
            return 0;
        }
        default: return ui::defaultProc(window, message);
    }
}

void Loader::RegisterViewers(www::Presentations& list, const IniSettings& settings) {
    const ViewerTable table = config_.viewerTable();
    for (const ViewerEntry& row : table.rows()) {
        if (row.mimeType.empty()) break;
        if (!row.program.empty()) www::HTSetPresentation(list, row.mimeType, row.program, 1.0);
    }
    if (settings.InternalViewer) www::HTPMImage_setPresentations(list);
}

std::unique_ptr<www::HTRequest> Loader::newRequest(const IniSettings& settings, std::size_t slot) {
    auto request = www::HTRequest_new();
    RegisterViewers(request->conversions, settings);
    request->flags.internalViewer = settings.InternalViewer;
    request->progressKey = slot + 1;  // slotOf's inverse
    return request;
}

void Loader::LoadDocument(render::LoadItem item) {
    if (!item.anchor) return (void)WarningBoxById(MSG_NOTHING_TO_LOAD);
    const IniSettings settings = config_.settings();
    www::HTParentAnchor* parent = www::HTAnchor_parent(item.anchor);
    if (!settings.CacheOn) docCache.FlushCaches();

    // A form's answer and a copy to disk are always fetched.
    const bool saving = saveNextLoad_;
    if (reloadRequested_) {
        docCache.dropDoc(parent);
    } else if (!item.post && !saving) {
        if (const render::DocPtr cached = docCache.useDoc(parent)) return showCached(item, cached);
    }

    auto request = newRequest(settings, DOCUMENT_SLOT);
    if (saving) {
        request->outputFormat = www::WWW_SAVE;
        reloadRequested_ = true;
    }
    request->flags.reload = reloadRequested_ || !settings.CacheOn;
    request->method = item.post ? www::HTMethod::Post : www::HTMethod::Get;
    if (item.post) request->postData = item.data.value_or("");

    const render::DocPtr doc = render::BeginDoc(item.anchor, item.address);
    const bool ok = www::HTLoadAnchor(item.anchor, *request);
    pagePicture_ = nullptr;
    for (const ImageRC& rc : std::exchange(heldForPage_, {})) queueImage(rc);
    pagePictureReference_.reset();
    if (ok && !www::userHalt) item.anchor->loaded = parent->loaded = true;
    if (www::userHalt) render::MarkInterrupted();
    // The layout may end as soon as the document does.
    if (const www::HTChildAnchor* child = request->childAnchor ? request->childAnchor : item.anchor->asChild())
        doc->setFragment(child->tag);
    render::EndDoc();
    saveNextLoad_ = settings.SaveToDisk;
    loadSucceeded = ok;

    if (!ok) {
        WarningBox(formatMessage(MSG_ABANDONED, failureText(*request), item.address));
        removeTemporary(request->localFile);
        reloadRequested_ = false;
        webMap_.recordFailure(doc->rcCount() > 0 && render::IsCurrentDoc(*doc));
        return;
    }
    if (doc->rcCount() == 0) {
        loadSucceeded = false;
        removeTemporary(request->localFile);
        webMap_.recordFailure(false);
        return;
    }
    webMap_.RecordVisit({item.anchor, item.address, doc->title().value_or("")});
    if (item.doNotCache || request->flags.imagePage) {
        removeTemporary(request->localFile);
    } else {
        docCache.AddDocToCache(parent, doc, request->localFile);
    }
}

void Loader::showCached(const render::LoadItem& item, const render::DocPtr& doc) {
    loadSucceeded = true;
    doc->setState(render::DocState::LoadingImages);
    const www::HTChildAnchor* child = item.anchor->asChild();
    doc->setFragment(child ? std::optional(child->tag) : std::nullopt);
    webMap_.RecordVisit({item.anchor, item.address, doc->title().value_or("")});
    render::MakeDocControls(doc);
    render::hwndViewer().send(render::SHOWDOC, doc);
    QueueDocImages(doc);
}

void Loader::QueueDocImages(const render::DocPtr& doc) {
    for (const ImageRC& rc : render::fetchedImages(doc)) queueImage(rc);
    doc->wakeReaders();
}

void Loader::EditSource(www::HTAnchor* anchor) {
    const auto file = docCache.sourceFile(www::HTAnchor_parent(anchor));
    if (!file) return LoadSource(anchor);
    www::HTStartProgram(config_.viewerTable().sourceEditor(), {*file});
}

void Loader::LoadSource(www::HTAnchor* anchor) {
    const IniSettings settings = config_.settings();
    const std::string address = www::HTAnchor_address(anchor);
    auto request = newRequest(settings, DOCUMENT_SLOT);
    request->outputFormat = www::WWW_SOURCE;
    request->flags.reload = true;
    StatusMessage(formatMessage(MSG_VIEWING, address));
    render::BeginDoc(anchor, address);
    const bool ok = www::HTLoadAnchor(anchor, *request);
    if (ok) anchor->loaded = true;
    render::EndDoc();
    loadSucceeded = false;
    if (ok) return;
    // Exactly one box, whatever the halt has left.
    const int id = request->messageId;
    if (www::userHalt && id != www::MSG_NONE && id != www::MSG_USER_HALT) {
        WarningBox(formatMessage(MSG_ABANDONED, failureText(*request), address));
    } else if (www::userHalt) {
        StatusMessageById(MSG_USER_HALT);
        WarningBox(formatMessage(MSG_TROUBLE_LOADING, www::messageText(www::MSG_USER_HALT), address));
    } else {
        WarningBox(formatMessage(MSG_TROUBLE_LOADING, failureText(*request), address));
    }
}

ImageOutcome Loader::LoadInlineImage(const ImageRC& rc) {
    const IniSettings settings = config_.settings();
    ImageOutcome outcome;
    if (settings.InlineImages) outcome = LoadImage(rc);
    if (outcome.kind == Kind::Picture || outcome.kind == Kind::Icon) return outcome;

    const render::Size size = rc.size();
    if (rc.isFormField() && size.width == 0) {
        outcome.kind = Kind::Cleared;
    } else if (size.width == 0) {
        const bool cacheKnowsIt = docCache.withNode(
            rc.anchor(), [](const ImageCacheNode* node) { return node && (node->picture || node->size.width > 0); });
        if (cacheKnowsIt) www::notices().LogPrintf("Possible logic error in cache, or swapping INLINE gifs");
        outcome.kind = rc.hasAltText() ? Kind::AltText : Kind::Icon;
        outcome.icon = render::InternalIcon::DelayedLoad;
    } else {
        outcome.kind = Kind::Frame;
        outcome.size = size;
    }
    apply(outcome, rc, docCache);
    return outcome;
}

ImageOutcome Loader::LoadImage(const ImageRC& rc) {
    const std::size_t slot = threadSlot.value_or(DOCUMENT_SLOT);
    render::CacheReference loading;
    ImageCacheNode* node = docCache.GetImageCacheNode(rc.anchor(), loading);
    const auto [known, file, size] = docCache.withNode(rc.anchor(), [](ImageCacheNode* current) {
        return std::tuple(current->picture, current->tempFile, current->size);
    });

    render::Picture picture = known;
    render::Size found = size;
    if (!picture && !file.empty()) {
        status_.SetSlotDrawing(slot);
        picture = render::LoadImageBitmap(file, rc.doc()->pictureBudget());
    } else if (!picture && !startsSession(rc.source())) {
        picture = FetchPicture(rc, slot);
        found = docCache.withNode(rc.anchor(), [](ImageCacheNode* current) { return current->size; });
    }
    if (picture) return showPicture(rc, picture, node);

    ImageOutcome outcome;
    if (found.width > 0 && rc.size().width == 0) rc.setSize(found);
    if (rc.size().width == 0 && !rc.hasAltText()) {
        outcome.kind = Kind::Icon;
        outcome.icon = render::InternalIcon::BrokenImage;
        rc.setIcon(outcome.icon);
    }
    return outcome;
}

// The file stays in the node for a later reader only when it made a picture.
render::Picture Loader::FetchPicture(const ImageRC& rc, std::size_t slot) {
    if (rc.size().width > 0)
        docCache.withNode(rc.anchor(), [&](ImageCacheNode* current) { current->size = rc.size(); });
    auto request = newRequest(config_.settings(), slot);
    request->outputFormat = www::WWW_IMAGE;
    std::string fetched;
    request->receivePictureFile = [&fetched](std::string path) { fetched = std::move(path); };
    request->flags.reload = true;
    request->flags.inlineImage = true;
    const bool ok = www::HTLoadAnchor(rc.anchor(), *request);
    rc.anchor()->loaded = true;

    render::Picture picture;
    if (ok && !fetched.empty() && !www::userHalt) {
        status_.SetSlotDrawing(slot);
        picture = render::LoadImageBitmap(fetched, rc.doc()->pictureBudget());
    }
    if (!ok || !picture) {
        removeTemporary(fetched);
    } else {
        docCache.withNode(rc.anchor(), [&](ImageCacheNode* current) {
            removeTemporary(current->tempFile);
            current->tempFile = std::move(fetched);
        });
    }
    return picture;
}

ImageOutcome Loader::showPicture(const ImageRC& rc, const render::Picture& picture, ImageCacheNode* node) {
    render::Size found;
    docCache.withNode(rc.anchor(), [&](ImageCacheNode* current) {
        current->picture = picture;
        if (current->size.width == 0) current->size = {std::max(picture.size.width, 1), picture.size.height};
        found = current->size;
    });
    if (rc.size().width == 0) rc.setSize(found);
    rc.setPicture(picture, docCache.referenceTo(node));
    ImageOutcome outcome;
    outcome.kind = Kind::Picture;
    outcome.picture = picture;
    outcome.node = node;
    return outcome;
}

}  // namespace browser
