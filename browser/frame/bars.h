// The tool bar, the status bar and the URL bar. They live on the main thread; the last two place themselves in the
// client when they are sent PLACEBAR.
#pragma once

#include <functional>
#include <string>

#include "browser/history/web_map.h"
#include "platform/window/frame.h"

namespace browser {

constexpr int STATUS_BAR_HEIGHT = 28;
constexpr int URL_BAR_HEIGHT = 28;

// With the size of the client.
inline constexpr ui::MessageType<ui::Size> PLACEBAR{ui::WM_USER + 101};
inline constexpr ui::MessageType<bool> SHOWURLBAR{ui::WM_USER + 102};
// To the tool bar and the URL bar: true when a load begins, false when the browser is idle again.
inline constexpr ui::MessageType<bool> SETBARBUSY{ui::WM_USER + 103};

// Its buttons send menu commands to the frame. It also keeps the Backward and Forward menu items up to date.
ui::Window CreateToolBar(ui::Frame frame, const WebMap& webMap);
ui::Window CreateStatusBar(ui::Window client);
// Hidden until SHOWURLBAR. `open` gets the address on Enter.
ui::Window CreateUrlBar(ui::Window client, std::function<void(std::string)> open);

}  // namespace browser
