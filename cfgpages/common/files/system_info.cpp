#include "cfgpages/common/files/system_info.h"

#include <algorithm>
#include <cstdlib>

#include "cfgpages/common/files/trace.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"

namespace cfgpages {
namespace {

using kernel::Error;

constexpr int ASIAN_COUNTRIES[] = {81, 82, 86, 88, 99};
constexpr const char* ADAPTER_NAMES[] = {"MONOCHROME", "CGA", "EGA", "VGA"};

constexpr int EXIT_STACK_MISSING = 1;
constexpr int EXIT_SEARCH_FAILED = 2;

// Only a file of exactly this name counts: the host's own `telnet` says nothing about where the stack is.
kernel::Result<std::string> findOnSearchPath(std::string_view fileName) {
    Error failure = Error::FileNotFound;
    for (const std::string& directory : kernel::searchDirectories()) {
        const std::string path = kernel::joinPath(directory, fileName);
        const auto info = kernel::fileInfo(path);
        if (info && !info->isDirectory) return path;
        const bool absent = info || info.failedWith(Error::FileNotFound) || info.failedWith(Error::PathNotFound);
        if (!absent && kernel::hasDrive(directory)) failure = info.error();
    }
    return failure;
}

void queryMachine() {
    const int adapter = kernel::adapterType();
    systemInfo.AdapterType = adapter;
    systemInfo.DisplayType = kernel::displayType();
    const char* const* name = kernel::entryAt(ADAPTER_NAMES, adapter);
    tracef("VioGetConfig Return Code:  %d\n", 0);
    tracef("Adapter Type:  %s (%d)\n", name ? *name : "OTHER", adapter);
    tracef("Display Type:  %s (%d)\n", systemInfo.hasHighResolutionDisplay() ? "HIGH RESOLUTION" : "STANDARD",
           systemInfo.DisplayType);

    if (std::ranges::count(ASIAN_COUNTRIES, kernel::countryCode()) != 0) {
        systemInfo.AdapterType = ADAPTER_ASIAN;
        tracef("Adapter Type:  ASIAN (%d)\n", ADAPTER_ASIAN);
    }
    systemInfo.chBootDrive = kernel::BOOT_DRIVE;
    tracef("Boot Drive = %c \n", systemInfo.chBootDrive);
}

[[noreturn]] void endWithoutStack(Owner& desktop, std::string_view landmark, Error error) {
    const bool missing = error == Error::FileNotFound;
    tracef(missing ? "Could not find %s" : "Could not find %s.  Error = %d \n", landmark, error);
    desktop.show(
        {kernel::format("Unable to locate the <tcpip>/bin directory.  QUENDRAL will end.  (Error Type %d)", error),
         "TCPIP SETUP"});
    std::exit(missing ? EXIT_STACK_MISSING : EXIT_SEARCH_FAILED);
}

void locateStack(Owner& desktop, std::string_view landmark) {
    trace("FINDING TCPIP DIRECTORIES \n");
    const auto path = findOnSearchPath(landmark);
    if (!path) endWithoutStack(desktop, landmark, path.error());
    systemInfo.bin_directory = kernel::directoryOf(*path);
    systemInfo.base_directory = kernel::directoryOf(systemInfo.bin_directory);
    tracef("Found %s\n", landmark);
    tracef("TCP/IP Bin directory = %s\n", systemInfo.bin_directory);
    tracef("TCP/IP Base directory = %s\n", systemInfo.base_directory);
}

}  // namespace

bool SystemInfo::hasStandardAdapter() const {
    return AdapterType >= kernel::ADAPTER_CGA && AdapterType <= kernel::ADAPTER_VGA;
}

bool SystemInfo::hasHighResolutionDisplay() const {
    return DisplayType == kernel::DISPLAY_HIGH_RESOLUTION;
}

void gatherSystemInfo(Owner& desktop, std::string_view libraryName, std::string_view landmark) {
    tracef("\n********** %s GET_GENERAL_INFO **********\n", libraryName);
    systemInfo = {};
    queryMachine();
    systemInfo.etc_directory = kernel::getEnvironment("ETC").value_or("");
    tracef("ETC PATH = %s \n", systemInfo.etc_directory);

    locateStack(desktop, landmark);
    if (systemInfo.etc_directory.empty()) systemInfo.etc_directory = kernel::joinPath(systemInfo.base_directory, "ETC");

    if (const auto driver = findKit("vdostcp.vdd")) {
        systemInfo.dosbox_installed = true;
        systemInfo.dosbox_directory = kernel::joinPath(kernel::directoryOf(kernel::directoryOf(*driver)), "dos");
    }
}

std::optional<std::string> findKit(std::string_view fileName) {
    const auto path = findOnSearchPath(fileName);
    tracef(path ? "Found %s at %s\n" : "Could not find %s\n", fileName, path.valueOr(""));
    return path ? std::optional(*path) : std::nullopt;
}

}  // namespace cfgpages
