#include "browser/frame/halt_button.h"

#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "platform/window/system.h"

namespace browser {
namespace {

constexpr ui::Id ANIMATION_TIMER = 1001;
constexpr std::chrono::milliseconds FRAME_PERIOD{60};
constexpr int BORDER = 2;
constexpr ui::Size FRAME_SIZE{50, 50};
constexpr ui::Size BUTTON_SIZE{FRAME_SIZE.width + 2 * BORDER, FRAME_SIZE.height + 2 * BORDER};

gfx::Bitmap ScaleBitmap50(const gfx::Bitmap& picture) {
    return picture.stretched(FRAME_SIZE);
}

}  // namespace

ui::Window HaltButton::CreateHaltButton(ui::Frame frame) {
    window_ =
        ui::createWindow({.parent = frame, .id = ID_HALT_BUTTON}, std::bind_front(&HaltButton::HaltButtonProc, this));
    window_.setBackground(gfx::CLR_PALEGRAY);
    window_.setPointer(ui::SystemPointer::Illegal);
    frame.setCornerButton(window_, BUTTON_SIZE);
    return window_;
}

void HaltButton::StartHaltAnimation() {
    running_ = true;
    tick_ = 0;
    window_.startTimer(ANIMATION_TIMER, FRAME_PERIOD);
    window_.setPointer(ui::SystemPointer::Arrow);
}

void HaltButton::StopHaltAnimation() {
    window_.stopTimer(ANIMATION_TIMER);
    window_.setPointer(ui::SystemPointer::Illegal);
    running_ = false;
    tick_ = 0;
    setPressed(false);
}

void HaltButton::MakeCustomAnimation(std::span<const gfx::Bitmap> pictures) {
    if (pictures.empty()) return;
    BeginFrameChange();
    {
        const std::scoped_lock lock(animationMutex_);
        FreeHaltFrames();
        for (const gfx::Bitmap& picture : pictures) customFrames_.push_back(ScaleBitmap50(picture));
    }
    EndFrameChange();
}

// The built-in frames are drawn when each is first shown, which keeps start-up short.
void HaltButton::RestoreDefaultAnimation() {
    BeginFrameChange();
    {
        const std::scoped_lock lock(animationMutex_);
        FreeHaltFrames();
    }
    EndFrameChange();
}

void HaltButton::BeginFrameChange() {
    replacing_ = true;
}

void HaltButton::EndFrameChange() {
    replacing_ = false;
    window_.invalidate();
}

// Under the animation lock.
void HaltButton::FreeHaltFrames() {
    customFrames_.clear();
}

ui::Reply HaltButton::HaltButtonProc(ui::Window button, ui::Message& message) {
    switch (message.id) {
        case ui::WM_PAINT: paint(message.get(ui::WM_PAINT).ps); return 0;
        case ui::WM_TIMER:
            if (running_) ++tick_;
            button.invalidate();
            return 0;
        case ui::WM_MOUSEMOVE: StatusMessageById(MSG_HALT_BUTTON_HINT); return 0;
        case ui::WM_BUTTON1DOWN: setPressed(running_); return true;
        case ui::WM_BUTTON1UP: setPressed(false); return true;
        case ui::WM_BUTTON1CLICK:
            if (running_) {
                ui::beep(ui::WA_NOTE);
                halt_();
            }
            return true;
        default: return ui::defaultProc(button, message);
    }
}

void HaltButton::paint(gfx::PresentationSpace& ps) {
    ps.drawBorder(window_.bounds(), BORDER, pressed_ ? gfx::Relief::Sunken : gfx::Relief::Raised);
    if (!replacing_) DrawHaltFrame(ps);
}

void HaltButton::DrawHaltFrame(gfx::PresentationSpace& ps) {
    ps.drawBitmap(window_.bounds().grown(pressed_ ? -BORDER - 1 : -BORDER), currentFrame());
}

gfx::Bitmap HaltButton::currentFrame() {
    const std::scoped_lock lock(animationMutex_);
    if (!customFrames_.empty()) return customFrames_[tick_ % customFrames_.size()];
    const int index = static_cast<int>(tick_ % GLOBE_FRAME_COUNT);
    if (!defaultFrames_[index]) defaultFrames_[index] = globeFrame(index);
    return defaultFrames_[index];
}

void HaltButton::setPressed(bool pressed) {
    pressed_ = pressed;
    window_.invalidate();
}

}  // namespace browser
