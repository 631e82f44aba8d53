#include "install/pellstow/startup_file.h"

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace install {
namespace {

using kernel::IfExists;
using kernel::print;

std::string onBootDrive(std::string_view name) {
    return kernel::format("%c:\\%s", kernel::BOOT_DRIVE, name);
}

bool isRemark(std::string_view line) {
    const auto words = kernel::splitWords(kernel::trimLeft(line, " \t@"));
    return !words.empty() && kernel::equalsIgnoreCase(words.front(), "REM");
}

std::string withoutCalls(std::string_view text) {
    auto lines = kernel::split(text, '\n');
    for (auto& line : lines) {
        if (mentionsTcpStart(line) && !isRemark(line)) line.insert(0, "REM ");
    }
    return kernel::join(lines, "\n");
}

bool swapIn(const std::string& draft, const std::string& startup) {
    const std::string backup = onBootDrive("STARTUP.BAK");
    if (auto removed = kernel::removeFile(backup); !removed && !removed.failedWith(kernel::Error::FileNotFound)) {
        print("Couldn't remove old backup of STARTUP.CMD.\nDosDelete(%s) failed, rc = %d.\n", backup, removed.error());
        return false;
    }
    if (auto copied = kernel::copyFile(startup, backup, IfExists::Fail); !copied) {
        print("Couldn't backup original STARTUP.CMD.\nDosMove(%s, %s) failed, rc = %d.\n", startup, backup,
              copied.error());
        return false;
    }
    if (auto moved = kernel::moveFile(draft, startup, IfExists::Replace); !moved) {
        print(
            "Couldn't move temporary file into STARTUP.CMD.  STARTUP.CMD\nmay be corrupted.  DosMove(%s, %s) rc = %d\n",
            draft, startup, moved.error());
        return false;
    }
    return true;
}

}  // namespace

bool mentionsTcpStart(std::string_view text) {
    return kernel::contains(text, "TCPSTART.CMD") || kernel::contains(text, "tcpstart.cmd");
}

bool removeTcpStartCalls() {
    const std::string startup = onBootDrive("STARTUP.CMD");
    const auto original = kernel::readFile(startup);
    if (original.failedWith(kernel::Error::FileNotFound)) {
        print("STARUP.CMD doesn't exist and, therefore, doesn't need to be updated.\n");
        return true;
    }
    if (!original) {
        print("Couldn't read %s, rc = %d.\n", startup, original.error());
        return false;
    }
    const std::string edited = withoutCalls(*original);
    if (edited == *original) return true;

    const std::string draft = onBootDrive("S_T_A_RT");
    if (!kernel::replaceFile(draft, edited)) {
        print("Couldn't create temporary file (%s).  STARTUP.CMD not updated.\n", draft);
        return false;
    }
    print("Updating (%s) to remove call to TCPSTART.CMD.\n", startup);
    if (swapIn(draft, startup)) return true;
    (void)kernel::removeFile(draft);
    return false;
}

}  // namespace install
