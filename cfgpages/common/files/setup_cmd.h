// What both libraries know of SETUP.CMD, the stack's start-up command file: its name and its SLIP statements.
#pragma once

#include <string>
#include <string_view>

#include "cfgpages/common/files/config_file.h"

namespace cfgpages {

inline constexpr std::string_view SETUP_DESCRIPTION = "Network Interface Parameters";
inline constexpr std::string_view START_SLIP_LINES = "start slip\nslipwait\n";
inline constexpr std::string_view REM = "REM ";

struct SlipInterface {
    bool enabled = false;
    std::string ip_address;
    std::string destination;
};

// A line as the readers see it: normalised, in lower case, and with a leading "rem" taken off.
struct Statement {
    explicit Statement(std::string_view line);

    bool startsSlip() const { return !disabled && text.starts_with("start slip"); }
    bool configuresSlip() const { return text.starts_with("ifconfig sl ") || text.starts_with("ifconfig sl0 "); }

    std::string text;
    bool disabled = false;
};

SaveTarget setupTarget(std::string_view binDirectory);

// Takes what the statement says about SLIP, if anything. A disabled statement still supplies its addresses.
void readSlipStatement(Owner& owner, const Statement& statement, SlipInterface& slip);

// The "ifconfig sl0" line, commented out while SLIP is disabled.
std::string slipAddressLine(const SlipInterface& slip);

}  // namespace cfgpages
