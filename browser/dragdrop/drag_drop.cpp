#include "browser/dragdrop/drag_drop.h"

#include "access/core/anchor.h"
#include "browser/frame/notices.h"
#include "platform/window/boxes.h"
#include "platform/window/clipboard.h"
#include "platform/window/drag_drop.h"
#include "render/paint/icons.h"
#include "render/paint/picture_file.h"
#include "render/viewer/messages.h"
#include "render/viewer/viewer.h"

namespace browser {
namespace {

www::HTParentAnchor* shownParent() {
    const render::DocPtr doc = render::shownDoc();
    return doc && doc->anchor() ? www::HTAnchor_parent(doc->anchor()) : nullptr;
}

}  // namespace

gfx::Size dragImageSize(gfx::Size picture) {
    const int longer = std::max(picture.width, picture.height);
    if (longer <= DRAG_IMAGE_SIZE) return picture;
    const auto shorter = [longer](int side) { return side * DRAG_IMAGE_SIZE / longer; };
    return {shorter(picture.width), shorter(picture.height)};
}

std::optional<ui::Reply> DragDrop::DropMessage(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case ui::DM_DRAGOVER: {
            const ui::DragInfo& info = message.get(ui::DM_DRAGOVER);
            return !draggingOut_ && info.itemCount == 1 && info.files.size() == 1;
        }
        case ui::DM_DRAGLEAVE: return 0;
        case ui::DM_DROPHELP:
            ui::messageBox(window, {LoadMessage(MSG_DROP_HELP), "Help", ui::Buttons::Ok, ui::Icon::Information});
            return 0;
        case ui::DM_DROP: {
            const ui::DragInfo& info = message.get(ui::DM_DROP);
            if (!info.files.empty()) window.post(render::DROPFILE, info.files.front());
            return 0;
        }
        default: return std::nullopt;
    }
}

std::optional<ui::Reply> DragDrop::ViewerMessage(ui::Window viewer, ui::Message& message) {
    if (message.id == ui::WM_BEGINDRAG) return BeginDrag(viewer, message.get(ui::WM_BEGINDRAG).at);
    if (message.id == render::DRAGIMAGE) {
        DragOut(viewer, message.get(render::DRAGIMAGE));
        return 0;
    }
    return DropMessage(viewer, message);
}

bool DragDrop::BeginDrag(ui::Window viewer, ui::Point at) {
    if (!render::shownDoc()) return false;
    if (auto picture = render::pictureAt(at)) {
        viewer.post(render::DRAGIMAGE, std::move(picture));
        return true;
    }
    if (www::HTParentAnchor* parent = shownParent(); parent && caches_.cachedDoc(parent))
        viewer.post(render::DRAGIMAGE, std::nullopt);
    return false;
}

void DragDrop::DragOut(ui::Window viewer, const std::optional<render::ImageRC>& picture) {
    StatusMessageById(MSG_DRAG_PREPARING);
    gfx::Bitmap bitmap;
    std::optional<std::string> file;
    if (picture) {
        bitmap = picture->picture().bitmap;
        file = caches_.withNode(picture->anchor(), [](ImageCacheNode* node) {
            return node && !node->tempFile.empty() ? std::optional(node->tempFile) : std::nullopt;
        });
    } else if (www::HTParentAnchor* parent = shownParent()) {
        file = caches_.sourceFile(parent);
    }
    draggingOut_ = false;
    if (!file || (picture && !bitmap)) return (void)WarningBox(LoadMessage(MSG_NOT_DRAGGABLE));

    const gfx::Bitmap image = picture ? bitmap.stretched(dragImageSize(bitmap.size()))
                                      : render::internalIcon(render::InternalIcon::GopherText);
    StatusMessageById(MSG_DRAG_READY);
    draggingOut_ = true;
    const bool taken = ui::dragFile(viewer, *file, image);
    draggingOut_ = false;
    if (!taken && picture) ui::setClipboardBitmap(render::CopyBitmapForDevice(bitmap));
}

}  // namespace browser
