#include "browser/dialogs/prompts.h"

#include <mutex>

#include "browser/frame/help.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "platform/window/menu.h"

namespace browser {
namespace {

using namespace ui::layout;
using Mode = ui::FileRequest::Mode;

constexpr std::size_t MAX_ANSWER_LENGTH = 255;
constexpr int ADDRESS_WIDTH = 60;
constexpr int ANSWER_WIDTH = 40;

// What the prompts remember between uses.
struct Memory {
    std::mutex mutex;
    std::string lastAddress;
    std::string openPath;
    std::string savePath;
} memory;

std::string recall(std::string Memory::*field) {
    const std::scoped_lock lock(memory.mutex);
    return memory.*field;
}

std::optional<std::string> remember(std::string Memory::*field, std::optional<std::string> answer) {
    const std::scoped_lock lock(memory.mutex);
    if (answer) memory.*field = *answer;
    return answer;
}

std::string textOr(std::string_view text, std::string_view fallback) {
    return std::string(text.empty() ? fallback : text.substr(0, MAX_ANSWER_LENGTH));
}

ui::Item answerEntry(ui::Id id, int width = ANSWER_WIDTH) {
    return entry(id).chars(width).limit(MAX_ENTRY_LENGTH);
}

// Keeps `text` and an entry in step: shown when the dialog opens, read when it ends.
void exchange(ui::Window dialog, const ui::Message& message, ui::Id entry, std::string& text) {
    if (message.id == ui::WM_INITDLG) {
        dialog.item(entry).setText(text.substr(0, MAX_ANSWER_LENGTH));
        ui::Entry(dialog, entry).selectAll();
    } else if (message.id == ui::WM_DESTROY) {
        text = entryText(dialog, entry);
    }
}

ui::Reply OpenUrlDialogProc(std::string& address, ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id == IDC_OPEN_CLEAR) {
        clearEntry(dialog, IDC_OPEN_ADDRESS);
        return 0;
    }
    exchange(dialog, message, IDC_OPEN_ADDRESS, address);
    return ui::defaultProc(dialog, message);
}

ui::Reply FindDialogProc(std::string& text, ui::Window dialog, ui::Message& message) {
    exchange(dialog, message, IDC_FIND_TEXT, text);
    return ui::defaultProc(dialog, message);
}

ui::Reply InputDialogProc(std::string& answer, ui::Window dialog, ui::Message& message) {
    exchange(dialog, message, IDC_INPUT_ANSWER, answer);
    return ui::defaultProc(dialog, message);
}

ui::Reply AuthDialogProc(Login& login, ui::Window dialog, ui::Message& message) {
    exchange(dialog, message, IDC_AUTH_USER, login.user);
    exchange(dialog, message, IDC_AUTH_PASSWORD, login.password);
    return ui::defaultProc(dialog, message);
}

template <class Answer>
std::optional<Answer> ask(const ui::Item& table, ui::Reply (*procedure)(Answer&, ui::Window, ui::Message&),
                          Answer answer) {
    if (!runCentredDialog(table, std::bind_front(procedure, std::ref(answer)))) return std::nullopt;
    return answer;
}

void FileDialogHelpProc(Mode mode) {
    ShowHelpPanel(mode == Mode::Open ? PANEL_OPEN_FILE : PANEL_SAVE_FILE);
}

}  // namespace

ui::Item okCancelHelp(ui::Id help) {
    return buttons({defaultButton(ui::DID_OK, "~OK"), button(ui::DID_CANCEL, "Cancel"), helpButton(help)});
}

bool runCentredDialog(const ui::Item& table, ui::WindowProc procedure) {
    const auto centred = [&procedure](ui::Window dialog, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) dialog.centreOn(viewerWindow());
        return procedure(dialog, message);
    };
    return ui::runDialog(mainClient(), table, centred, promptCancellation()) == ui::DID_OK;
}

std::string entryText(ui::Window dialog, ui::Id entry) {
    return dialog.item(entry).text().substr(0, MAX_ANSWER_LENGTH);
}

void clearEntry(ui::Window dialog, ui::Id entry) {
    dialog.item(entry).setText("");
    dialog.item(entry).setFocus();
}

// clang-format off
std::optional<std::string> OpenUrlDialog() {
    const ui::Item table = dialog(IDD_OPEN_DOCUMENT, "Open Document (URL)", {
        label("Enter document Uniform Resource Locator (URL)"),
        answerEntry(IDC_OPEN_ADDRESS, ADDRESS_WIDTH),
        buttons({defaultButton(ui::DID_OK, "~Open"), button(IDC_OPEN_CLEAR, "~Clear"), button(ui::DID_CANCEL, "Cancel"),
                 helpButton(IDC_OPEN_HELP)}),
    });
    return remember(&Memory::lastAddress, ask(table, OpenUrlDialogProc, recall(&Memory::lastAddress)));
}

std::optional<std::string> FindDialog(std::string_view defaultText) {
    const ui::Item table = dialog(IDD_FIND, "Find in Document", {
        label("Enter text to search for below", IDC_FIND_PROMPT),
        answerEntry(IDC_FIND_TEXT),
        okCancelHelp(IDC_FIND_HELP),
    });
    return ask(table, FindDialogProc, std::string(defaultText));
}

std::optional<std::string> InputDialog(std::string_view title, std::string_view prompt, std::string_view defaultText) {
    const ui::Item table = dialog(IDD_INPUT, textOr(title, "User Input Required"), {
        label(ui::literal(textOr(prompt, "Please type your response below")), IDC_INPUT_PROMPT)
            .with(ui::Style::WordWrap),
        answerEntry(IDC_INPUT_ANSWER),
        okCancelHelp(IDC_INPUT_HELP),
    });
    return ask(table, InputDialogProc, std::string(defaultText));
}

std::optional<Login> AuthDialog(std::string_view title, const Login& current) {
    const ui::Item table = dialog(IDD_AUTHENTICATION, textOr(title, "User Authentication Required"), {
        label("Enter user name and password below."),
        grid(2, {
            label("User name"), answerEntry(IDC_AUTH_USER),
            label("Password"),  answerEntry(IDC_AUTH_PASSWORD).with(ui::Style::Masked),
        }),
        okCancelHelp(IDC_AUTH_HELP),
    });
    return ask(table, AuthDialogProc, current);
}
// clang-format on

std::optional<std::string> FileDialog(std::string_view title, std::string_view nameOrPattern, Mode mode) {
    const auto lastPath = mode == Mode::Open ? &Memory::openPath : &Memory::savePath;
    std::string start = recall(lastPath);
    start.erase(start.find_last_of("/\\") + 1);
    start += textOr(nameOrPattern, mode == Mode::Open ? "*.*" : "");
    const ui::FileRequest request{mode, textOr(title, "Select a File"), start, [mode] { FileDialogHelpProc(mode); }};
    return remember(lastPath, ui::fileDialog(mainClient(), request));
}

}  // namespace browser
