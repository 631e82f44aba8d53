// The settings pages "3270 Telnet" and "Session". They run on the toolkit thread.
#pragma once

#include "platform/shell/settings_view.h"
#include "session3270/command_line.h"

namespace session3270 {

class TN3270;

enum class Page { Options = 1, Session = 2 };
enum class PageAction { Initialise = 1, Store = 2, Undo = 3 };

enum : ui::Id {
    IDC_DEFAULTS = 107,
    IDC_UNDO = 111,

    IDD_OPTIONS = 100,
    IDC_HOST = 102,
    IDC_EXTENDED = 103,
    IDC_NO_BELL = 104,
    IDC_BRACKETS = 105,
    IDC_MAINTAIN_SIZE = 106,
    IDC_OPTIONS_HELP = 108,
    IDC_PORT = 110,
    IDC_TRANSLATION = 113,

    IDD_SESSION = 200,
    IDC_TYPE_GROUP = 201,
    IDC_WINDOW_SYSTEM = 202,
    IDC_TEXT_WINDOW = 203,
    IDC_FULL_SCREEN = 204,
    IDC_SIZE_GROUP = 205,
    IDC_24_BY_80 = 206,
    IDC_32_BY_80 = 207,
    IDC_43_BY_80 = 208,
    IDC_27_BY_132 = 209,
    IDC_SESSION_HELP = 210,
    IDC_NONSTANDARD = 211,
    IDC_TIMES = 213,
    IDC_ROWS = 214,
    IDC_COLUMNS = 215,
};

shell::PageInfo optionsPage(TN3270& object);
shell::PageInfo sessionPage(TN3270& object);

void processOptionsPage(ui::Window page, PageAction action, TN3270InstanceData& data);
void processSessionPage(ui::Window page, PageAction action, TN3270InstanceData& data);

inline ui::Item pageButtons(ui::Id help) {
    using namespace ui::layout;
    return buttons(
        {button(IDC_UNDO, "Undo").with(ui::Style::Disabled), button(IDC_DEFAULTS, "Defaults"), helpButton(help)});
}

}  // namespace session3270
