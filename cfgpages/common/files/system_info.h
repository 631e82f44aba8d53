// Where the stack lives and what the machine offers, gathered whenever the host opens the notebook.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cfgpages/common/files/owner.h"

namespace cfgpages {

// Stands in for the adapter type in the Asian countries.
inline constexpr int ADAPTER_ASIAN = 81;

struct SystemInfo {
    int AdapterType = 0;
    int DisplayType = 0;
    char chBootDrive = 'C';

    std::string etc_directory;
    std::string bin_directory;
    std::string base_directory;

    bool dosbox_installed = false;
    std::string dosbox_directory;
    bool tavrow_installed = false;
    bool nfs_installed = false;
    bool seravin_installed = false;

    // CGA, EGA or VGA.
    bool hasStandardAdapter() const;
    bool hasHighResolutionDisplay() const;
};

inline SystemInfo systemInfo;

// The stack's program directory is the one on the search path that holds `landmark`. Without it there is nothing to
// configure: the user is told and the process ends.
void gatherSystemInfo(Owner& desktop, std::string_view libraryName, std::string_view landmark);

// The path of an optional kit's file on the search path.
std::optional<std::string> findKit(std::string_view fileName);

}  // namespace cfgpages
