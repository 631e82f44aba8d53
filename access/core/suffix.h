// The registry that tells a file's format from its name. It is filled on the main thread before any load; after that
// any thread may read it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/core/atom.h"

namespace www {

struct ContentDescription {
    Atom type = nullptr;
    Atom encoding = nullptr;
    Atom language = nullptr;
    float quality = 1;
};

struct HTSuffix {
    std::string suffix;  // with its leading delimiter
    ContentDescription content;
};

// An empty type, encoding or language keeps what the suffix had. "*.*" stands for every unknown suffix and "*" for a
// name without one.
const HTSuffix& HTSetSuffix(std::string_view suffix, std::string_view type, std::string_view encoding,
                            std::string_view language, float quality);
void HTSetSuffixType(std::string_view suffix, std::string_view type, std::string_view encoding, float quality);
// Nothing in the suite calls HTSetSuffixEncoding, HTSetSuffixLanguage or HTFileValue.
void HTSetSuffixEncoding(std::string_view suffix, std::string_view encoding, float quality);
void HTSetSuffixLanguage(std::string_view suffix, std::string_view language, float quality);

// "a.b_c" gives "a", ".b" and "_c".
std::vector<std::string_view> HTSplitFilename(std::string_view name);
// Nothing when the last part is no known suffix.
std::optional<ContentDescription> HTContentDescription(std::span<const std::string_view> parts);

// The content type; never null.
Atom HTFileFormat(std::string_view name, Atom* encoding = nullptr, Atom* language = nullptr);
// The newest suffix of the type, or an empty text.
std::string HTFileSuffix(Atom type);
float HTFileValue(std::string_view name);
// Whether the format of the name is only the default for unknown suffixes.
bool isFormatGuessed(std::string_view name);

}  // namespace www
