#include "browser/loader/loader.h"

#include <algorithm>

#include "access/core/address.h"
#include "access/core/load.h"
#include "access/core/messages.h"
#include "access/protocol/launcher.h"
#include "access/stream/image.h"
#include "browser/frame/notices.h"
#include "browser/messages.h"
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

// Between the loader's windows. Numbers that the viewer also knows carry the loader's own payloads here.
inline constexpr ui::MessageType<WorkerReport> REPORT{ui::WM_USER + 1};
inline constexpr ui::MessageType<render::LoadItem> LOADURL_ORDER{ui::WM_USER + 2};
inline constexpr ui::MessageType<www::HTAnchor*> SOURCE_ORDER{ui::WM_USER + 11};
inline constexpr ui::MessageType<ImageRC> IMAGE_ORDER{ui::WM_USER + 18};
inline constexpr ui::MessageType<std::function<void()>> PRINT_ORDER{ui::WM_USER + 21};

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
    return std::string(www::messageText(request.messageId != www::MSG_NONE ? request.messageId : www::MSG_USER_HALT));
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

Loader::Loader(LoaderHost& host, int imageWorkerCount)
    : host_(host),
      slotCount_(static_cast<std::size_t>(imageWorkerCount) + FIRST_IMAGE_SLOT),
      caches_([&host] {
          const IniSettings settings = host.settings();
          return CacheLimits{settings.cachedocs, settings.cacheimages, settings.CacheMem};
      }),
      status_(slotCount_, [&host](const std::string& text) { host.statusLine(text); }) {
    for (std::size_t slot = 0; slot < slotCount_; ++slot) slots_.push_back(std::make_unique<Slot>());
}

Loader::~Loader() {
    join();
}

std::optional<std::size_t> Loader::currentSlot() {
    return threadSlot;
}

// ---- Start and end

bool Loader::start() {
    objectThread_ = kernel::Thread([this](std::stop_token) {
        objectWindow_ = ui::createObjectWindow("Vantrel_Object", std::bind_front(&Loader::ObjectWndProc, this));
        for (std::size_t slot = 0; slot < slotCount_; ++slot) {
            kernel::Event ready;
            workers_.emplace_back([this, slot, &ready](std::stop_token) { WorkerThread(slot, ready); });
            ready.wait();
            if (!slots_[slot]->window) {
                startFailed_ = true;
                break;
            }
            ++runningWorkers_;
        }
        objectReady_.post();
        ui::runMessageLoop();
        objectWindow_.destroy();
        render::hwndViewer().post(render::WORKDONE, WorkDone::ThreadEnded);
    });
    objectReady_.wait();
    return !startFailed_;
}

void Loader::join() {
    for (kernel::Thread& worker : workers_) worker.join();
    objectThread_.join();
}

void Loader::WorkerThread(std::size_t slot, kernel::Event& ready) {
    threadSlot = slot;
    const ui::Window window = ui::createObjectWindow(
        "Web_Worker",
        [this, slot](ui::Window window, ui::Message& message) { return WorkerWndProc(slot, window, message); });
    slots_[slot]->window = window;
    ready.post();
    if (!window) return;
    ui::runMessageLoop();
    window.destroy();
    reportTo(objectWindow_, {WorkDone::ThreadEnded, slot});
}

void Loader::reportTo(ui::Window window, WorkerReport report) {
    window.post(REPORT, std::move(report));
}

// ---- Orders from the viewer

bool Loader::postLoadUrl(render::LoadItem item) {
    ++ordersInFlight_;
    if (objectWindow_.post(LOADURL_ORDER, std::move(item))) return true;
    --ordersInFlight_;
    return false;
}

void Loader::postViewSource(www::HTAnchor* anchor) {
    ++ordersInFlight_;
    if (!objectWindow_.post(SOURCE_ORDER, anchor)) --ordersInFlight_;
}

void Loader::postPrintJob(std::function<void()> job) {
    objectWindow_.post(PRINT_ORDER, std::move(job));
}

void Loader::postFormatDoc() {
    slots_[FORMATTER_SLOT]->window.post(render::FORMATDOC);
}

void Loader::postHaltLoad() {
    objectWindow_.post(render::HALTLOAD);
}

