#include "render/viewer/viewer.h"

#include <utility>

#include "access/core/front_end.h"
#include "access/core/notices.h"
#include "render/layout/formatter.h"
#include "render/texts.h"
#include "render/viewer/viewer_window.h"

namespace render {
namespace {

struct Shared {
    std::mutex mutex;
    ui::Window window;
    DocPtr shownDoc;
    std::shared_ptr<FormatJob> job;
} shared;

// What is replaced is destroyed after the lock has been released.
template <typename T>
T swapShared(T& slot, T value) {
    const std::scoped_lock lock(shared.mutex);
    return std::exchange(slot, std::move(value));
}

// The window's whole width, from the Bande's top to its bottom.
void InvalidateBande(const Bande& bande, const Layout& layout) {
    const int viewBottom = layout.scroll.y + layout.view.height;
    hwndViewer().post(INVALIDATERECT, {0, viewBottom - bande.bottom(), layout.view.width, viewBottom - bande.top});
}

void ShowBandeIfVisible(const Bande& bande, const Layout& layout) {
    if (bande.bottom() < layout.scroll.y || bande.top > layout.scroll.y + layout.view.height) return;
    InvalidateBande(bande, layout);
}

// One pass over the Doc of the job; a new order aborts it.
void Reformat(FormatJob& job) {
    Layout& layout = job.doc->lock()->layout;
    LayoutCursor cursor{*job.doc, layout, job.formatAbort, www::userHalt};
    cursor.onBande = [&](const Bande& bande) { ShowBandeIfVisible(bande, layout); };
    FormatDoc(cursor, job.formatDevInfo, [reported = -1](int percent) mutable {
        if (std::exchange(reported, percent) != percent) hwndViewer().post(FORMATPROGRESS, percent);
    });
}

}  // namespace

void FormatJob::abort() {
    {
        const auto content = doc->lock();
        formatAbort = true;
    }
    doc->wakeReaders();
}

void publishShownDoc(DocPtr doc) {
    swapShared(shared.shownDoc, std::move(doc));
}

void publishFormatJob(std::shared_ptr<FormatJob> job) {
    swapShared(shared.job, std::move(job));
}

ui::Window CreateViewer(ui::Window client, ViewerHost& host, ViewerLoader& loader) {
    if (!loader.StartObjectThread()) {
        www::notices().WarningBox(MSG_NO_OBJECT_THREAD);
        return {};
    }
    const ui::WindowSpec definition{.parent = client,
                                    .id = ID_VIEWER,
                                    .className = "HTMLViewer",
                                    .text = "Main display",
                                    .style = ui::Style::AcceptsFiles};
    const ui::Window viewer = ui::createWindow(definition, [&host, &loader](ui::Window window, ui::Message& message) {
        if (message.id == ui::WM_CREATE) window.setData(std::make_shared<Viewer>(window, host, loader));
        Viewer* state = window.data<Viewer>();
        return state ? state->handle(message) : ui::defaultProc(window, message);
    });
    swapShared(shared.window, viewer);
    viewer.post(RESIZEVIEW);
    return viewer;
}

ui::Window hwndViewer() {
    const std::scoped_lock lock(shared.mutex);
    return shared.window;
}

DocPtr shownDoc() {
    const std::scoped_lock lock(shared.mutex);
    return shared.shownDoc;
}

bool IsCurrentDoc(const Doc& doc) {
    return shownDoc().get() == &doc;
}

std::string CurrentTitle() {
    const DocPtr doc = shownDoc();
    return (doc ? doc->title() : std::nullopt).value_or(std::string(TITLE_UNTITLED));
}

void MakeDocControls(const DocPtr& doc) {
    std::vector<int> indices;
    {
        const auto content = doc->lock();
        for (std::size_t index = 0; index < content->rcs.size(); ++index) {
            if (content->rcs[index].kind == RCKind::Field) indices.push_back(static_cast<int>(index));
        }
    }
    for (const int index : indices) hwndViewer().send(MAKECONTROL, {doc, index});
}

void ReformatCurrentDoc() {
    if (const auto job = swapShared(shared.job, {})) Reformat(*job);
}

void ScrollToComp(const Comp& comp) {
    hwndViewer().data<Viewer>()->ScrollToComp(comp);
}

std::optional<ImageRC> pictureAt(ui::Point point) {
    const DocPtr doc = shownDoc();
    if (!doc) return std::nullopt;
    int index = 0;
    {
        const auto content = doc->lock();
        const Comp* comp = content->layout.compAt(toDocument(point, content->layout));
        const RC* rc = comp ? &content->layout.rcOf(*comp) : nullptr;
        const InlineImage* image = rc ? rc->get<InlineImage*>() : nullptr;
        if (!image || !image->picture || rc->loadState != LoadState::Loaded) return std::nullopt;
        index = comp->rcIndex;
    }
    return ImageRC(doc, index);
}

}  // namespace render
