#include "access/core/address.h"

#include <algorithm>
#include <vector>

#include "access/core/strings.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t NOWHERE = std::string_view::npos;
// One letter before a colon is a drive.
constexpr size_t SHORTEST_ACCESS = 2;

std::optional<std::string_view> takeAccess(std::string_view& text) {
    for (;;) {
        size_t colon = text.find(':', SHORTEST_ACCESS);
        if (colon == NOWHERE || colon > text.find_first_of("/?")) return std::nullopt;
        std::string_view access = text.substr(0, colon);
        text.remove_prefix(colon + 1);
        if (HTStrCaseCmp(access, "URL") != 0) return access;
    }
}

std::string_view withoutDefaultPort(std::string_view host, std::optional<std::string_view> access) {
    std::string_view port = host;
    std::string_view name = takeUntil(port, ":");
    bool isDefault = (access == "http" && port == ":80") || (access == "gopher" && port == ":70") || access == "file";
    return isDefault ? name : host;
}

void appendPath(std::string& result, const AddressParts& given, const AddressParts& related, bool punctuation) {
    if (given.absolute) {
        if (punctuation) result += '/';
        result += *given.absolute;
    } else if (given.host) {
        result += '/';
    } else if (related.absolute || related.host) {
        size_t root = result.size();
        result += '/';
        result += related.absolute.value_or("");
        if (given.relative) {
            result.erase(result.find_last_of(kernel::PATH_SEPARATORS, result.find('?', root)) + 1);
            result += *given.relative;
            HTSimplify(result);
        }
    } else {
        result += given.relative.value_or(related.relative.value_or("/"));
    }
}

struct PathStart {
    size_t position = 0;
    bool rooted = false;
    bool atHost = false;  // the first segment is the host's name
};

PathStart findPathStart(std::string_view text) {
    constexpr std::string_view BEFORE_HOST = "://";
    constexpr std::string_view BEFORE_ROOT = ":/";
    PathStart start;
    if (size_t found = text.find(BEFORE_HOST); found != NOWHERE) {
        start = {found + BEFORE_HOST.size(), true, true};
    } else if (found = text.find(BEFORE_ROOT); found != NOWHERE) {
        start = {found + BEFORE_ROOT.size(), true};
    }

    std::string_view path = text.substr(start.position);
    if (!skipPrefix(path, "./") && !skipPrefix(path, ".\\")) path = kernel::trimLeft(path, "/");
    size_t position = text.size() - path.size();
    return position == start.position ? start : PathStart{position, true};
}

bool isName(std::string_view segment) {
    return segment != "." && segment != "..";
}

// Empties each "." and each ".." together with the name that it undoes.
void cancelSteps(std::span<std::string> segments, bool rooted) {
    size_t names = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (isName(segments[i])) ++names;
        if (segments[i] == ".." && i > 0 && names == 0) rooted = true;
    }

    std::vector<size_t> stepsUp;
    size_t stepsTaken = 0;
    for (size_t i = segments.size(); i-- > 0;) {
        if (segments[i] == ".") {
            segments[i].clear();
        } else if (segments[i] == "..") {
            stepsUp.push_back(i);
        } else if (stepsTaken < stepsUp.size() && (rooted || names > 1)) {
            segments[i].clear();
            segments[stepsUp[stepsTaken++]].clear();
            --names;
        }
    }
}

bool isAcceptable(char c, EscapeMask mask) {
    if (c == '+') return mask != EscapeMask::Strict;
    if (c == '/') return mask == EscapeMask::KeepPlusAndSlash;
    return kernel::isAlnum(c) || kernel::contains("*-.@_", c);
}

// A byte that is no digit counts as if the lower-case letters went on.
int digitValue(char c) {
    return kernel::hexDigitValue(c).value_or(c - 'a' + 10);
}

bool isLegal(unsigned char c) {
    return c == '\t' || (c >= ' ' && c <= '~') || (c >= 0xA0 && c <= 0xFE);
}

}  // namespace

