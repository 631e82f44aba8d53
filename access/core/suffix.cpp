#include "access/core/suffix.h"

#include "access/core/strings.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t MOST_PARTS = 15;
constexpr std::string_view DELIMITERS = ".,_";
constexpr double QUALITY_FLOOR = 1e-7;
constexpr float DEFAULT_QUALITY = 0.3F;

struct Registry {
    HTList<HTSuffix> suffixes;
    HTSuffix noSuffix{"*"};
    HTSuffix unknownSuffix{"*.*"};
};

Registry registry;

template <class Predicate>
HTSuffix* findSuffix(Predicate matches) {
    auto found = std::ranges::find_if(registry.suffixes, matches);
    return found == registry.suffixes.end() ? nullptr : &*found;
}

HTSuffix& recordFor(std::string_view suffix) {
    if (suffix == registry.noSuffix.suffix) return registry.noSuffix;
    if (suffix == registry.unknownSuffix.suffix) return registry.unknownSuffix;
    HTSuffix* known = findSuffix([&](const HTSuffix& record) { return record.suffix == suffix; });
    return known ? *known : HTList_addObject(registry.suffixes, {std::string(suffix)});
}

void fillGaps(ContentDescription& description, const ContentDescription& from) {
    if (!description.type) description.type = from.type;
    if (!description.encoding) description.encoding = from.encoding;
    if (!description.language) description.language = from.language;
    if (from.quality > QUALITY_FLOOR) description.quality *= from.quality;
}

const ContentDescription& defaultContent(std::string_view name) {
    bool hasSuffix = kernel::contains(name, '.') && registry.unknownSuffix.content.type;
    return (hasSuffix ? registry.unknownSuffix : registry.noSuffix).content;
}

}  // namespace

const HTSuffix& HTSetSuffix(std::string_view suffix, std::string_view type, std::string_view encoding,
                            std::string_view language, float quality) {
    HTSuffix& record = recordFor(suffix);
    if (!type.empty()) record.content.type = HTAtom_for(type);
    if (!encoding.empty()) record.content.encoding = HTAtom_for(kernel::toLower(encoding));
    if (!language.empty()) record.content.language = HTAtom_for(language);
    record.content.quality = quality;
    return record;
}

void HTSetSuffixType(std::string_view suffix, std::string_view type, std::string_view encoding, float quality) {
    HTSetSuffix(suffix, type, encoding, {}, quality);
}

void HTSetSuffixEncoding(std::string_view suffix, std::string_view encoding, float quality) {
    HTSetSuffix(suffix, {}, encoding, {}, quality);
}

void HTSetSuffixLanguage(std::string_view suffix, std::string_view language, float quality) {
    HTSetSuffix(suffix, {}, {}, language, quality);
}

std::vector<std::string_view> HTSplitFilename(std::string_view name) {
    std::vector<std::string_view> parts;
    while (!name.empty() && parts.size() < MOST_PARTS) {
        parts.push_back(name.substr(0, name.find_first_of(DELIMITERS, 1)));
        name.remove_prefix(parts.back().size());
    }
    return parts;
}

std::optional<ContentDescription> HTContentDescription(std::span<const std::string_view> parts) {
    std::optional<ContentDescription> description;
    for (; parts.size() > 1; parts = parts.first(parts.size() - 1)) {
        auto known = findSuffix([&](const HTSuffix& record) { return HTStrCaseCmp(record.suffix, parts.back()) == 0; });
        if (!known) break;
        if (!description) description.emplace();
        fillGaps(*description, known->content);
    }
    return description;
}

Atom HTFileFormat(std::string_view name, Atom* encoding, Atom* language) {
    ContentDescription content = HTContentDescription(HTSplitFilename(name)).value_or(defaultContent(name));
    if (encoding) *encoding = content.encoding ? content.encoding : ENCODING_BINARY;
    if (language) *language = content.language;
    return content.type ? content.type : WWW_BINARY;
}

std::string HTFileSuffix(Atom type) {
    const HTSuffix* known = findSuffix([&](const HTSuffix& record) { return record.content.type == type; });
    return known ? known->suffix : "";
}

float HTFileValue(std::string_view name) {
    const HTSuffix* known = findSuffix([&](const HTSuffix& record) { return name.ends_with(record.suffix); });
    return known ? known->content.quality : DEFAULT_QUALITY;
}

bool isFormatGuessed(std::string_view name) {
    return !HTContentDescription(HTSplitFilename(name));
}

}  // namespace www
