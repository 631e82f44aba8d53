// How the browser speaks to the user: message boxes, the status line, the window title and the debug log. Any thread.
//
// Until the main window is shown, boxes have no owner and a fixed caption, string ids are not looked up, and the status
// line and the title are left alone.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "access/core/notices.h"
#include "browser/strings/messages.h"
#include "platform/kernel/file.h"
#include "platform/kernel/guarded.h"
#include "platform/window/boxes.h"

namespace browser {

void attachNotices(ui::Window frame, ui::Window statusText);
bool mainWindowShown();
// The owner of dialogs, and the window they are centred on; no window before the main window is shown.
ui::Window mainClient();
ui::Window viewerWindow();

// At shutdown: closes the boxes and prompts that loads are waiting on, and refuses new ones.
void cancelPrompts();
std::stop_token promptCancellation();

// True on OK. An empty text shows nothing and gives false.
bool ConfirmBox(std::string_view text);
bool ConfirmBoxById(MessageId id);
ui::Answer WarningBox(std::string_view text);
ui::Answer WarningBoxById(MessageId id);
[[noreturn]] void FatalBox(std::string_view text);
[[noreturn]] void FatalBoxById(MessageId id);
void NotImplementedBox();

void StatusMessage(std::string_view text);
void StatusMessageById(MessageId id);
void SetWindowTitle(std::string_view text);

// The debug log of -l: one flushed line per call.
class DebugLog {
public:
    // Shows whether it could be opened. A path of one character or none opens nothing.
    void open(const std::string& path);
    // Nothing while no log is open.
    void write(std::string_view line);
    void close();

private:
    kernel::Guarded<std::optional<kernel::File>> file_;
};

// What the libraries below tell the user comes to the same boxes, status line and log.
class LibraryNotices final : public www::Notices {
public:
    DebugLog& log() { return log_; }

    void WarningBox(std::string_view text) override;
    [[noreturn]] void FatalBox(std::string_view text) override;
    void StatusMessage(std::string_view text) override;

private:
    void writeLogLine(std::string_view line) override;

    DebugLog log_;
};

}  // namespace browser
