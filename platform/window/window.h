// Windows: handles with a procedure, and the messages that the window system sends them.
//
// Every call may be made from any thread. Visible windows and their procedures live on the toolkit thread; from another
// thread a call that returns nothing is queued and returns at once, and one that returns something waits. A handle
// whose window is gone is harmless: changes are dropped and queries give empty answers.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/presentation_space.h"
#include "platform/window/keys.h"
#include "platform/window/message.h"

namespace ui {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

class Window;

// A procedure hands what it does not handle to defaultProc. A lambda's captures are the window's own state.
using WindowProc = std::function<Reply(Window, Message&)>;

// The standard behaviour of the window's kind: plain window, frame, dialog or control.
Reply defaultProc(Window window, Message& message);

enum class Style : unsigned {
    None = 0,
    Hidden = 1 << 0,
    Disabled = 1 << 1,
    AllKeys = 1 << 2,         // window: gets F1, F10 and Alt combinations as WM_CHAR; no accelerators, no mnemonics
    NoFocus = 1 << 3,         // control: neither a click nor Tab gives it the focus
    NoPointerFocus = 1 << 4,  // control: a click leaves the focus where it is
    Default = 1 << 5,         // push button: Enter presses it
    Help = 1 << 6,            // push button: asks for help instead of sending a command
    Manual = 1 << 7,          // check box, radio button: a click only notifies; the program sets the mark
    ReadOnly = 1 << 8,        // entry, editor, spin button; combo box: a drop-down list
    Masked = 1 << 9,          // entry: a password
    Multiple = 1 << 10,       // list
    WordWrap = 1 << 11,       // editor, static text
    Centre = 1 << 12,         // text, picture, entry, spin button
    Right = 1 << 13,          // the same
    Bold = 1 << 14,           // any control
    FixedPitch = 1 << 15,     // any control
    Sunken = 1 << 16,         // static text, group: in a sunken frame
    Grow = 1 << 17,           // any item of a layout: takes the room that is left
    Horizontal = 1 << 18,     // scroll bar
    Resizable = 1 << 19,      // dialog
    AcceptsFiles = 1 << 20,   // window: a drop target (drag_drop.h)
};

constexpr Style operator|(Style a, Style b) {
    return static_cast<Style>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(Style styles, Style any) {
    return (static_cast<unsigned>(styles) & static_cast<unsigned>(any)) != 0;
}

enum class SystemPointer { Arrow, Wait, Illegal, Text, Hand };

struct Pointer {
    Pointer(SystemPointer shape = SystemPointer::Arrow) : shape(shape) {}
    Pointer(gfx::Bitmap picture, Point hotSpot) : picture(std::move(picture)), hotSpot(hotSpot) {}
    bool operator==(const Pointer&) const = default;

    SystemPointer shape = SystemPointer::Arrow;
    gfx::Bitmap picture;
    Point hotSpot;
};

class Window {
public:
    // No window; as a parent or an owner, the desktop.
    constexpr Window() = default;
    // Handles are never used twice.
    constexpr explicit Window(Reply handle) : handle_(handle) {}

    constexpr Reply handle() const { return handle_; }
    constexpr explicit operator bool() const { return handle_ != 0; }
    constexpr bool operator==(const Window&) const = default;
    bool exists() const;

    // --- Messages

    // Never blocks and never drops. False when the window is gone.
    bool post(Message message) const;
    template <class Payload>
    bool post(MessageType<Payload> type, std::type_identity_t<Payload> payload) const {
        return post(Message(type, std::move(payload)));
    }

    // Waits for the answer, and meanwhile serves what is sent to the calling thread. 0 when the window is gone.
    Reply send(Message message) const;
    template <class Payload>
    Reply send(MessageType<Payload> type, std::type_identity_t<Payload> payload) const {
        return send(Message(type, std::move(payload)));
    }

    // Whether such a message waits in the queue.
    bool isPosted(MessageId id) const;

    // Returns the procedure that was replaced, for the new one to call.
    WindowProc subclass(WindowProc procedure) const;

    // WM_TIMER comes once a period, inside modal loops too. Starting a running timer restarts it.
    void startTimer(Id timer, std::chrono::milliseconds period) const;
    void stopTimer(Id timer) const;

    // Sends WM_DESTROY, then destroys the windows it owns and its children. Waits.
    void destroy() const;

    // --- Relations

    Id id() const;
    std::string className() const;
    Window parent() const;
    Window owner() const;
    void setOwner(Window owner) const;
    // The child with this id. The controls of a dialog are its children, whatever groups they stand in.
    Window item(Id id) const;
    std::vector<Window> children() const;

    // An object that lives as long as the window, WM_DESTROY included.
    void setData(std::shared_ptr<void> data) const;
    template <class T>
    T* data() const {
        return static_cast<T*>(rawData());
    }

    // --- State. Nothing that the program changes raises WM_CONTROL.

    // A frame's or dialog's title, a control's text.
    std::string text() const;
    void setText(std::string_view text) const;
    void show(bool visible = true) const;
    void hide() const { show(false); }
    // Whether it and all its parents are shown.
    bool isVisible() const;
    void enable(bool enabled = true) const;
    bool isEnabled() const;
    void setFocus() const;
    // Brings the window's frame or dialog to the front and gives it the keyboard.
    void activate() const;
    bool isActive() const;
    void raise() const;
    void lower() const;
    void setPointer(const Pointer& pointer) const;
    void captureMouse(bool capture = true) const;
    void setForeground(gfx::Colour colour) const;
    void setBackground(gfx::Colour colour) const;
    void setBorderColour(std::optional<gfx::Colour> colour) const;
    // "10.Helv"
    void setFont(std::string_view name) const;
    void setIcon(const gfx::Bitmap& icon) const;

    // --- Place. A child keeps its distance from its parent's top edge while the parent is resized. The rectangle of a
    // frame or dialog is on the desktop and leaves out the window manager's decoration.

    Rect rect() const;
    Size size() const { return rect().size(); }
    // In its own coordinates.
    Rect bounds() const { return Rect::at({}, size()); }
    Rect screenRect() const;
    // What a control or dialog needs to show all of itself.
    Size preferredSize() const;
    void setRect(const Rect& rect) const;
    void move(Point corner) const;
    void resize(Size size) const;
    void centreOn(Window other) const;
    void centreOnScreen() const { centreOn(Window()); }
    Point toScreen(Point point) const;
    Point fromScreen(Point point) const;

    // --- Painting

    // For drawing outside WM_PAINT. It stays good for the life of the window.
    gfx::PresentationSpace presentationSpace() const;
    void invalidate() const;
    void invalidate(const Rect& area) const;
    // Paints what is invalid now.
    void update() const;
    // While updates are off the screen keeps what it shows; turning them on repaints everything.
    void enableUpdates(bool enabled) const;
    // Moves the picture and the children right and up, and invalidates what is uncovered.
    void scroll(int dx, int dy) const;

private:
    void* rawData() const;

    Reply handle_ = 0;
};

struct WindowSpec {
    Window parent{};
    Id id = 0;
    std::string className{};
    std::string text{};
    Rect rect{};
    Style style = Style::None;
};

// A child window that paints itself. WM_CREATE arrives before this returns.
Window createWindow(const WindowSpec& definition, WindowProc procedure);

// An invisible window whose procedure runs on the calling thread. It needs no display.
Window createObjectWindow(std::string_view className, WindowProc procedure, Id id = 0);

// --- The system's messages

struct Resize {
    Size from;
    Size to;
};

// The area has been filled with the window's background colour, and drawing is clipped to it.
struct Paint {
    gfx::PresentationSpace ps;
    Rect area;
};

struct Command {
    enum class Source { Program, Button, Menu, Accelerator };
    Id id = 0;
    Source source = Source::Program;
};

// clang-format off
enum Notice {
    BN_CLICKED,                                        // check box, radio button; push buttons send WM_COMMAND
    EN_CHANGE, EN_OVERFLOW, EN_SETFOCUS, EN_KILLFOCUS, // entry; all but the first also editor, combo box, spin button
    MLN_CHANGE,                                        // editor
    LN_SELECT, LN_ENTER, LN_SETFOCUS, LN_KILLFOCUS,    // list; LN_ENTER is a double click, or Enter in a dialog
    CBN_LBSELECT, CBN_EFCHANGE,                        // combo box: an item was chosen, the text was edited
    SPBN_CHANGE,                                       // spin button
    BKN_PAGESELECTED,                                  // notebook
};
// clang-format on

struct Control {
    Id id;
    Notice notice;
};

enum ScrollCommand { SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_SLIDERTRACK, SB_SLIDERPOSITION, SB_ENDSCROLL };
inline constexpr ScrollCommand SB_LINELEFT = SB_LINEUP;
inline constexpr ScrollCommand SB_LINERIGHT = SB_LINEDOWN;
inline constexpr ScrollCommand SB_PAGELEFT = SB_PAGEUP;
inline constexpr ScrollCommand SB_PAGERIGHT = SB_PAGEDOWN;

struct Scroll {
    ScrollCommand command;
    int position = 0;  // of the slider, for the two slider commands
    Id bar = 0;
};

struct Mouse {
    Point at;
    KeyFlags modifiers = 0;
};

// Help is wanted for an item (a control or a menu item) of `window`, or with item 0 for the window as a whole.
struct HelpRequest {
    Window window{};
    Id item = 0;
};

inline constexpr MessageType<> WM_CREATE{1};
// Children and controls can still be read, and boxes still run.
inline constexpr MessageType<> WM_DESTROY{2};
// The user wants to close a frame or dialog. A frame hands it to its client, whose default is WM_QUIT.
inline constexpr MessageType<> WM_CLOSE{3};
// Posted to any window, it ends the dialogs and the message loop of that window's thread.
inline constexpr MessageType<> WM_QUIT{4};
inline constexpr MessageType<Resize> WM_SIZE{5};
// To a frame and its client when the frame has moved.
inline constexpr MessageType<> WM_MOVE{6};
// The rectangle that the window is about to take; the procedure may change it. After a move or resize by the user it
// comes afterwards, and a changed rectangle is then applied.
inline constexpr MessageType<Rect> WM_ADJUSTWINDOWPOS{7};
inline constexpr MessageType<Paint> WM_PAINT{8};
inline constexpr MessageType<Id> WM_TIMER{9};
inline constexpr MessageType<bool> WM_SETFOCUS{10};
inline constexpr MessageType<Command> WM_COMMAND{11};
inline constexpr MessageType<Control> WM_CONTROL{12};
// The pointer has come over the control with this id, or with 0 has left it.
inline constexpr MessageType<Id> WM_CONTROLPOINTER{13};
// From a scroll bar to its parent (a frame's go to its client), and from the wheel to the window under the pointer.
inline constexpr MessageType<Scroll> WM_VSCROLL{14};
inline constexpr MessageType<Scroll> WM_HSCROLL{15};
// To the focus window; the default passes what it does not use to the parent.
inline constexpr MessageType<Key> WM_CHAR{16};
// F1 or a Help button; the default passes it to parents and owners until one has a help handler.
inline constexpr MessageType<HelpRequest> WM_HELP{17};
// For the program's own use, as a request to redraw.
inline constexpr MessageType<> WM_SEM3{18};

// Button 1 is the left one, 2 the right one, 3 the middle one. A double click is DOWN, UP, CLICK, DBLCLK, UP.
inline constexpr MessageType<Mouse> WM_MOUSEMOVE{0x20};
inline constexpr MessageType<Mouse> WM_BUTTON1DOWN{0x21}, WM_BUTTON1UP{0x22}, WM_BUTTON1DBLCLK{0x23};
inline constexpr MessageType<Mouse> WM_BUTTON2DOWN{0x24}, WM_BUTTON2UP{0x25}, WM_BUTTON2DBLCLK{0x26};
inline constexpr MessageType<Mouse> WM_BUTTON3DOWN{0x27}, WM_BUTTON3UP{0x28}, WM_BUTTON3DBLCLK{0x29};
inline constexpr MessageType<Mouse> WM_BUTTON1CLICK{0x2A}, WM_BUTTON2CLICK{0x2B}, WM_BUTTON3CLICK{0x2C};
// The pointer has left the place, given here, where button 1 or 2 went down.
inline constexpr MessageType<Mouse> WM_BEGINDRAG{0x2D};

// Answers the WM_HELP that reaches this window; an empty handler removes it. Runs on the toolkit thread.
void setHelpHandler(Window window, std::function<void(const HelpRequest&)> handler);

}  // namespace ui
