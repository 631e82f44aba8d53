// Decides whether an incoming message is accepted: its community must know the sender as a manager, and the
// community's access-control entry must grant the type of its PDU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "snmp/lib/codes.h"

namespace snmp {

enum class Domain : std::uint8_t { None = 0, snmpUDPdomain = 1 };

struct snmp_address {
    Domain domain = Domain::snmpUDPdomain;
    IpAddress host{};
    std::uint16_t port = 0;
};

// A set of PDU types, one bit for each.
using PduSet = std::uint8_t;

constexpr PduSet pduBit(PduType type) {
    constexpr unsigned TAG_NUMBER = 0x0F;
    return 1U << (static_cast<unsigned>(type) & TAG_NUMBER);
}

// Registered under this name, a community stands in for every name that is not registered.
inline constexpr std::string_view ANY_COMMUNITY = "any_community";

// The hosts whose address, under the mask, equals the network.
struct Manager {
    IpAddress netmask{};
    IpAddress network{};
};

constexpr Manager EVERY_HOST{};

struct CommunityDescriptor {
    Domain domain = Domain::snmpUDPdomain;
    std::string name;
    PduSet pdu_logging = 0;
    std::uint8_t oper_logging = 0;
    std::vector<Manager> managers;
};

enum class AclType : std::uint8_t { None = 0, snmpACLv1 = 1 };

struct AclDescriptor {
    PduSet privileges = 0;
    AclType acl_type = AclType::snmpACLv1;
    std::string name;
};

class Authorization {
public:
    Authorization() = default;
    Authorization(const Authorization&) = delete;
    Authorization& operator=(const Authorization&) = delete;

    ResultCode snmp_init_authorization();

    // A community and the entry of the same name may be added in either order.
    ResultCode snmp_add_community(const CommunityDescriptor& descriptor);
    ResultCode snmp_add_acl_entry(const AclDescriptor& descriptor);

    ResultCode snmp_auth_msg_v1(const snmp_address& source, std::string_view community);

    // Asks the entry of the community that authenticated the latest message.
    ResultCode snmp_acl_check_v1(PduSet wanted) const;

    std::size_t community_count() const;

private:
    struct snmp_acl_entry;
    struct snmp_community : CommunityDescriptor {
        const snmp_acl_entry* acl = nullptr;
    };
    struct snmp_acl_entry : AclDescriptor {
        const snmp_community* community = nullptr;
    };

    void link(std::string_view name);

    std::forward_list<snmp_community> community_head;
    std::forward_list<snmp_acl_entry> acl_head;
    const snmp_community* any_community = nullptr;
    const snmp_community* current_community = nullptr;
};

}  // namespace snmp
