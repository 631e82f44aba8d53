// The button beside the menu bar that turns while a load runs, and halts the load when it is clicked.
// Main thread, except where noted.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "browser/frame/icons.h"
#include "platform/window/frame.h"

namespace browser {

class HaltButton {
public:
    explicit HaltButton(std::function<void()> halt) : halt_(std::move(halt)) {}

    ui::Window CreateHaltButton(ui::Frame frame);

    void StartHaltAnimation();
    void StopHaltAnimation();

    // Any thread. The pictures of a page's ANIMATE section become the frames; without any, nothing changes.
    void MakeCustomAnimation(std::span<const gfx::Bitmap> pictures);
    void RestoreDefaultAnimation();

private:
    ui::Reply HaltButtonProc(ui::Window button, ui::Message& message);
    void paint(gfx::PresentationSpace& ps);
    void DrawHaltFrame(gfx::PresentationSpace& ps);
    gfx::Bitmap currentFrame();
    void setPressed(bool pressed);
    // While the frames change, the button draws none of them.
    void BeginFrameChange();
    void EndFrameChange();
    void FreeHaltFrames();

    std::function<void()> halt_;
    ui::Window window_;
    bool running_ = false;
    bool pressed_ = false;
    std::size_t tick_ = 0;
    std::array<gfx::Bitmap, GLOBE_FRAME_COUNT> defaultFrames_;  // each made when first shown, to keep start-up short

    std::atomic<bool> replacing_ = false;
    std::mutex animationMutex_;
    std::vector<gfx::Bitmap> customFrames_;
};

}  // namespace browser
