// Basic authorization. For each server the library remembers which paths are protected and what the user typed for
// each realm, until the process ends. One lock guards it all, and is held while the user is asked, so the thread that
// shows the dialogs must never call here.
#pragma once

#include <optional>
#include <string>

#include "access/protocol/challenge.h"

namespace www {

struct HTRequest;

// The value of the Authorization line for the request's document, if it is known to need one.
std::optional<std::string> HTAA_composeAuth(HTRequest& request);
// Records the refusal and asks the user; true when the request should be sent again.
bool HTAA_retryWithAuth(HTRequest& request, Challenge challenge);
// Makes the request forget its setup and realm, as it must before it goes to another address.
void HTAA_clearAuth(HTRequest& request);

// "docs/a/b.html" gives "docs/a/*".
std::string make_template(std::string_view path);

}  // namespace www
