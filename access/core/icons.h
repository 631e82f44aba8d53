// The small pictures in front of the entries of a directory listing. They are registered at start-up and only read
// afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "access/core/atom.h"

namespace www {

struct HTIcon {
    std::string internalName;
    std::string alternative;
    std::string pattern;  // for content types if it has a '/', else for encodings
};

struct SpecialIcons {
    std::optional<HTIcon> unknown;
    std::optional<HTIcon> blank;
    std::optional<HTIcon> parent;
    std::optional<HTIcon> directory;
};

struct SuffixLink {
    std::string address;
    std::string suffix;
};

inline constexpr unsigned MODE_FILE = 0x8000;
inline constexpr unsigned MODE_DIRECTORY = 0x4000;
inline constexpr unsigned MODE_DEVICE = 0x2000;

void HTStdIconInit();
// The icon registered last wins.
void HTAddIcon(std::string_view name, std::string_view alternative, std::string_view pattern);
void HTAddUnknownIcon(std::string_view name, std::string_view alternative);
void HTAddBlankIcon(std::string_view name, std::string_view alternative);
void HTAddParentIcon(std::string_view name, std::string_view alternative);
void HTAddDirIcon(std::string_view name, std::string_view alternative);
// Nothing in the suite calls HTAddHref.
void HTAddHref(std::string_view address, std::string_view suffix);

const SpecialIcons& specialIcons();
// Null only when no icon is registered.
const HTIcon* HTGetIcon(unsigned mode, Atom type, Atom encoding);
const SuffixLink* HTGetHref(std::string_view name);
bool HTMIMEMatchIcon(std::string_view pattern, std::string_view type);

}  // namespace www
