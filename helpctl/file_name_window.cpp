#include "helpctl/file_name_window.h"

#include <memory>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"

namespace helpctl {
namespace {

using namespace ui::layout;

constexpr ui::Point FILE_NAME_WINDOW_CORNER{228, 210};
constexpr ui::Size FILE_NAME_WINDOW_SIZE{259, 196};
constexpr int FILE_NAME_FIELD_WIDTH = 32;  // characters shown of the longer name it takes

// The layer's dialog gives the window its keys: Tab and Back-tab, the arrows within the buttons, Enter for the focused
// or default button, and the mnemonics. A button that gets the focus becomes the default one (`followFocus`).
const ui::Item FILE_NAME_DIALOG =
    dialog(IDD_FILE_NAME, "Enter File Name",
           {
               label("~File Name:", IDC_FILE_NAME_LABEL),
               entry(IDC_FILE_NAME).chars(FILE_NAME_FIELD_WIDTH).limit(FILE_NAME_LIMIT),
               buttons({defaultButton(PB_FILE_NAME_OK, "~OK"), button(PB_FILE_NAME_CANCEL, "Cancel")}),
           })
        .size(FILE_NAME_WINDOW_SIZE.width, FILE_NAME_WINDOW_SIZE.height);

struct FileNameWindow {
    bool usIsOpen = false;
    ui::Window hwndCoverPage;
    ui::Window window;
};

FileNameWindow state;

void closed() {
    state.usIsOpen = false;
    state.window = {};
}

// The viewer writes the panel's text to its file before it answers the command; an old file must not stand in for it.
void copyPanelText(const std::string& name) {
    const std::string panelText = help::panelTextFile();
    if (!panelText.empty()) (void)kernel::removeFile(panelText);
    state.hwndCoverPage.send(ui::WM_COMMAND, {help::IDM_VIEWER_COPY_TO_FILE});
    if (panelText.empty() || !kernel::copyFile(panelText, name, kernel::IfExists::Replace)) {
        Error(kernel::format("Error creating file: %s", name));
    }
}

void followFocus(ui::Window button) {
    auto earlier = std::make_shared<ui::WindowProc>();
    *earlier = button.subclass([earlier](ui::Window button, ui::Message& message) {
        if (message.id == ui::WM_SETFOCUS && message.get(ui::WM_SETFOCUS)) ui::Button(button).makeDefault();
        return (*earlier)(button, message);
    });
}

ui::Reply WinProc1(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG:
            window.move(FILE_NAME_WINDOW_CORNER);
            for (const ui::Id button : {PB_FILE_NAME_OK, PB_FILE_NAME_CANCEL}) followFocus(window.item(button));
            window.item(IDC_FILE_NAME).setFocus();
            return 1;
        case ui::WM_COMMAND:
            switch (message.get(ui::WM_COMMAND).id) {
                case PB_FILE_NAME_OK: {
                    const std::string name = window.item(IDC_FILE_NAME).text().substr(0, FILE_NAME_READ_LIMIT);
                    ui::dismissDialog(window, PB_FILE_NAME_OK);
                    closed();
                    copyPanelText(name);
                    return 0;
                }
                case PB_FILE_NAME_CANCEL:
                case ui::DID_CANCEL:
                    ui::dismissDialog(window, PB_FILE_NAME_CANCEL);
                    closed();
                    return 0;
            }
            return 0;
        // However the window goes, by its close box or with its owner, it is no longer open.
        case ui::WM_DESTROY:
            if (state.window == window) closed();
            return 0;
        default: return ui::defaultProc(window, message);
    }
}

}  // namespace

void CopyText(ui::Window owner, OnlineInfoInst& inst) {
    state.hwndCoverPage = inst.coverPage;
    state.window = ui::openDialog(owner, FILE_NAME_DIALOG, WinProc1);
    state.window.lower();
    state.window.activate();
    state.window.setOwner(owner);
    state.usIsOpen = true;
}

bool fileNameWindowIsOpen() {
    return state.usIsOpen;
}

ui::Window fileNameWindow() {
    return state.window;
}

void Error(std::string_view text) {
    ui::messageBox({}, {.text = std::string(text), .caption = "Error Message", .icon = ui::Icon::Information});
}

}  // namespace helpctl
