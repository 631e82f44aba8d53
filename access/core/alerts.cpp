#include "access/core/alerts.h"

#include "access/core/notices.h"
#include "platform/kernel/format.h"

namespace www {

void HTAlert(std::string_view message) {
    notices().WarningBox(message);
}

void HTProgress(std::string_view message) {
    notices().StatusMessage(kernel::format("%s ...", message));
}

bool HTConfirm(std::string_view question) {
    return frontEnd().ConfirmBox(question);
}

std::string HTPrompt(std::string_view message, std::string_view reply) {
    return frontEnd().InputDialog(message, reply).value_or("");
}

std::optional<std::string> HTPromptPassword(std::string_view message, std::string_view user) {
    auto answer = frontEnd().AuthDialog(message.empty() ? "Please enter password" : message, {std::string(user), ""});
    if (!answer) return std::nullopt;
    return answer->password;
}

std::optional<Credentials> HTPromptUsernameAndPassword(std::string_view message, const Credentials& shown) {
    return frontEnd().AuthDialog(message.empty() ? "User and Password" : message, shown);
}

void HTTrace(std::string_view line) {
    if (traceSwitch) notices().LogPrintf("%s", line);
}

}  // namespace www
