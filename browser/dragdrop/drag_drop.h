// Dragging files onto the browser, and pictures or the shown document out of it, always as copies of the cached
// files. The main client and the viewer pass their messages here. Main thread.
#pragma once

#include <optional>

#include "browser/loader/caches.h"
#include "platform/graphics/bitmap.h"
#include "platform/window/window.h"
#include "render/model/image_rc.h"

namespace browser {

inline constexpr int DRAG_IMAGE_SIZE = 64;

// A picture larger than the drag image is shown with its longer side 64 pels long, its shape kept.
gfx::Size dragImageSize(gfx::Size picture);

class DragDrop {
public:
    explicit DragDrop(Caches& caches) : caches_(caches) {}

    // DM_DRAGOVER, DM_DRAGLEAVE, DM_DROP and DM_DROPHELP on a window that takes dropped files. A drop posts DROPFILE
    // with the file's host path to the window. Nothing for other messages.
    std::optional<ui::Reply> DropMessage(ui::Window window, ui::Message& message);
    // WM_BEGINDRAG and DRAGIMAGE on the viewer. Nothing for other messages.
    std::optional<ui::Reply> ViewerMessage(ui::Window viewer, ui::Message& message);

private:
    bool BeginDrag(ui::Window viewer, ui::Point at);
    void DragOut(ui::Window viewer, const std::optional<render::ImageRC>& picture);

    Caches& caches_;
    bool draggingOut_ = false;  // while our own drag runs, our windows refuse it
};

}  // namespace browser
