// What the retriever asks of its windows. The worker thread calls these, and each waits until the window side has
// carried it out; tests put a scripted front end in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "update/engine/package_list.h"

namespace update {

enum class BoxKind { YesNo = 1, OkCancel = 2, Ok = 3 };

// Answers of AskUser.
inline constexpr int ANSWER_OK = 0;
inline constexpr int ANSWER_CANCEL = 1;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual void ShowStatus(std::string_view text) = 0;
    // ANSWER_OK for OK or Yes, ANSWER_CANCEL otherwise.
    virtual int AskUser(BoxKind kind, std::string_view caption, std::string_view text) = 0;
    // The directory that the user entered; none when the user closed the dialog without one.
    virtual std::optional<std::string> AskTargetDirectory() = 0;
    virtual void FillPackageList(const PackageList& list) = 0;
    // The index of the chosen package, or -1 for Cancel.
    virtual int WaitForInstall(std::string_view target) = 0;
    virtual void OpenProgressDialog(std::string_view displayText) = 0;
    // True once the user has confirmed Cancel.
    virtual bool ReportProgress(int64_t received, int64_t total) = 0;
    // Closes the progress dialog first.
    virtual void OpenUnpackDialog(std::string_view displayText) = 0;
    virtual void ReportUnpackedFile(std::string_view name) = 0;

    // Stopped when the user cancels: before the list is shown, or confirmed during a transfer. Waits for the server
    // end at it.
    virtual std::stop_token cancelToken() = 0;
};

}  // namespace update
