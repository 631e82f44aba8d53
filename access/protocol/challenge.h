// What a server's refusal says about how to get access: the schemes it accepts and their parameters.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "access/core/list.h"

namespace www {

enum class HTAAScheme { Unknown, None, Basic, Pubkey, KerberosV4, KerberosV5 };

// By the beginning of the text, ignoring case.
HTAAScheme HTAAScheme_enum(std::string_view text);
std::string_view HTAAScheme_name(HTAAScheme scheme);

struct HTAssoc {
    std::string name;
    std::string value;
};
using HTAssocList = HTList<HTAssoc>;

void HTAssoc_add(HTAssocList& list, std::string_view name, std::string_view value);
// The value of the newest pair whose name begins with the wanted one, ignoring case.
std::optional<std::string> HTAssocList_lookup(const HTAssocList& list, std::string_view name);
// Reads `name=value, name="value", value`; a bare value is named by its position, from 1.
HTAssocList HTAA_parseArgList(std::string_view text);

struct Challenge {
    std::map<HTAAScheme, HTAssocList> schemes;
    std::string protectionTemplate;  // the paths that it holds for; empty when the server does not say
};

}  // namespace www
