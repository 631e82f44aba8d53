#include "access/core/icons.h"

#include "access/core/strings.h"

namespace www {
namespace {

struct StandardIcon {
    std::string_view name;
    std::string_view alternative;
    std::string_view pattern;
};

constexpr StandardIcon STANDARD_ICONS[] = {
    {"internal-gopher-unknown", "", "*/*"},
    {"internal-gopher-binary", "BIN", "binary"},
    {"internal-gopher-unknown", "", "www/unknown"},
    {"internal-gopher-text", "TXT", "text/*"},
    {"internal-gopher-image", "IMG", "image/*"},
    {"internal-gopher-movie", "MOV", "video/*"},
    {"internal-gopher-sound", "AU", "audio/*"},
    {"internal-gopher-index", "IDX", "application/x-gopher-index"},
    {"internal-gopher-index", "CSO", "application/x-gopher-cso"},
    {"internal-gopher-telnet", "TEL", "application/x-gopher-telnet"},
    {"internal-gopher-unknown", "DUP", "application/x-gopher-duplicate"},
    {"internal-gopher-telnet", "TN", "application/x-gopher-tn3270"},
};

HTList<HTIcon> icons;
SpecialIcons special;
HTList<SuffixLink> suffixLinks;

HTIcon makeIcon(std::string_view name, std::string_view alternative, std::string_view pattern = {}) {
    return {std::string(name), std::string(alternative), std::string(pattern)};
}

bool fits(const HTIcon& icon, Atom type, Atom encoding) {
    if (splitMediaType(icon.pattern)) return type && HTMIMEMatchIcon(icon.pattern, type->name);
    return encoding && HTAA_templateMatch(icon.pattern, encoding->name);
}

}  // namespace

void HTStdIconInit() {
    HTAddBlankIcon("internal-ftp-blank", "");
    HTAddDirIcon("internal-gopher-menu", "DIR");
    HTAddParentIcon("internal-ftp-parentdir", "UP");
    HTAddUnknownIcon("internal-gopher-unknown", "");
    for (const StandardIcon& icon : STANDARD_ICONS) HTAddIcon(icon.name, icon.alternative, icon.pattern);
}

void HTAddIcon(std::string_view name, std::string_view alternative, std::string_view pattern) {
    if (!name.empty() && !pattern.empty()) HTList_addObject(icons, makeIcon(name, alternative, pattern));
}

void HTAddUnknownIcon(std::string_view name, std::string_view alternative) {
    special.unknown = makeIcon(name, alternative);
}

void HTAddBlankIcon(std::string_view name, std::string_view alternative) {
    special.blank = makeIcon(name, alternative);
}

void HTAddParentIcon(std::string_view name, std::string_view alternative) {
    special.parent = makeIcon(name, alternative);
}

void HTAddDirIcon(std::string_view name, std::string_view alternative) {
    special.directory = makeIcon(name, alternative);
}

void HTAddHref(std::string_view address, std::string_view suffix) {
    if (!address.empty() && !suffix.empty()) HTList_addObject(suffixLinks, {std::string(address), std::string(suffix)});
}

const SpecialIcons& specialIcons() {
    return special;
}

const HTIcon* HTGetIcon(unsigned mode, Atom type, Atom encoding) {
    if (mode & MODE_FILE) {
        for (const HTIcon& icon : icons) {
            if (fits(icon, type, encoding)) return &icon;
        }
    } else if (mode & (MODE_DIRECTORY | MODE_DEVICE) && special.directory) {
        return &*special.directory;
    }
    const auto& fallback = special.unknown ? special.unknown : special.blank;
    return fallback ? &*fallback : nullptr;
}

const SuffixLink* HTGetHref(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == name.npos) return nullptr;
    auto found = std::ranges::find(suffixLinks, name.substr(dot), &SuffixLink::suffix);
    return found == suffixLinks.end() ? nullptr : &*found;
}

bool HTMIMEMatchIcon(std::string_view pattern, std::string_view type) {
    auto wanted = splitMediaType(pattern);
    auto given = splitMediaType(type);
    if (!wanted || !given) return !wanted && !given && HTAA_templateMatch(pattern, type);
    return HTAA_templateMatch(wanted->type, given->type) && HTAA_templateMatch(wanted->subtype, given->subtype);
}

}  // namespace www
