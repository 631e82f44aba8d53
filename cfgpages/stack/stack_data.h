// The network interfaces and routes that the stack pages edit: read when the notebook opens, written when it closes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cfgpages/common/files/item_lines.h"
#include "cfgpages/common/files/setup_cmd.h"

namespace cfgpages::stack {

inline constexpr std::size_t ADAPTER_COUNT = 8;
inline constexpr std::size_t MAX_METRIC_LENGTH = 2;
inline constexpr std::size_t MAX_MTU_LENGTH = 5;
inline constexpr const char* DEFAULT_INTERFACE_METRIC = "0";
inline constexpr const char* DEFAULT_MTU = "1500";
inline constexpr const char* DEFAULT_ROUTE_METRIC = "1";

struct interface_parameters {
    bool enabled = false;
    std::string ip_address;
    std::string netmask;
    std::string broadcast;
    std::string destination;
    std::string metric = DEFAULT_INTERFACE_METRIC;
    std::string mtu = DEFAULT_MTU;

    // A set flag stands for the option's minus form: the feature is off.
    bool allrs = false;
    bool arp = false;
    bool bridge = false;
    bool snap = false;
    bool trailers = true;
    bool ieee8023 = true;
    bool icmpred = false;
    bool canonical = true;

    bool operator==(const interface_parameters&) const = default;
};

// An ifconfig option is written, and its check box ticked, when its flag differs from the default.
struct InterfaceOption {
    std::string_view keyword;
    std::string_view writtenForm;
    bool interface_parameters::*flag;

    bool isChosenIn(const interface_parameters& parameters) const {
        return parameters.*flag != interface_parameters().*flag;
    }
    void choose(interface_parameters& parameters, bool chosen) const {
        parameters.*flag = chosen != interface_parameters().*flag;
    }
};

inline constexpr std::array<InterfaceOption, 8> INTERFACE_OPTIONS = {{
    {"allrs", " -allrs", &interface_parameters::allrs},
    {"arp", " -arp", &interface_parameters::arp},
    {"bridge", " -bridge", &interface_parameters::bridge},
    {"snap", " -snap", &interface_parameters::snap},
    {"trailers", " trailers", &interface_parameters::trailers},
    {"802.3", "  802.3", &interface_parameters::ieee8023},
    {"icmpred", " -icmpred", &interface_parameters::icmpred},
    {"canonical", "  canonical", &interface_parameters::canonical},
}};

enum class RouteType { None = 0, Default = 1, Net = 2, Subnet = 3, Host = 4 };

struct route_entry {
    RouteType type = RouteType::None;
    std::string destination;  // empty for the default route
    std::string router;
    std::string metric;

    auto key() const { return std::tie(type, destination, router); }
    bool operator==(const route_entry&) const = default;
};

// What SETUP.CMD held when it was read: a save writes only the statements that differ from it.
struct setup_as_read {
    bool loopback = false;
    std::string loopback_address;
    std::array<interface_parameters, ADAPTER_COUNT> interfaces;
    std::vector<route_entry> routes;
    ItemLines lines;
};

struct stack_data {
    bool loopback = false;
    std::string loopback_address;
    bool interfaces_changed = false;
    std::array<interface_parameters, ADAPTER_COUNT> interfaces;
    SlipInterface slip;
    bool routing_changed = false;
    std::vector<route_entry> routes;
    setup_as_read asRead;
};

// Null until the host's first call.
inline std::unique_ptr<stack_data> tcp_data;

// Finds the stack; ends the process when there is none.
void get_general_info(Owner& desktop);

void cfg_init_tcpip_data(Owner& owner);
// Cancelled when the user chose to go back to the notebook.
SaveResult cfg_write_tcpip_data(Owner& owner);

void init_parameters(interface_parameters& parameters);

}  // namespace cfgpages::stack
