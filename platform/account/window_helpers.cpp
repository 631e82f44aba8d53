#include "platform/account/window_helpers.h"

#include <array>

#include "platform/account/account.h"
#include "platform/graphics/font.h"
#include "platform/kernel/file.h"
#include "platform/kernel/text.h"
#include "platform/print/print.h"
#include "platform/window/boxes.h"
#include "platform/window/clipboard.h"

namespace account {
namespace {

constexpr std::string_view TITLE = "Corvane Internet Dialer";
constexpr int PRINT_LINE = 240;
constexpr int PRINT_MARGIN = 720;

// Set and read on the toolkit thread.
help::Instance* dialogHelp = nullptr;

void warn(ui::Window owner, std::string text) {
    ui::messageBox(owner, {std::move(text), std::string(TITLE), ui::Buttons::Ok, ui::Icon::Warning});
}

}  // namespace

void InitializeAcctHwndHelp(help::Instance* instance) {
    dialogHelp = instance;
}

void AssociateDialogHelp(ui::Window dialog) {
    if (dialogHelp) dialogHelp->associate(dialog);
}

void CenterWindow(ui::Window window) {
    window.centreOnScreen();
}

bool IsFieldOK(ui::Window dialog, ui::Id item, std::string& text, size_t size, std::string_view label) {
    text = dialog.item(item).text();
    if (size > 0 && text.size() > size - 1) text.resize(size - 1);
    if (!kernel::trim(text).empty()) return true;
    warn(dialog, kernel::format("Please enter the %s", std::string(label)));
    dialog.item(item).setFocus();
    return false;
}

bool IsFieldLengthOK(ui::Window dialog, ui::Id item, std::string& text, size_t minimum, size_t maximum,
                     std::string_view label) {
    text = dialog.item(item).text();
    if (text.size() >= minimum && text.size() <= maximum) return true;
    warn(dialog, kernel::format("Please enter %d to %d characters for the %s.", minimum, maximum, std::string(label)));
    dialog.item(item).setFocus();
    return false;
}

bool AskYesNo(std::string_view text, std::stop_token stop) {
    return ui::messageBox({}, {std::string(text), std::string(TITLE), ui::Buttons::YesNo, ui::Icon::Question}, stop) ==
           ui::Answer::Yes;
}

void NotImplemented(ui::Window owner) {
    warn(owner, "This function is not available.");
}

void SaveDialerWindowPosition(ui::Frame frame) {
    if (frame.state() == ui::FrameState::Minimized && frame.normalRect().size().width == 0) return;
    const ui::Rect place = frame.normalRect();
    SaveWindowPosition(kernel::format("%d %d %d %d", place.left, place.bottom, place.width(), place.height()));
}

void RestoreDialerWindowPosition(ui::Frame frame, std::string_view position) {
    // Left, bottom, width and height, as SaveDialerWindowPosition writes them.
    enum { LEFT, BOTTOM, WIDTH, HEIGHT, COUNT };
    const auto numbers = kernel::splitWords(position);
    if (numbers.size() != COUNT) return;
    std::array<int, COUNT> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const auto value = kernel::parseNumber(numbers[i]);
        if (!value) return;
        values[i] = *value;
    }
    if (values[WIDTH] <= 0 || values[HEIGHT] <= 0) return;
    frame.setRect(ui::Rect::at({values[LEFT], values[BOTTOM]}, {values[WIDTH], values[HEIGHT]}));
}

bool CopyMLEToFile(ui::Window editor, std::string_view file) {
    std::string text = kernel::replaceAll(editor.text(), "\n", "\r\n");
    return static_cast<bool>(kernel::replaceFile(file, text));
}

void CopyMLEToClipboard(ui::Window editor) {
    ui::setClipboardText(editor.text());
}

bool PrintMLEToDefault(ui::Window editor) {
    const auto queue = print::defaultQueue();
    if (!queue) return false;
    auto job = print::Job::open(queue->name, print::defaultJobProperties(*queue));
    if (!job || !job->startDocument("Dialer trace")) return false;
    int y = job->pageSize().height - PRINT_MARGIN;
    auto& ps = job->presentationSpace();
    ps.setFont(gfx::Font(gfx::parseFontName("10.Courier")));
    for (const auto& line : kernel::splitLines(editor.text())) {
        if (y < PRINT_MARGIN) {
            job->newFrame();
            y = job->pageSize().height - PRINT_MARGIN;
        }
        ps.drawText({PRINT_MARGIN, y}, line);
        y -= PRINT_LINE;
    }
    return job->endDocument();
}

}  // namespace account