void Loader::postShutdown() {
    objectWindow_.post(render::SHUTDOWN);
}

bool Loader::queryBusy() const {
    return ordersInFlight_ > 0 || !slots_[DOCUMENT_SLOT]->idle || queryImages();
}

bool Loader::queryImages() const {
    const std::scoped_lock lock(slotMutex_);
    return anyImageSlotBusy() || !imageQueue_.empty();
}

bool Loader::anyImageSlotBusy() const {
    return std::any_of(slots_.begin() + FIRST_IMAGE_SLOT, slots_.end(), [](const auto& slot) { return !slot->idle; });
}

// ---- The object window

ui::Reply Loader::ObjectWndProc(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case LOADURL_ORDER:
        case SOURCE_ORDER: {
            Slot& documents = *slots_[DOCUMENT_SLOT];
            // A load that is asked for while another runs is refused, and still runs after it.
            if (!documents.idle) {
                WarningBoxById(MSG_NETWORK_BUSY);
                render::hwndViewer().post(render::WORKDONE, WorkDone::RefusedWhileBusy);
            }
            documents.idle = false;
            --ordersInFlight_;
            status_.SetSlotLoadLength(DOCUMENT_SLOT, 0);
            if (message.id == LOADURL_ORDER) {
                documents.window.post(render::LOADDOC, std::move(message.get(LOADURL_ORDER)));
            } else if (!documents.window.post(SOURCE_ORDER, message.get(SOURCE_ORDER))) {
                WarningBox("Worker LOAD_DOC_THREAD not receiving messages!");
                render::hwndViewer().post(render::WORKDONE, WorkDone::RefusedWhileBusy);
            }
            return 0;
        }
        case render::HALTLOAD: {
            const std::scoped_lock lock(slotMutex_);
            EmptyImageQueue();
            return 0;
        }
        case render::SHUTDOWN:
            for (const auto& slot : slots_) {
                slot->idle = false;
                slot->window.post(render::SHUTDOWN);
            }
            return 0;
        case PRINT_ORDER:
            message.get(PRINT_ORDER)();
            render::hwndViewer().post(render::WORKDONE, WorkDone::Printed);
            return 0;
        case REPORT: workDone(message.get(REPORT)); return 0;
        default: return ui::defaultProc(window, message);
    }
}

void Loader::workDone(const WorkerReport& report) {
    switch (report.code) {
        case WorkDone::ThreadEnded:
            slots_[report.slot]->window = {};
            if (--runningWorkers_ == 0) objectWindow_.post(ui::WM_QUIT);
            return;
        case WorkDone::Source:
        case WorkDone::Document:
            status_.SetSlotLoadDone(DOCUMENT_SLOT, 0);
            slots_[DOCUMENT_SLOT]->idle = true;
            status_.ShowSlotStatus();
            return endIfAllDone();
        case WorkDone::ImageWithWidth:
        case WorkDone::ImageWithoutWidth: return imageDone(report);
        default: return;
    }
}

void Loader::endIfAllDone() {
    if (!slots_[DOCUMENT_SLOT]->idle || queryImages()) return;
    www::userHalt = false;
    reloadRequested = false;
    render::hwndViewer().post(render::WORKDONE, WorkDone::AllLoads);
}

void Loader::imageDone(const WorkerReport& report) {
    std::vector<ImageRC> chain;
    {
        const std::scoped_lock lock(slotMutex_);
        Slot& slot = *slots_[report.slot];
        const ImageRC finished = *std::exchange(slot.current, std::nullopt);
        if (auto waiting = chains_.extract(finished.anchor())) chain = std::move(waiting.mapped());
        if (std::ranges::find(chain, finished) == chain.end()) {
            WarningBox("Egads.. image missing from anchor queue");
            chain.push_back(finished);
        }
        for (const ImageRC& rc : chain) {
            if (!(rc == finished)) apply(report.outcome, rc, caches_);
        }
        status_.SetSlotIdle(report.slot);
        if (imageQueue_.empty()) {
            slot.idle = true;
        } else {
            const ImageRC next = imageQueue_.front();
            imageQueue_.pop_front();
            dispatch(report.slot, next);
        }
    }
    render::hwndViewer().post(render::IMAGESREADY, std::move(chain));
    endIfAllDone();
}

