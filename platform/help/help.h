// Online help. An instance ties help files and a help table to a frame or dialog, and from then on answers F1 and the
// Help buttons of that window, its children and the dialogs they own. Any thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace help {

using Panel = int;

struct ItemHelp {
    ui::Id item;
    Panel panel;
};

// One row of a help table. An item without an entry gets the window's extended help.
struct WindowHelp {
    ui::Id window;
    Panel extendedHelp;
    std::span<const ItemHelp> items{};
};
using Table = std::span<const WindowHelp>;

enum class Error { None = 0, FileNotFound = 0x2004, BadFile = 0x2005, PanelNotFound = 0x2006 };

// Sent to the active window (to a frame's client); the answer is the keys-help panel, or 0.
inline constexpr ui::MessageType<> HM_QUERY_KEYS_HELP{0x230};

struct Setup {
    std::string title;
    std::string libraries;  // help file names separated by blanks, looked for in share/help without regard to case
    Table table{};          // must outlive the instance
};

class Instance {
public:
    explicit Instance(const Setup& setup);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The instance associated with the window or the nearest of its parents and owners, or null.
    static Instance* of(ui::Window window);

    // Why the files could not be read.
    Error error() const;

    bool associate(ui::Window window);
    void loadTable(Table table);
    // The window whose extended help and keys help are shown; at first the associated one.
    void setActiveWindow(ui::Window window);

    Error showPanel(Panel panel);
    Error showContents();
    Error showIndex();
    Error showExtendedHelp();
    Error showKeysHelp();
    Error showUsingHelp();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace help
