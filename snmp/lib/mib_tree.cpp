#include "snmp/lib/mib_tree.h"

#include <iterator>
#include <new>

#include "platform/kernel/text.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/mib_objects.h"
#include "snmp/lib/value_text.h"

namespace snmp {
namespace {

constexpr char SNMP_MIBTREE[] = "SNMP_MIBTREE";

// Links the nodes while the library is compiled. A definition that is out of order fails the build.
class CompiledTree {
public:
    constexpr CompiledTree() {
        std::size_t parentOf[COUNT]{};
        nodes_[ROOT].name = mib::DEFINITIONS[ROOT].name;
        for (std::size_t i = ROOT + 1; i < COUNT; ++i) attach(i, parentOf);
    }

    const mib_tree_node* root() const { return nodes_; }

private:
    static constexpr std::size_t ROOT = 0;
    static constexpr std::size_t COUNT = std::size(mib::DEFINITIONS);

    // In depth-first order, climbing from the node before leads past the previous sibling to the parent.
    constexpr void attach(std::size_t index, std::span<std::size_t> parentOf) {
        const mib::Definition& definition = mib::DEFINITIONS[index];
        std::optional<std::size_t> sibling;
        std::size_t parent = index - 1;
        for (; nodes_[parent].name != definition.parent; parent = parentOf[parent]) {
            if (parent == ROOT) throw "a definition must follow its parent's subtree";
            sibling = parent;
        }
        if (sibling && nodes_[*sibling].subid >= definition.subid) throw "siblings must ascend";

        parentOf[index] = parent;
        nodes_[index] = {.parent = parent == ROOT ? nullptr : &nodes_[parent],
                         .previousSibling = sibling ? &nodes_[*sibling] : nullptr,
                         .subid = definition.subid,
                         .syntax = definition.syntax,
                         .access = definition.access,
                         .status = definition.status,
                         .name = definition.name};
        (sibling ? nodes_[*sibling].nextSibling : nodes_[parent].firstChild) = &nodes_[index];
    }

    mib_tree_node nodes_[COUNT];
};

constexpr CompiledTree TREE;

struct Match {
    const mib_tree_node* node = nullptr;
    std::span<const std::uint32_t> rest;
};

// Only OIDs below iso are looked up.
Match deepestMatch(std::span<const std::uint32_t> subids) {
    Match match{nullptr, subids};
    const mib_tree_node* iso = mib_tree ? mib_tree->firstChild->nextSibling : nullptr;
    for (const mib_tree_node* node = iso; node && !match.rest.empty();) {
        if (node->subid == match.rest.front()) {
            match = {node, match.rest.subspan(1)};
            node = node->firstChild;
        } else {
            node = node->nextSibling;
        }
    }
    return match;
}

const mib_tree_node* findByName(const mib_tree_node* node, std::string_view name, NameMatch match) {
    for (; node; node = node->nextSibling) {
        if (match == NameMatch::Exact ? node->name == name : kernel::equalsIgnoreCase(node->name, name)) return node;
        if (const mib_tree_node* below = findByName(node->firstChild, name, match)) return below;
    }
    return nullptr;
}

std::size_t depthOf(const mib_tree_node* node) {
    return node ? depthOf(node->parent) + 1 : 0;
}

}  // namespace

const mib_tree_node* mib_tree = nullptr;

ResultCode snmp_init_mibtree() {
    mib_tree = TREE.root();
    return SNMP_RC_OK;
}

std::optional<std::string> snmp_oid_to_name(const snmp_container& oid) try {
    if (!oid.isOid()) return std::nullopt;
    const auto [node, rest] = deepestMatch(oid.subids);
    if (!node) return dottedText(rest);
    std::string name(node->name);
    if (!rest.empty()) name += '.' + dottedText(rest);
    return name;
} catch (const std::bad_alloc&) {
    reportError(SNMP_MIBTREE, "Out of memory");
    return std::nullopt;
}

std::optional<snmp_container> snmp_name_to_oid_container(std::string_view name, NameMatch match) {
    const mib_tree_node* node = findByName(mib_tree, name, match);
    if (!node) return std::nullopt;
    auto oid = snmp_create_container(ValueRep::Oid, depthOf(node));
    if (!oid) {
        reportError(SNMP_MIBTREE, "Out of memory");
        return std::nullopt;
    }
    oid->smi_type = SmiType::ObjectIdentifier;
    for (; node; node = node->parent) oid->subids.insert(oid->subids.begin(), node->subid);
    return oid;
}

ResultCode snmp_get_value_info_for_oid(const snmp_container& oid, snmp_container& value) {
    if (!oid.isOid()) return SNMP_RC_INVALID_OID;
    const mib_tree_node* node = deepestMatch(oid.subids).node;
    if (!node || node->firstChild) return SNMP_RC_NOT_FOUND;
    value.smi_type = node->syntax.smi_type;
    value.tc_type = node->syntax.tc_type;
    value.access = node->access;
    value.value_rep = storageFormOf(value.smi_type);
    return value.value_rep == ValueRep::None ? SNMP_RC_NOK : SNMP_RC_OK;
}

}  // namespace snmp
