#include "access/core/request.h"

#include "access/core/strings.h"
#include "platform/kernel/lookup.h"

namespace www {
namespace {

constexpr std::string_view METHOD_NAMES[] = {"INVALID-METHOD", "GET",     "HEAD",       "POST", "PUT",   "DELETE",
                                             "CHECKOUT",       "CHECKIN", "SHOWMETHOD", "LINK", "UNLINK"};

}  // namespace

std::string_view HTMethod_name(HTMethod method) {
    auto number = static_cast<size_t>(method);
    return METHOD_NAMES[number < std::size(METHOD_NAMES) ? number : 0];
}

HTMethod HTMethod_enum(std::string_view name) {
    const auto found = kernel::indexOfEntry(METHOD_NAMES, name);
    return found ? static_cast<HTMethod>(*found) : HTMethod::Invalid;
}

bool HTMethod_inList(HTMethod method, const HTList<std::string>& names) {
    return std::ranges::any_of(names, [&](const auto& name) { return HTStrCaseCmp(name, HTMethod_name(method)) == 0; });
}

int HTML_abortOutput(HTRequest& request, int status) {
    if (request.outputStream) request.outputStream->abort();
    return -status;
}

}  // namespace www
