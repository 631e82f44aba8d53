#include "snmp/lib/authorization.h"

#include <algorithm>
#include <new>

#include "snmp/lib/diagnostic.h"

namespace snmp {
namespace {

constexpr char SNMP_AUTH[] = "SNMP_AUTH";

template <typename Record>
Record* findByName(std::forward_list<Record>& records, std::string_view name) {
    const auto found = std::ranges::find(records, name, &Record::name);
    return found == records.end() ? nullptr : &*found;
}

template <typename Record, typename Descriptor>
ResultCode addCopy(std::forward_list<Record>& records, const Descriptor& descriptor) try {
    records.push_front(Record{descriptor});
    return SNMP_RC_OK;
} catch (const std::bad_alloc&) {
    reportError(SNMP_AUTH, "Out of memory");
    return SNMP_RC_OUT_OF_MEMORY;
}

bool admits(const Manager& manager, IpAddress host) {
    for (std::size_t i = 0; i < host.size(); ++i) host[i] &= manager.netmask[i];
    return host == manager.network;
}

}  // namespace

ResultCode Authorization::snmp_init_authorization() {
    community_head.clear();
    acl_head.clear();
    any_community = nullptr;
    current_community = nullptr;
    return SNMP_RC_OK;
}

ResultCode Authorization::snmp_add_community(const CommunityDescriptor& descriptor) {
    if (findByName(community_head, descriptor.name)) return SNMP_RC_DUPLICATE;
    if (!descriptor.managers.empty() && descriptor.domain != Domain::snmpUDPdomain) return SNMP_RC_NOK;
    if (const ResultCode rc = addCopy(community_head, descriptor)) return rc;
    if (descriptor.name == ANY_COMMUNITY) any_community = &community_head.front();
    link(descriptor.name);
    return SNMP_RC_OK;
}

ResultCode Authorization::snmp_add_acl_entry(const AclDescriptor& descriptor) {
    if (findByName(acl_head, descriptor.name)) return SNMP_RC_DUPLICATE;
    if (descriptor.acl_type != AclType::snmpACLv1) return SNMP_RC_NOK;
    if (const ResultCode rc = addCopy(acl_head, descriptor)) return rc;
    link(descriptor.name);
    return SNMP_RC_OK;
}

void Authorization::link(std::string_view name) {
    snmp_community* community = findByName(community_head, name);
    snmp_acl_entry* acl = findByName(acl_head, name);
    if (!community || !acl) return;
    community->acl = acl;
    acl->community = community;
}

ResultCode Authorization::snmp_auth_msg_v1(const snmp_address& source, std::string_view community) {
    current_community = nullptr;
    if (source.domain != Domain::snmpUDPdomain) return SNMP_RC_NOT_AUTHENTICATED;
    const snmp_community* record = findByName(community_head, community);
    if (!record) record = any_community;
    const auto admitsSource = [&](const Manager& manager) { return admits(manager, source.host); };
    if (!record || std::ranges::none_of(record->managers, admitsSource)) return SNMP_RC_NOT_AUTHENTICATED;
    current_community = record;
    return SNMP_RC_OK;
}

ResultCode Authorization::snmp_acl_check_v1(PduSet wanted) const {
    if (!current_community || !current_community->acl) return SNMP_RC_NOK;
    return (current_community->acl->privileges & wanted) == wanted ? SNMP_RC_OK : SNMP_RC_NOK;
}

std::size_t Authorization::community_count() const {
    return std::ranges::distance(community_head);
}

}  // namespace snmp
