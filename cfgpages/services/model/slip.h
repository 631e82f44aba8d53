// The SLIP settings: the driver's SLIP.CFG, and the SLIP statements of SETUP.CMD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/common/files/setup_cmd.h"

namespace cfgpages::services {

inline constexpr std::size_t MAX_SLIP_WORD_LENGTH = 4;  // port, compression and MTU
inline constexpr std::size_t MAX_SLIP_SCRIPT_LENGTH = 259;
inline constexpr std::size_t MAX_SLIP_VALUE_LENGTH = 255;

struct slip_data : SlipInterface {
    std::string device;
    std::string compression;
    std::string mtu;
    std::string attachcmd;
    std::string attachparms;  // without its quotes

    // Tuning values that no page shows; they only survive a rewrite.
    bool fastqueue = false;
    bool nofastqueue = false;
    std::string queuesize;
    std::string fastqueuesize;
    std::string rtt;
    std::string rttvar;
    std::string rttmin;
    std::string sendpipe;
    std::string recvpipe;
    std::string ssthresh;

    // The lines of SLIP.CFG that hold parameters, and their keys in the order of the file, as it was read.
    ItemLines cfgLines;
    std::vector<std::string> cfgLineKeys;

    bool slip_cfg_changed = false;
    bool setup_cmd_changed = false;
};

void init_slip(slip_data& slip);

void read_slip_cfg_file(std::string_view etcDirectory, slip_data& slip);
// Writes the parameters that changed since `asRead`; every other line stays as it is.
SaveResult write_slip_cfg_file(Owner& owner, std::string_view etcDirectory, const slip_data& slip,
                               const slip_data& asRead);

// The writer replaces the SLIP statements that changed since `asRead` and keeps every other line as it is.
void read_setup_file(Owner& owner, std::string_view binDirectory, slip_data& slip);
SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, const slip_data& slip,
                            const slip_data& asRead);

// The closing check: true when the user wants to go back and double the backslashes of the script path.
bool check_slip(Owner& owner, const slip_data& slip);

}  // namespace cfgpages::services
