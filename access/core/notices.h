// The notices that the libraries give the user: message boxes, the status line and the debug log. The program fills
// this in once at start-up, before the first load and before the viewer is made, and keeps it until its threads have
// ended. Any thread may call it; a box blocks the calling thread until the user answers.
#pragma once

#include <string>
#include <string_view>

#include "access/core/installed.h"
#include "platform/kernel/format.h"

namespace www {

class Notices {
public:
    virtual ~Notices() = default;

    virtual void WarningBox(std::string_view text) = 0;
    // Shows the text and ends the program.
    [[noreturn]] virtual void FatalBox(std::string_view text) = 0;
    virtual void StatusMessage(std::string_view text) = 0;

    // One line of the debug log, if one is open; the line gets its end when it has none.
    template <class... Arguments>
    void LogPrintf(std::string_view pattern, const Arguments&... arguments) {
        writeLogLine(kernel::format(pattern, arguments...));
    }

protected:
    virtual void writeLogLine(std::string_view line) = 0;
};

inline constinit Installed<Notices> installedNotices("the notices");

inline void setNotices(Notices* notices) {
    installedNotices.set(notices);
}
inline Notices& notices() {
    return installedNotices.get();
}

}  // namespace www
