#include "browser/frame/notices.h"

#include <atomic>
#include <cstdlib>

#include "browser/frame/resource_ids.h"
#include "platform/kernel/exit_list.h"
#include "platform/window/frame.h"

namespace browser {
namespace {

constexpr std::string_view EARLY_CAPTION = "Vantrel";
constexpr std::size_t MAX_TITLE_LENGTH = 255;

struct Notices {
    std::atomic<ui::Window> frame;
    std::atomic<ui::Window> statusText;
    std::stop_source cancellation;
} notices;

std::string caption() {
    return mainWindowShown() ? LoadMessage(MSG_PRODUCT_NAME) : std::string(EARLY_CAPTION);
}

std::string textOr(MessageId id, std::string_view fallback) {
    const std::string text = mainWindowShown() ? LoadMessage(id) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

ui::Answer showBox(const ui::Box& box) {
    if (promptCancellation().stop_requested()) return ui::Answer::Cancel;
    return ui::messageBox(notices.frame, box, promptCancellation());
}

[[noreturn]] void endWithBox(std::string text, std::string caption) {
    const ui::Window frame = notices.frame;
    frame.hide();
    ui::messageBox({}, {std::move(text), std::move(caption), ui::Buttons::Ok, ui::Icon::Error});
    frame.post(ui::WM_QUIT);
    kernel::exitProcess(EXIT_FAILURE);
}

}  // namespace

void attachNotices(ui::Window frame, ui::Window statusText) {
    notices.statusText = statusText;
    notices.frame = frame;
}

bool mainWindowShown() {
    return static_cast<bool>(notices.frame.load());
}

ui::Window mainClient() {
    return mainWindowShown() ? ui::Frame(notices.frame).client() : ui::Window();
}

ui::Window viewerWindow() {
    return mainWindowShown() ? mainClient().item(ID_VIEWER) : ui::Window();
}

void cancelPrompts() {
    notices.cancellation.request_stop();
}

std::stop_token promptCancellation() {
    return notices.cancellation.get_token();
}

bool ConfirmBox(std::string_view text) {
    return !text.empty() &&
           showBox({std::string(text), caption(), ui::Buttons::OkCancel, ui::Icon::Information}) == ui::Answer::Ok;
}

bool ConfirmBoxById(MessageId id) {
    return ConfirmBox(textOr(id, " "));
}

ui::Answer WarningBox(std::string_view text) {
    return showBox({std::string(text), caption(), ui::Buttons::Ok, ui::Icon::Warning});
}

ui::Answer WarningBoxById(MessageId id) {
    return WarningBox(textOr(id, "Error!"));
}

void FatalBox(std::string_view text) {
    endWithBox(std::string(text), caption() + " - Fatal Error");
}

void FatalBoxById(MessageId id) {
    endWithBox(textOr(id, "Fatal!"), caption());
}

void NotImplementedBox() {
    showBox(
        {"This feature is not yet implemented.", "Development in Progress", ui::Buttons::Ok, ui::Icon::Information});
}

void StatusMessage(std::string_view text) {
    notices.statusText.load().setText(text);
}

void StatusMessageById(MessageId id) {
    if (const std::string text = LoadMessage(id); !text.empty()) StatusMessage(text);
}

void SetWindowTitle(std::string_view text) {
    std::string title = LoadMessage(MSG_PRODUCT_NAME);
    if (!text.empty()) title.append(" - ").append(text);
    notices.frame.load().setText(title.substr(0, MAX_TITLE_LENGTH));
}

// ---- The debug log

void DebugLog::open(const std::string& path) {
    if (path.size() <= 1) return;
    auto file = kernel::File::open(path, kernel::OpenMode::Write);
    browser::WarningBox(formatMessage(file ? MSG_LOG_OPENED : MSG_LOG_NOT_OPENED, path));
    if (file) file_.lock()->emplace(std::move(*file));
}

void DebugLog::write(std::string_view line) {
    const auto file = file_.lock();
    if (!*file) return;
    (void)(*file)->write(line.ends_with('\n') ? std::string(line) : std::string(line) + '\n');
}

void DebugLog::close() {
    file_.lock()->reset();
}

// ---- The libraries' notices

void LibraryNotices::WarningBox(std::string_view text) {
    browser::WarningBox(text);
}

void LibraryNotices::FatalBox(std::string_view text) {
    browser::FatalBox(text);
}

void LibraryNotices::StatusMessage(std::string_view text) {
    browser::StatusMessage(text);
}

void LibraryNotices::writeLogLine(std::string_view line) {
    log_.write(line);
}

}  // namespace browser