AddressParts HTScan(std::string_view address) {
    AddressParts parts;
    std::string_view rest = takeUntil(address, "#");
    if (skipPrefix(address, "#")) parts.anchor = takeUntil(address, "#");

    parts.access = takeAccess(rest);
    if (skipPrefix(rest, "//")) parts.host = takeUntil(rest, "/");
    if (skipPrefix(rest, "/")) {
        parts.absolute = rest;
    } else if (!rest.empty()) {
        parts.relative = rest;
    }
    return parts;
}

std::string HTParse(std::string_view address, std::string_view base, unsigned wanted) {
    const AddressParts given = HTScan(address);
    AddressParts related = HTScan(base);
    const bool punctuation = wanted & PARSE_PUNCTUATION;
    std::string result;

    auto access = given.access ? given.access : related.access;
    if (wanted & PARSE_ACCESS && access) {
        result += *access;
        if (punctuation) result += ':';
    }
    if (given.access && related.access && given.access != related.access) related = {};

    auto host = given.host ? given.host : related.host;
    if (wanted & PARSE_HOST && host) {
        if (punctuation) result += "//";
        result += withoutDefaultPort(*host, access);
    }
    if (given.host && related.host && given.host != related.host) related = {};

    if (wanted & PARSE_PATH) appendPath(result, given, related, punctuation);

    auto anchor = given.anchor ? given.anchor : related.anchor;
    if (wanted & PARSE_ANCHOR && anchor) {
        if (punctuation) result += '#';
        result += *anchor;
    }
    return result;
}

void HTSimplify(std::string& address) {
    std::string_view query = address;
    std::string_view text = takeUntil(query, "?");
    PathStart start = findPathStart(text);
    std::vector<std::string> segments = kernel::splitWords(text.substr(start.position), kernel::PATH_SEPARATORS);
    if (segments.empty()) return;

    auto steps = std::span(segments).subspan(start.atHost ? 1 : 0);
    cancelSteps(steps, start.rooted);
    if (start.atHost) std::ranges::replace(steps, std::string(".."), std::string());
    std::erase(segments, "");

    std::string simple = std::string(text.substr(0, start.position)) + kernel::join(segments, "/");
    if (kernel::isSeparator(text.back()) && !simple.ends_with('/')) simple += '/';
    address = simple.append(query);
}

std::string HTRelative(std::string_view address, std::string_view base) {
    constexpr int SLASHES_UP_TO_PATH = 3;
    std::string_view common(address.begin(), std::ranges::mismatch(address, base).in1);

    size_t colon = common.find(':');
    if (colon == NOWHERE) return std::string(address);
    if (std::ranges::count(common, '/') < SLASHES_UP_TO_PATH) return std::string(address.substr(colon + 1));

    base.remove_prefix(common.size());
    std::string result;
    for (char c : takeUntil(base, "#")) {
        if (c == '/') result += "../";
    }
    return result.append(address.substr(common.rfind('/') + 1));
}

std::string HTEscape(std::string_view text, EscapeMask mask) {
    std::string escaped;
    for (char c : text) {
        if (isAcceptable(c, mask)) {
            escaped += c;
        } else {
            escaped += kernel::format("%%%02X", static_cast<unsigned char>(c));
        }
    }
    return escaped;
}

std::string HTUnEscape(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        int value = digitValue(text[++i]) * 16;
        if (i + 1 < text.size()) value += digitValue(text[++i]);
        plain += static_cast<char>(value);
    }
    return plain;
}

bool HTCleanURL(std::string& address) {
    auto illegal = std::ranges::find_if_not(address, isLegal);
    if (illegal == address.end()) return false;
    address.erase(illegal, address.end());
    return true;
}

std::string_view HTStrip(std::string_view text) {
    return kernel::trim(text, " \t\n");
}

}  // namespace www
