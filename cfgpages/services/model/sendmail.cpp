#include "cfgpages/services/model/sendmail.h"

#include <span>
#include <utility>

#include "cfgpages/common/files/system_info.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view COMMENT = "# ";
constexpr std::string_view DOMAIN_DESCRIPTION = "Save Sendmail Domain Information";

constexpr const char* UNEXPECTED_FORMAT_TEXT =
    "Kelm Installation could not configure the required parameters in the \"%s\\ETC\\SENDMAIL.CF\" file because the "
    "file was in an unexpected format.  You will have to manually configure the SENDMAIL daemon.";

// A line that the file should hold once. An empty `wanted` means that it should hold none.
struct Setting {
    std::string_view prefix;
    std::string wanted;
    bool present = false;
};

SaveTarget sendmailTarget(std::string_view description, std::string_view etcDirectory, KitFolder kitFolder) {
    return {.description = description,
            .path = joinPath(etcDirectory, "SENDMAIL.CF"),
            .backupPattern = joinPath(etcDirectory, "SENDMAIL.BK*"),
            .kitFolder = kitFolder};
}

std::string commentedOut(std::string_view line) {
    return std::string(COMMENT).append(line);
}

Setting* settingOn(std::string_view line, std::span<Setting> settings) {
    for (Setting& setting : settings) {
        if (line.starts_with(setting.prefix)) return &setting;
    }
    return nullptr;
}

std::string missingLines(std::span<const Setting> settings) {
    std::string lines;
    for (const Setting& setting : settings) {
        if (!setting.present) lines += setting.wanted;
    }
    return lines;
}

std::string updateDirectoryLine(const std::string& line, Setting& setting) {
    const bool first = !std::exchange(setting.present, true);
    if (line == setting.wanted) return line;
    return first ? commentedOut(line) + setting.wanted : commentedOut(line);
}

// The mail application and the gateway install mailers of their own.
std::string updateMailerLine(const std::string& line, Setting& mailer) {
    const std::string lower = kernel::toLower(line);
    if (!contains(lower, "gwmailer.exe") && !contains(lower, "umailer.exe")) return updateDirectoryLine(line, mailer);
    mailer.present = true;
    return line;
}

std::string updateDirectories(std::string_view oldText, const std::string& etc, Setting& mailer) {
    Setting options[] = {{"OH", kernel::format("OH%s\\sendmail.hf\n", etc)},
                         {"OQ", kernel::format("OQ%s\\mqueue\n", etc)},
                         {"OA", kernel::format("OA%s\\aliases\n", etc)},
                         {"OS", kernel::format("OS%s\\sendmail.st\n", etc)}};
    std::string text;
    for (const std::string& line : terminatedLines(oldText)) {
        if (Setting* option = settingOn(line, options)) {
            text += updateDirectoryLine(line, *option);
        } else {
            text += line.starts_with(mailer.prefix) ? updateMailerLine(line, mailer) : line;
        }
    }
    return mailer.present ? missingLines(options) + text : text;
}

std::string updateNameLine(const std::string& line, Setting& setting) {
    if (std::exchange(setting.present, true) || setting.wanted.empty()) return commentedOut(line);
    const std::string trimmed = std::string(kernel::trimRight(line)) + '\n';
    return trimmed == setting.wanted ? trimmed : commentedOut(trimmed) + setting.wanted;
}

std::string updateNames(std::string_view oldText, const services_data& services) {
    const std::string host = services.hostName.value.empty() ? "YOUR-HOST-NAME" : services.hostName.value;
    const std::string& domain = services.domain.value;
    Setting names[] = {{"Dw", kernel::format("Dw%s\n", host)},
                       {"Cw", kernel::format("Cw%s\n", host)},
                       {"DD", domain.empty() ? "" : kernel::format("DD%s\n", domain)}};
    std::string text;
    for (const std::string& line : terminatedLines(oldText)) {
        Setting* name = settingOn(line, names);
        text += name ? updateNameLine(line, *name) : line;
    }
    return missingLines(names) + text;
}

// Such a file belongs to the mail application, which keeps the names itself.
bool managedByMailApplication(std::string_view text) {
    return std::ranges::any_of(terminatedLines(text), [](const std::string& line) {
        return line.starts_with("DZ") && line.ends_with("um\n");
    });
}

}  // namespace

void inst_update_sendmail_cf(Owner& owner, std::string_view etcDirectory) {
    const std::string etc = kernel::toLower(etcDirectory);
    Setting mailer{"Mlocal,", kernel::format("Mlocal, P=%s\\mail.exe, F=lsDFP,  S=10, R=20, A=%s\\mail $u\n",
                                             kernel::toLower(systemInfo.bin_directory), etc)};
    const SaveResult result = rewriteFile(owner, sendmailTarget("Installation Tool", etcDirectory, KitFolder::None),
                                          [&](std::string_view old) { return updateDirectories(old, etc, mailer); });
    if (result != SaveResult::Saved || mailer.present) return;
    owner.show({kernel::format(UNEXPECTED_FORMAT_TEXT, systemInfo.base_directory), "TCP/IP Installation Tool",
                Buttons::Ok, Icon::Error});
}

SaveResult write_sendmail_cf_file(Owner& owner, std::string_view etcDirectory, const services_data& services) {
    const SaveTarget target = sendmailTarget(DOMAIN_DESCRIPTION, etcDirectory, KitFolder::Etc);
    if (managedByMailApplication(open_read(DOMAIN_DESCRIPTION, target.path).value_or(""))) {
        copyToDosKit(target);
        return SaveResult::Saved;
    }
    return rewriteFile(owner, target, [&](std::string_view old) { return updateNames(old, services); });
}

}  // namespace cfgpages::services
