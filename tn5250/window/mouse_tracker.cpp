#include "tn5250/window/mouse_tracker.h"

#include "platform/window/system.h"

namespace tn5250 {
namespace {

constexpr std::chrono::milliseconds WAITING_TICK{500}, DRAGGING_TICK{350};
constexpr unsigned MESSAGES_PER_BUTTON = 3;

int buttonsDown() {
    return ui::isButtonDown(1) + ui::isButtonDown(2) + ui::isButtonDown(3);
}

}  // namespace

void MouseTracker::TrackMouse(const ui::Message& message) {
    if (!window_) return;
    Input input = message.id == ui::WM_TIMER ? Input::Timer : Input::Move;
    const ui::Mouse mouse =
        input == Input::Timer ? ui::Mouse{window_.fromScreen(ui::pointerPosition())} : message.get(ui::WM_MOUSEMOVE);
    current_ = mouse.at;
    int button = 0;
    if (message.id >= ui::WM_BUTTON1DOWN) {
        input = Input((message.id - ui::WM_BUTTON1DOWN) % MESSAGES_PER_BUTTON);
        button = (message.id - ui::WM_BUTTON1DOWN) / MESSAGES_PER_BUTTON + 1;
    }
    switch (state_) {
        case State::Idle: return whenIdle(input, button, mouse.modifiers);
        case State::Pressed: return whenPressed(input, button);
        case State::Released: return whenReleased(input, button, mouse.modifiers);
        case State::Dragging: return whenDragging(input, button);
        case State::Held: return whenHeld(input);
        case State::Waiting:
            if (buttonsDown() == 0) goIdle();
    }
}

void MouseTracker::whenIdle(Input input, int button, ui::KeyFlags modifiers) {
    if (input == Input::Down && window_.isActive()) {
        button_ = button;
        press_ = {current_, modifiers};
        enter(State::Pressed, ui::systemMetrics().doubleClickTime);
    } else if (input == Input::Down || input == Input::Double) {
        window_.activate();
        waitForRelease();
    }
}

void MouseTracker::whenPressed(Input input, int button) {
    const bool alone = buttonsDown() == 1 && ui::isButtonDown(button_);
    if (input == Input::Timer && alone) {
        window_.stopTimer(MOUSE_TIMER);
        state_ = State::Held;
    } else if (input == Input::Move && alone) {
        if (hasMoved()) startDrag();
    } else if (input == Input::Up && button == button_) {
        if (hasMoved()) return reportWholeDrag();
        window_.captureMouse(false);
        state_ = State::Released;
    } else {
        settle();
    }
}

void MouseTracker::whenReleased(Input input, int button, ui::KeyFlags modifiers) {
    if (input == Input::Move && buttonsDown() > 0) return waitForRelease();
    if (input == Input::Move && !hasMoved()) return;
    report(input == Input::Double ? MouseEvent::DoubleClick : MouseEvent::SingleClick);
    if (input != Input::Down) return settle();
    goIdle();
    whenIdle(input, button, modifiers);
}

void MouseTracker::whenDragging(Input input, int button) {
    const bool released = input == Input::Up && button == button_;
    if (released || !ui::isButtonDown(button_)) {
        report(released ? MouseEvent::DragEnd : MouseEvent::DragCancelled);
        settle();
    } else if (input == Input::Timer || (input == Input::Move && window_.bounds().contains(current_))) {
        report(MouseEvent::DragMove);
    }
}

void MouseTracker::whenHeld(Input input) {
    if (input == Input::Up) {
        if (hasMoved()) return reportWholeDrag();
        report(MouseEvent::SingleClick);
        goIdle();
    } else if (input != Input::Move || !ui::isButtonDown(button_)) {
        settle();
    } else if (hasMoved()) {
        startDrag();
    }
}

bool MouseTracker::hasMoved() const {
    return std::max(std::abs(current_.x - press_.at.x), std::abs(current_.y - press_.at.y)) >
           ui::systemMetrics().doubleClickDistance;
}

void MouseTracker::enter(State state, std::chrono::milliseconds timer) {
    window_.captureMouse();
    window_.startTimer(MOUSE_TIMER, timer);
    state_ = state;
}

void MouseTracker::startDrag() {
    report(MouseEvent::DragStart);
    enter(State::Dragging, DRAGGING_TICK);
}

void MouseTracker::reportWholeDrag() {
    report(MouseEvent::DragStart);
    report(MouseEvent::DragEnd);
    goIdle();
}

void MouseTracker::waitForRelease() {
    enter(State::Waiting, WAITING_TICK);
}

void MouseTracker::goIdle() {
    window_.captureMouse(false);
    window_.stopTimer(MOUSE_TIMER);
    state_ = State::Idle;
}

void MouseTracker::settle() {
    buttonsDown() > 0 ? waitForRelease() : goIdle();
}

}  // namespace tn5250
