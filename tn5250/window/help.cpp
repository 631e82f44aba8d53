#include "tn5250/window/help.h"

#include <optional>

#include "platform/kernel/lookup.h"
#include "platform/window/boxes.h"

namespace tn5250 {
namespace {

enum : ui::Id { IDS_NO_HELP_HERE = 3000, IDS_HELP_FILE_MISSING = 3001, IDS_HELP_UNAVAILABLE = 3002 };
constexpr ui::Id HELP_TABLE_ID = 600;

struct Message {
    ui::Id id;
    std::string_view text;
};
constexpr Message MESSAGES[] = {
    {IDS_NO_HELP_HERE, "No help available under Pelorin 1.1"},
    {IDS_HELP_FILE_MISSING, "File TN5250.HLP not found"},
    {IDS_HELP_UNAVAILABLE, "Help unavailable"},
};

constexpr help::WindowHelp HELP_TABLE[] = {
    {ID_MAIN_FRAME, PANEL_EXTENDED_HELP},
    {IDD_HOST_NAME, PANEL_HOST_NAME},
    {IDD_MOUSE, PANEL_MOUSE},
};

struct HelpState {
    std::optional<help::Instance> instance;
    ui::Id unavailable = IDS_HELP_UNAVAILABLE;  // the message shown in place of help, also before it is set up
};
HelpState state;

// Empty for an id that the table lacks.
std::string_view LoadMessage(ui::Id id) {
    const Message* message = kernel::findEntry(MESSAGES, id, &Message::id);
    return message ? message->text : std::string_view();
}

void showUnavailable(ui::Window owner, std::string_view title) {
    ui::messageBox(owner, {std::string(LoadMessage(state.unavailable)), std::string(title), ui::Buttons::Enter});
}

}  // namespace

void InitHelp() {
    static_assert(HELP_TABLE_ID == IDD_MOUSE, "the help table takes the mouse dialog's number");
    state.instance.emplace(help::Setup{"TN5250 Help Window", "TN5250.HLP", HELP_TABLE});
    const help::Error error = state.instance->error();
    if (error == help::Error::None) return;
    state.unavailable = error == help::Error::FileNotFound ? IDS_HELP_FILE_MISSING : IDS_HELP_UNAVAILABLE;
    state.instance.reset();
}

void DestroyHelp() {
    state.instance.reset();
}

bool HelpAvailable() {
    return state.instance.has_value();
}

void AssociateHelp(ui::Window frame) {
    if (state.instance) state.instance->associate(frame);
}

void ShowHelpPanel(ui::Window owner, std::string_view title, help::Panel panel) {
    if (!state.instance) return showUnavailable(owner, title);
    if (state.instance->showPanel(panel) != help::Error::None) state.instance->showContents();
}

void ShowHelpIndex(ui::Window owner, std::string_view title) {
    if (!state.instance) return showUnavailable(owner, title);
    state.instance->showIndex();
}

}  // namespace tn5250
