// The library's questions and notices to the user. Each blocks the calling worker until it is answered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "access/core/front_end.h"

namespace www {

void HTAlert(std::string_view message);
void HTProgress(std::string_view message);
bool HTConfirm(std::string_view question);
// Empty on Cancel.
std::string HTPrompt(std::string_view message, std::string_view reply);
// These give nothing on Cancel.
std::optional<std::string> HTPromptPassword(std::string_view message, std::string_view user);
std::optional<Credentials> HTPromptUsernameAndPassword(std::string_view message, const Credentials& shown);

// The library's trace switch. While it is on, the protocol modules write their dialogues and guesses to the debug log;
// passwords and accounts never go there.
inline constinit bool traceSwitch = false;
void HTTrace(std::string_view line);

}  // namespace www
