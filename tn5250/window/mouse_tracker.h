// Turns button, move and timer messages into clicks and drags, which it posts to the window. Window thread.
#pragma once

#include "platform/window/window.h"

namespace tn5250 {

struct MouseEvent {
    enum Kind { SingleClick, DoubleClick, DragStart, DragMove, DragCancelled, DragEnd };
    Kind kind;
    int button;
    ui::Mouse press;
    ui::Point current;
};
inline constexpr ui::MessageType<MouseEvent> MOUSE_EVENT{ui::WM_USER + 0x100};
inline constexpr ui::Id MOUSE_TIMER = 256;

class MouseTracker {
public:
    // The window whose mouse is tracked, which runs the timer and gets MOUSE_EVENT. Until then nothing is tracked.
    void InitMouseTracker(ui::Window window) { window_ = window; }
    // Takes WM_MOUSEMOVE, the buttons' messages and the ticks of MOUSE_TIMER.
    void TrackMouse(const ui::Message& message);

private:
    enum class State { Idle, Pressed, Waiting, Released, Dragging, Held };
    enum class Input { Down, Up, Double, Move, Timer };

    void whenIdle(Input input, int button, ui::KeyFlags modifiers);
    void whenPressed(Input input, int button);
    void whenReleased(Input input, int button, ui::KeyFlags modifiers);
    void whenDragging(Input input, int button);
    void whenHeld(Input input);

    bool hasMoved() const;
    void report(MouseEvent::Kind kind) const { window_.post(MOUSE_EVENT, {kind, button_, press_, current_}); }
    void enter(State state, std::chrono::milliseconds timer);
    void startDrag();
    void reportWholeDrag();
    void waitForRelease();
    void goIdle();
    void settle();

    ui::Window window_;
    State state_ = State::Idle;
    int button_ = 0;
    ui::Mouse press_;
    ui::Point current_;
};

}  // namespace tn5250
