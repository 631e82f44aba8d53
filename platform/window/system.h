// Starting the window system, message loops, and what belongs to the desktop as a whole.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "platform/window/window.h"

namespace ui {

bool displayAvailable();

// The first thread that calls this becomes the toolkit thread; later calls do nothing. Without a display it prints one
// line and ends the process with code 1, through the exit list (kernel/exit_list.h). Other threads need no set-up: each
// gets its queue when it first needs one.
void initialize(std::string_view programName);

// On the toolkit thread: destroys the windows that are left and closes the display. Optional.
void terminate();

// Dispatches the calling thread's messages until WM_QUIT.
void runMessageLoop();

// Dispatches what waits in the calling thread's queue now. False once WM_QUIT has come.
bool pumpMessages();

// Runs `work` on the toolkit thread and waits for it, so that several calls take effect as one.
void onToolkitThread(const std::function<void()>& work);
bool isToolkitThread();

struct SystemMetrics {
    Size screen;
    int scrollBarWidth = 0;  // also the height of a horizontal one
    int border = 0;
    int dialogFrame = 0;
    int menuHeight = 0;
    int titleBarHeight = 0;
    int characterHeight = 0;  // of the default font
    int doubleClickDistance = 0;
    std::chrono::milliseconds doubleClickTime{};
};
SystemMetrics systemMetrics();

Window focusWindow();
// The frames and dialogs of this program that are on the desktop, oldest first.
std::vector<Window> topLevelWindows();
// On the desktop.
Point pointerPosition();
// Mouse button 1, 2 or 3.
bool isButtonDown(int button);

// Sounds do not block. Each is also a line "HERTZ MILLISECONDS" in the file that PELORIN_BEEP_LOG names.
struct Tone {
    int hertz;
    int milliseconds;
    bool operator==(const Tone&) const = default;
};
inline constexpr Tone WA_NOTE{1760, 100};
inline constexpr Tone WA_WARNING{880, 50};
inline constexpr Tone WA_ERROR{440, 100};
void beep(Tone tone);

}  // namespace ui
