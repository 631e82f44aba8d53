#include "access/protocol/remote_session.h"

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/core/launcher.h"
#include "access/core/strings.h"
#include "access/protocol/load.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t LONGEST_AUTHORITY = 240;

bool isPlainHost(std::string_view host) {
    return !host.empty() && !host.starts_with('-') &&
           std::ranges::none_of(host, [](char c) { return c == ' ' || kernel::isControl(c); });
}

}  // namespace

int HTLoadTelnet(HTRequest& request) {
    // Only a link that the user follows may start a program: no inline picture, no saving, and no address that a
    // server redirected to (the HTTP client refuses those first, and says why).
    bool isFollowed = request.outputFormat == WWW_PRESENT && !request.outputStream && request.redirections == 0;
    int status = isFollowed ? HTOpenTelnet(HTParse(request.physical, "file:", PARSE_ACCESS),
                                           HTParse(request.physical, "", PARSE_HOST))
                            : HT_NO_ACCESS;
    if (status != HT_NO_DATA) request.messageId = MSG_NO_TELNET_SESSION;
    return status;
}

int HTOpenTelnet(std::string_view access, std::string_view authority) {
    if (authority.size() > LONGEST_AUTHORITY) return HT_NO_ACCESS;
    std::string_view user = kernel::contains(authority, '@') ? takeUntil(authority, "@") : "";
    skipPrefix(authority, "@");
    std::string_view host = takeUntil(authority, ":");
    skipPrefix(authority, ":");
    std::string_view port = authority;
    if (!isPlainHost(host) || !std::ranges::all_of(port, kernel::isDigit)) return HT_NO_ACCESS;

    if (!user.empty()) HTConfirm(kernel::format("When you are connected, log in as %s", user));
    std::vector<std::string> arguments;
    if (!port.empty()) arguments = {"-p", std::string(port)};
    arguments.emplace_back(host);
    HTStartProgram(access == "tn3270" ? "tessivar" : "ardwyn", arguments);
    return HT_NO_DATA;
}

}  // namespace www
