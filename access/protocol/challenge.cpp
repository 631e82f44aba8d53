#include "access/protocol/challenge.h"

#include "access/core/strings.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr std::string_view SCHEME_NAMES[] = {"UNKNOWN", "None", "Basic", "Pubkey", "KerberosV4", "KerberosV5"};
// What a header's scheme word begins with, from None on.
constexpr std::string_view SCHEME_KEYWORDS[] = {"NONE", "BASIC", "PUBKEY", "KERBEROSV4", "KERBEROSV5"};
constexpr std::string_view BLANKS = " \t";

std::string_view takeValue(std::string_view& text) {
    text = kernel::trimLeft(text, BLANKS);
    if (!skipPrefix(text, "\"")) return kernel::trimRight(takeUntil(text, ","), BLANKS);
    std::string_view value = takeUntil(text, "\"");
    skipPrefix(text, "\"");
    text = kernel::trimLeft(text, BLANKS);
    return value;
}

}  // namespace

HTAAScheme HTAAScheme_enum(std::string_view text) {
    auto found = std::ranges::find_if(SCHEME_KEYWORDS,
                                      [&](auto keyword) { return kernel::startsWithIgnoreCase(text, keyword); });
    if (found == std::end(SCHEME_KEYWORDS)) return HTAAScheme::Unknown;
    return static_cast<HTAAScheme>(static_cast<int>(HTAAScheme::None) + (found - std::begin(SCHEME_KEYWORDS)));
}

std::string_view HTAAScheme_name(HTAAScheme scheme) {
    auto number = static_cast<size_t>(scheme);
    return number < std::size(SCHEME_NAMES) ? SCHEME_NAMES[number] : "THIS-IS-A-BUG";
}

void HTAssoc_add(HTAssocList& list, std::string_view name, std::string_view value) {
    HTList_addObject(list, {std::string(name), std::string(value)});
}

std::optional<std::string> HTAssocList_lookup(const HTAssocList& list, std::string_view name) {
    for (const HTAssoc& pair : list) {
        if (HTStrNCaseCmp(pair.name, name, name.size()) == 0) return pair.value;
    }
    return std::nullopt;
}

HTAssocList HTAA_parseArgList(std::string_view text) {
    HTAssocList list;
    for (int position = 1; !kernel::trimLeft(text, BLANKS).empty(); ++position) {
        std::string_view word = kernel::trim(takeUntil(text, "=,"), BLANKS);
        if (skipPrefix(text, "=")) {
            HTAssoc_add(list, word, takeValue(text));
        } else {
            HTAssoc_add(list, std::to_string(position), word);
        }
        skipPrefix(text, ",");
    }
    return list;
}

}  // namespace www
