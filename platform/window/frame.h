// Frames: a menu bar, optional bars and scroll bars, and a client window that fills the rest.
// A frame's default procedure hands commands, scrolling, menu notices and WM_CLOSE to its client.
#pragma once

#include <span>

#include "platform/window/controls.h"
#include "platform/window/menu.h"

namespace ui {

enum : Id { FID_MENU = 0x8005, FID_VERTSCROLL = 0x8006, FID_HORZSCROLL = 0x8007, FID_CLIENT = 0x8008 };

enum class FrameState { Normal, Minimized, Maximized, FullScreen };

// To the frame and its client, when the state has changed.
inline constexpr MessageType<FrameState> WM_MINMAXFRAME{0x38};

struct FrameSpec {
    Id id = 0;
    std::string title{};
    std::string className{};  // of the client
    MenuTable menu{};
    std::span<const Accelerator> accelerators{};
    gfx::Bitmap icon{};
    Size size{640, 480};
    bool scrollBars = false;
    Style clientStyle = Style::None;
    Window parent{};  // a frame inside another window has no title bar
    Window owner{};
};

class Frame : public Window {
public:
    Frame() = default;
    explicit Frame(Window window) : Window(window) {}

    Window client() const { return item(FID_CLIENT); }
    Menu menu() const { return Menu(item(FID_MENU)); }
    // Hiding one gives its room to the client.
    ScrollBar verticalScrollBar() const { return ScrollBar(*this, FID_VERTSCROLL); }
    ScrollBar horizontalScrollBar() const { return ScrollBar(*this, FID_HORZSCROLL); }

    // Both take a child of the frame. The tool bar lies under the menu bar; the button stands to the right of the two.
    void setToolBar(Window bar, int height) const;
    void setCornerButton(Window button, Size size) const;

    // Limits on what the user can drag the frame to.
    void setMinimumSize(Size size) const;
    void setMaximumSize(Size size) const;
    void setSizeIncrement(Size step, Size base = {}) const;

    // The frame size that leaves the client this size, with the bars that are shown now.
    Size sizeForClient(Size client) const;

    FrameState state() const;
    // Takes effect at show() while the frame is hidden. Full screen also hides the menu bar and the two bars.
    void setState(FrameState state) const;
    // The rectangle that the frame has in the normal state.
    Rect normalRect() const;
};

// The frame is hidden until show(). Its menu exists when the client gets WM_CREATE.
Frame createFrame(const FrameSpec& definition, WindowProc clientProcedure);

// The nearest frame that is the window or one of its parents.
Frame frameOf(Window window);

}  // namespace ui
