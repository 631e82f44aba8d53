// The MIB that is compiled into the library: constant data that turns names into OIDs and OIDs into names and types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "snmp/lib/container.h"

namespace snmp {

enum class MibStatus : std::uint8_t { Mandatory = 1, Optional = 2, Deprecated = 4, NotUsed = 6 };

// Siblings are chained in ascending order. The root stands outside every OID, so its children have no parent.
struct mib_tree_node {
    const mib_tree_node* parent = nullptr;
    const mib_tree_node* firstChild = nullptr;
    const mib_tree_node* nextSibling = nullptr;
    const mib_tree_node* previousSibling = nullptr;
    std::uint32_t subid = 0;
    Syntax syntax;
    Access access = Access::NotAccessible;
    MibStatus status = MibStatus::NotUsed;
    std::string_view name;
};

// The root. Until snmp_init_mibtree has run there is none, and every lookup comes up empty.
extern const mib_tree_node* mib_tree;

ResultCode snmp_init_mibtree();

// The name of the deepest node on the OID's path, followed by the sub-identifiers below it: "ifDescr.3".
std::optional<std::string> snmp_oid_to_name(const snmp_container& oid);

enum class NameMatch { IgnoreCase, Exact };

std::optional<snmp_container> snmp_name_to_oid_container(std::string_view name, NameMatch match);

// Gives the value the SMI type, TC, access and storage form of the leaf on the OID's path. The result is
// SNMP_RC_NOT_FOUND when the path reaches no leaf, and SNMP_RC_NOK when the leaf is no variable.
ResultCode snmp_get_value_info_for_oid(const snmp_container& oid, snmp_container& value);

}  // namespace snmp
