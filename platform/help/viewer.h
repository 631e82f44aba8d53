// What the help viewer and the control objects that a document loads say to each other. A document names a module, an
// entry and an object-information text for each application-controlled viewport; the viewer loads the module and
// calls the entry with a Viewport on its own thread, the toolkit thread. From then on the two meet through messages
// and through the viewer's file of panel text.
#pragma once

#include <string>

#include "platform/help/help.h"

namespace help {

// Given by the viewer. The entry fills in `viewport`, the window that the viewer destroys when the viewport closes.
struct Viewport {
    // Answers HM_SET_OBJCOM_WINDOW, HM_QUERY and HM_DISPLAY_HELP; a viewport's window stands inside it.
    ui::Window parent{};
    ui::Window owner{};
    ui::Window viewport{};
    int objectId = 0;
};

// The exported entry: 0 when the viewport was set up.
using ViewportEntry = int(Viewport* viewport, const char* objectInformation);

// HM_UPDATE_OBJCOM_WINDOW_CHAIN: `replacing` takes the place of `leaving` in the chain.
struct ChainChange {
    ui::Window replacing{};
    ui::Window leaving{};
};

enum NotifyCode : int { HMNOTIFY_OPEN_COVERPAGE = 1, HMNOTIFY_OPEN_TOC = 4, HMNOTIFY_CONTROL_SELECTED = 11 };

struct Notification {
    NotifyCode code{};
    ui::Id control = 0;  // the push button, for HMNOTIFY_CONTROL_SELECTED
    ui::Window window{};
};

enum QuerySelector : int { HMQW_OBJCOM_WINDOW = 8, HMQW_INSTANCE = 9 };

inline constexpr ui::MessageType<Panel> HM_DISPLAY_HELP{546};
inline constexpr ui::MessageType<int> HM_ERROR{558};
inline constexpr ui::MessageType<int> HM_INFORM{564};
// Makes the window the current object-communication window; the answer is the one it replaces.
inline constexpr ui::MessageType<ui::Window> HM_SET_OBJCOM_WINDOW{568};
inline constexpr ui::MessageType<ChainChange> HM_UPDATE_OBJCOM_WINDOW_CHAIN{569};
inline constexpr ui::MessageType<int> HM_QUERY_DDF_DATA{570};
// The answer is the handle of the window asked for.
inline constexpr ui::MessageType<QuerySelector> HM_QUERY{572};
// To each window of the chain, newest first. For HMNOTIFY_OPEN_TOC an answer of 1 keeps the contents closed.
inline constexpr ui::MessageType<Notification> HM_NOTIFY{578};

// Commands of the viewer, sent as WM_COMMAND: to the cover page's client, and to the cover page.
enum : ui::Id {
    IDM_VIEWER_CONTENTS = 32547,
    // The viewer writes the text of the panel being read to panelTextFile() before it answers.
    IDM_VIEWER_COPY_TO_FILE = 32530,
};

// The viewer's "text.tmp", a host path in a directory of this process's own, which is removed when the process ends.
// Empty when no such directory can be made.
std::string panelTextFile();

}  // namespace help