// Under the slot lock.
void Loader::dispatch(std::size_t slot, const ImageRC& rc) {
    Slot& target = *slots_[slot];
    target.idle = false;
    target.current = rc;
    status_.SetSlotLoadLength(slot, 0);
    target.window.post(IMAGE_ORDER, rc);
}

// Under the slot lock. Pictures that workers fetch already go on; their workers stop through the halt.
void Loader::EmptyImageQueue() {
    for (const ImageRC& queued : std::exchange(imageQueue_, {})) chains_.erase(queued.anchor());
}

void Loader::queueImage(const ImageRC& rc) {
    if (rc.anchor() && rc.anchor() == pagePicture_) {
        heldForPage_.push_back(rc);
        return;
    }
    const bool imagesOn = host_.settings().InlineImages;
    const std::scoped_lock lock(slotMutex_);
    auto [chain, isFirst] = chains_.try_emplace(rc.anchor());
    if (!isFirst) {
        const render::Size known = chain->second.front().size();
        chain->second.push_back(rc);
        if (rc.size().width == 0 && known.width > 0) rc.setSize(known);
        if (imagesOn && rc.size().width > 0) rc.setSize(rc.size());
        return;
    }
    chain->second.push_back(rc);
    const auto free = std::find_if(slots_.begin() + FIRST_IMAGE_SLOT, slots_.end(),
                                   [](const auto& slot) { return slot->idle.load(); });
    if (free == slots_.end()) {
        imageQueue_.push_back(rc);
    } else {
        dispatch(static_cast<std::size_t>(free - slots_.begin()), rc);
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
    caches_.withNode(&anchor, [&](ImageCacheNode* node) {
        if (node && node->size.width == 0) node->size = found;
    });
    const std::scoped_lock lock(slotMutex_);
    const auto chain = chains_.find(&anchor);
    if (chain == chains_.end()) return;
    for (const ImageRC& rc : chain->second) {
        if (rc.size().width == 0) rc.setSize(found);
    }
}

void Loader::putPagePicture(www::HTRequest& request) {
    www::HTParentAnchor* anchor = request.anchor;
    ImageCacheNode* node = caches_.GetImageCacheNode(anchor, pagePictureReference_);
    pagePicture_ = anchor;
    request.receivePictureFile = [this, anchor, node](std::string path) {
        caches_.withNode(anchor, [&](ImageCacheNode* current) {
            if (current != node) return removeTemporary(path);
            removeTemporary(node->tempFile);
            node->tempFile = std::move(path);
            node->picture = {};
        });
    };
    render::putImageToken(anchor, www::HTAnchor_address(anchor));
}

void Loader::releaseDocImages(const render::DocPtr& doc) {
    std::vector<www::HTParentAnchor*> anchors;
    for (const ImageRC& rc : render::fetchedImages(doc)) anchors.push_back(rc.anchor());
    render::releaseImages(*doc, true);
    for (www::HTParentAnchor* anchor : anchors) {
        caches_.withNode(anchor, [](ImageCacheNode* node) {
            if (!node || node->references > 0) return;
            // Fetched again at the next use.
            removeTemporary(node->tempFile);
            node->tempFile.clear();
            node->picture = {};
            node->size = {};
        });
    }
}

// ---- The workers

ui::Reply Loader::WorkerWndProc(std::size_t slot, ui::Window window, ui::Message& message) {
    switch (message.id) {
        case render::SHUTDOWN: window.post(ui::WM_QUIT); return 0;
        case render::FORMATDOC:
            status_.SetSlotFormatting();
            render::ReformatCurrentDoc();
            status_.SetSlotIdle(slot);
            render::hwndViewer().post(render::WORKDONE, WorkDone::Format);
            return 0;
        case SOURCE_ORDER:
            EditSource(message.get(SOURCE_ORDER));
            reportTo(objectWindow_, {WorkDone::Source, slot});
            return 0;
        case render::LOADDOC:
            LoadDocument(std::move(message.get(render::LOADDOC)));
            reportTo(objectWindow_, {WorkDone::Document, slot});
            return 0;
        case IMAGE_ORDER: {
            const ImageRC rc = message.get(IMAGE_ORDER);
            ImageOutcome outcome = LoadInlineImage(rc);
            const WorkDone code = rc.size().width > 0 ? WorkDone::ImageWithWidth : WorkDone::ImageWithoutWidth;
            reportTo(objectWindow_, {code, slot, std::move(outcome)});
            return 0;
        }
        default: return ui::defaultProc(window, message);
    }
}

void Loader::RegisterViewers(www::Presentations& list, const IniSettings& settings) {
    const ViewerTable table = host_.viewerTable();
    for (const ViewerEntry& row : table.rows()) {
        if (row.mimeType.empty()) break;
        if (!row.program.empty()) www::HTSetPresentation(list, row.mimeType, row.program, 1.0);
    }
    if (settings.InternalViewer) www::HTPMImage_setPresentations(list);
}

void Loader::LoadDocument(render::LoadItem item) {
    if (!item.anchor) return (void)WarningBoxById(MSG_NOTHING_TO_LOAD);
    const IniSettings settings = host_.settings();
    www::HTParentAnchor* parent = www::HTAnchor_parent(item.anchor);
    if (!settings.CacheOn) caches_.FlushCaches();

    // A form's answer and a copy to disk are always fetched.
    const bool saving = saveNextLoad;
    if (reloadRequested) {
        caches_.dropDoc(parent);
    } else if (!item.post && !saving) {
        if (const render::DocPtr cached = caches_.useDoc(parent)) return showCached(item, cached);
    }

    auto request = www::HTRequest_new();
    RegisterViewers(request->conversions, settings);
    if (saving) {
        request->outputFormat = www::WWW_SAVE;
        reloadRequested = true;
    }
    request->progressKey = DOCUMENT_SLOT + 1;
    request->flags.reload = reloadRequested || !settings.CacheOn;
    request->flags.internalViewer = settings.InternalViewer;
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
    saveNextLoad = settings.SaveToDisk;

    if (!ok) {
        WarningBox(formatMessage(MSG_ABANDONED, failureText(*request), item.address));
        removeTemporary(request->localFile);
        reloadRequested = false;
        host_.recordFailure(doc->rcCount() > 0 && render::IsCurrentDoc(*doc));
        return;
    }
    if (doc->rcCount() == 0) {
        removeTemporary(request->localFile);
        host_.recordFailure(false);
        return;
    }
    host_.recordVisit(item.anchor, item.address, doc->title().value_or(""));
    if (item.doNotCache || request->flags.imagePage) {
        removeTemporary(request->localFile);
    } else {
        caches_.AddDocToCache(parent, doc, request->localFile);
    }
}

void Loader::showCached(const render::LoadItem& item, const render::DocPtr& doc) {
    doc->setState(render::DocState::LoadingImages);
    const www::HTChildAnchor* child = item.anchor->asChild();
    doc->setFragment(child ? std::optional(child->tag) : std::nullopt);
    host_.recordVisit(item.anchor, item.address, doc->title().value_or(""));
    render::MakeDocControls(doc);
    render::hwndViewer().send(render::SHOWDOC, doc);
    for (const ImageRC& rc : render::fetchedImages(doc)) queueImage(rc);
    doc->wakeReaders();
}

void Loader::EditSource(www::HTAnchor* anchor) {
    const auto file = caches_.sourceFile(www::HTAnchor_parent(anchor));
    if (!file) return LoadSource(anchor);
    www::HTStartProgram(host_.viewerTable().sourceEditor(), {*file});
}

void Loader::LoadSource(www::HTAnchor* anchor) {
    const IniSettings settings = host_.settings();
    const std::string address = www::HTAnchor_address(anchor);
    auto request = www::HTRequest_new();
    RegisterViewers(request->conversions, settings);
    request->outputFormat = www::WWW_SOURCE;
    request->flags.reload = true;
    request->flags.internalViewer = settings.InternalViewer;
    request->progressKey = DOCUMENT_SLOT + 1;
    StatusMessage(formatMessage(MSG_VIEWING, address));
    render::BeginDoc(anchor, address);
    const bool ok = www::HTLoadAnchor(anchor, *request);
    if (ok) anchor->loaded = true;
    render::EndDoc();
    if (ok) return;
    // Exactly one box, whatever the halt has left.
    const int id = request->messageId;
    if (www::userHalt && id != www::MSG_NONE && id != www::MSG_USER_HALT) {
        WarningBox(formatMessage(MSG_ABANDONED, www::messageText(id), address));
    } else if (www::userHalt) {
        StatusMessageById(MSG_USER_HALT);
        WarningBox(formatMessage(MSG_TROUBLE_LOADING, www::messageText(www::MSG_USER_HALT), address));
    } else {
        WarningBox(formatMessage(MSG_TROUBLE_LOADING, failureText(*request), address));
    }
}

ImageOutcome Loader::LoadInlineImage(const ImageRC& rc) {
    const IniSettings settings = host_.settings();
    ImageOutcome outcome;
    if (settings.InlineImages) outcome = LoadImage(rc);
    if (outcome.kind == Kind::Picture || outcome.kind == Kind::Icon) return outcome;

    const render::Size size = rc.size();
    if (rc.isFormField() && size.width == 0) {
        outcome.kind = Kind::Cleared;
    } else if (size.width == 0) {
        outcome.kind = rc.hasAltText() ? Kind::AltText : Kind::Icon;
        outcome.icon = render::InternalIcon::DelayedLoad;
    } else {
        outcome.kind = Kind::Frame;
        outcome.size = size;
    }
    apply(outcome, rc, caches_);
    return outcome;
}

ImageOutcome Loader::LoadImage(const ImageRC& rc) {
    ImageOutcome outcome;
    const std::size_t slot = threadSlot.value_or(DOCUMENT_SLOT);
    render::CacheReference loading;
    ImageCacheNode* node = caches_.GetImageCacheNode(rc.anchor(), loading);
    const auto [known, file, size] = caches_.withNode(rc.anchor(), [](ImageCacheNode* current) {
        return std::tuple(current->picture, current->tempFile, current->size);
    });

    render::Picture picture = known;
    render::Size found = size;
    if (!picture && !file.empty()) {
        status_.SetSlotDrawing(slot);
        picture = render::LoadImageBitmap(file);
    } else if (!picture && !startsSession(rc.source())) {
        if (rc.size().width > 0) {
            caches_.withNode(rc.anchor(), [&](ImageCacheNode* current) { current->size = rc.size(); });
        }
        auto request = www::HTRequest_new();
        const IniSettings settings = host_.settings();
        RegisterViewers(request->conversions, settings);
        request->outputFormat = www::WWW_IMAGE;
        std::string fetched;
        request->receivePictureFile = [&fetched](std::string path) { fetched = std::move(path); };
        request->flags.reload = true;
        request->flags.internalViewer = settings.InternalViewer;
        request->flags.inlineImage = true;
        request->progressKey = slot + 1;
        const bool ok = www::HTLoadAnchor(rc.anchor(), *request);
        rc.anchor()->loaded = true;
        if (ok && !fetched.empty() && !www::userHalt) {
            status_.SetSlotDrawing(slot);
            picture = render::LoadImageBitmap(fetched);
        }
        if (!ok || !picture) {
            removeTemporary(fetched);
        } else {
            caches_.withNode(rc.anchor(), [&](ImageCacheNode* current) {
                removeTemporary(current->tempFile);
                current->tempFile = std::move(fetched);
            });
        }
        found = caches_.withNode(rc.anchor(), [](ImageCacheNode* current) { return current->size; });
    }

    if (picture) {
        caches_.withNode(rc.anchor(), [&](ImageCacheNode* current) {
            current->picture = picture;
            if (current->size.width == 0) current->size = {std::max(picture.size.width, 1), picture.size.height};
            found = current->size;
        });
        if (rc.size().width == 0) rc.setSize(found);
        rc.setPicture(picture, caches_.referenceTo(node));
        outcome.kind = Kind::Picture;
        outcome.picture = picture;
        outcome.node = node;
        return outcome;
    }
    if (found.width > 0 && rc.size().width == 0) rc.setSize(found);
    if (rc.size().width == 0 && !rc.hasAltText()) {
        outcome.kind = Kind::Icon;
        outcome.icon = render::InternalIcon::BrokenImage;
        rc.setIcon(outcome.icon);
    }
    return outcome;
}

}  // namespace browser
