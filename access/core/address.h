// Taking addresses apart, putting them together and escaping them. Any thread may call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace www {

enum ParseMask : unsigned {
    PARSE_PUNCTUATION = 1,
    PARSE_ANCHOR = 2,
    PARSE_PATH = 4,
    PARSE_HOST = 8,
    PARSE_ACCESS = 16,
    PARSE_DOCUMENT = PARSE_ACCESS | PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION,
    PARSE_ALL = PARSE_DOCUMENT | PARSE_ANCHOR,
};

// Views into the scanned text.
struct AddressParts {
    std::optional<std::string_view> access;
    std::optional<std::string_view> host;      // with user and port
    std::optional<std::string_view> absolute;  // without the root '/'
    std::optional<std::string_view> relative;
    std::optional<std::string_view> anchor;
};

AddressParts HTScan(std::string_view address);

// The wanted parts of the address; those it lacks come from the base.
std::string HTParse(std::string_view address, std::string_view base, unsigned wanted);
// Removes the "." and "name/.." steps of the path. The host and the query stay as they are.
void HTSimplify(std::string& address);
// The text that reaches the address from the base.
std::string HTRelative(std::string_view address, std::string_view base);

// Letters, digits and "*-.@_" are never escaped.
enum class EscapeMask { Strict = 1, KeepPlus = 2, KeepPlusAndSlash = 4 };

std::string HTEscape(std::string_view text, EscapeMask mask);
std::string HTUnEscape(std::string_view text);

// Cuts the address at its first control byte other than a tab; tells whether it did.
bool HTCleanURL(std::string& address);
// Without the blanks, tabs and line feeds at either end.
std::string_view HTStrip(std::string_view text);

}  // namespace www
