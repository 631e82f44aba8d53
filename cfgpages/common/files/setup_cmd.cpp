#include "cfgpages/common/files/setup_cmd.h"

#include "cfgpages/common/files/ip_address.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace cfgpages {

Statement::Statement(std::string_view line) {
    const std::string lower = kernel::toLower(normalize_line(line));
    LineScanner scanner(lower);
    disabled = scanner.accept("rem");
    if (disabled) scanner.accept(" ");
    text = scanner.rest();
}

SaveTarget setupTarget(std::string_view binDirectory) {
    return {.description = SETUP_DESCRIPTION,
            .path = joinPath(binDirectory, "SETUP.CMD"),
            .backupPattern = joinPath(binDirectory, "SETUP.BK*"),
            .kitFolder = KitFolder::Bin};
}

void readSlipStatement(Owner& owner, const Statement& statement, SlipInterface& slip) {
    if (statement.startsSlip()) slip.enabled = true;
    if (!statement.configuresSlip()) return;
    if (!statement.disabled) slip.enabled = true;

    LineScanner scanner(statement.text);
    scanner.skip(std::string_view("ifconfig sl0").size());
    if (scanner.skipToDigit()) slip.ip_address = get_ip_address(owner, scanner, "IFCONFIG");
    if (scanner.skipToDigit()) slip.destination = get_ip_address(owner, scanner, "IFCONFIG");
}

std::string slipAddressLine(const SlipInterface& slip) {
    return std::string(slip.enabled ? "" : REM) +
           kernel::format("ifconfig sl0 %s %s\n", slip.ip_address, slip.destination);
}

}  // namespace cfgpages
