#include "cfgpages/common/files/config_file.h"

#include <algorithm>

#include "cfgpages/common/files/item_lines.h"
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "platform/kernel/file.h"

namespace cfgpages {
namespace {

using kernel::Error;
using kernel::Status;

constexpr const char* SAVE_CAPTION = "Save Configuration Data";

constexpr const char* READ_ONLY_QUESTION =
    "%s\n\n\"%s\"\n\nis either marked as read only or is being accessed by another process.  If another process has "
    "opened this file, make sure that the process has completed before you retry.   Otherwise, use the FILE MANAGER "
    "(found in the MAIN Group of the Desktop Manager) to disable the file's \"Property\" of READ ONLY.\n\n"
    "Do you want to retry?";

constexpr const char* NO_PATH_QUESTION =
    "The setup file:\n\n\"%s\"\n\ncould not be created.  It is recommended that you return to the Configuration Menu "
    "and make sure that the base directory you entered is the TCP/IP base directory.\n\n"
    "If you want to retry select YES;\n\n If you want to continue without saving the setup data select NO;\n\n"
    "To return to the Configuration menu select CANCEL.";

constexpr const char* OPEN_ERROR_QUESTION =
    "The setup file:\n\n\"%s\"\n\ncouldn't be opened at this time for writing.  "
    "The open returned an error value of %d.\n\nDo you want to retry?";

constexpr const char* DISK_FULL_TEXT =
    "Error while writing file. No space is available.  You must jump to another session and clear some disk space in "
    "order to continue.  When space is available, select OK to continue.";

constexpr const char* BOTH_CHANGED_QUESTION =
    "Since the configuration was read, another program changed the file:\n\n\"%s\"\n\n"
    "The file now has:\n\n%s\n\nYou changed the same entry to:\n\n%s\n\n"
    "Do you want to keep your change?  If you select NO, the file keeps its own.";

constexpr const char* ENTRY_GONE = "(no such entry)";

constexpr char FIRST_BACKUP = '1';
constexpr char LAST_BACKUP = '9';

template <typename... Values>
void traceStep(const SaveTarget& target, const char* pattern, const Values&... values) {
    if (target.traceSteps) tracef(pattern, values...);
}

bool isDenied(const Status& status) {
    return status.failedWith(Error::AccessDenied) || status.failedWith(Error::SharingViolation);
}

Box readOnlyQuestion(const char* heading, const std::string& path) {
    return {kernel::format(READ_ONLY_QUESTION, heading, path), SAVE_CAPTION, Buttons::YesNo, Icon::Error};
}

Box openQuestion(const std::string& path, Error error) {
    if (error == Error::PathNotFound || error == Error::InvalidName || error == Error::InvalidDrive) {
        return {kernel::format(NO_PATH_QUESTION, path), SAVE_CAPTION, Buttons::YesNoCancel, Icon::Error};
    }
    if (isDenied(error)) return readOnlyQuestion("The setup file:", path);
    return {kernel::format(OPEN_ERROR_QUESTION, path, error), SAVE_CAPTION, Buttons::YesNo, Icon::Error};
}

void reportNotSaved(Owner& owner, const SaveTarget& target) {
    owner.show({kernel::format("The %s were not saved.", target.description), SAVE_CAPTION});
}

SaveResult retryUntilDecided(Owner& owner, const SaveTarget& target, const std::function<Status()>& attempt) {
    for (Status status = attempt(); !status; status = attempt()) {
        traceStep(target, "Errno from sopen = %d.\n", status.error());
        const Answer answer = owner.show(openQuestion(target.path, status.error()));
        if (answer == Answer::Cancel) return SaveResult::Cancelled;
        if (answer == Answer::Yes) continue;
        reportNotSaved(owner, target);
        return SaveResult::NotSaved;
    }
    return SaveResult::Saved;
}

// A file that cannot be read may not be replaced either: its lines would be lost unseen.
Status checkOldFile(const std::string& path) {
    const auto info = kernel::fileInfo(path);
    if (!info) return {};
    if (info->isReadOnly || !info->isRegular) return Error::AccessDenied;
    const auto file = kernel::File::open(path, kernel::OpenMode::Read);
    return file ? Status() : file.error();
}

Status checkReplaceable(const SaveTarget& target) {
    if (const Status old = checkOldFile(target.path); !old) return old;
    const std::string directory = kernel::directoryOf(target.path);
    if (!kernel::directoryExists(directory)) return Error::PathNotFound;
    const auto probe = kernel::File::createTemporary(directory, "SAVE", ".TMP");
    // A full disk is for mywrite to report.
    if (!probe) return probe.error() == Error::DiskFull ? Status() : probe.error();
    traceStep(target, "File handle from sopen for data file = %d.\n", probe->handle().get());
    return kernel::removeFile(probe->path());
}

Status writeWhole(const std::string& path, std::string_view content, bool secret) {
    if (secret) (void)kernel::setOwnerOnly(path);
    return kernel::replaceFile(path, content, secret);
}

Status copyWhole(const std::string& from, const std::string& to, bool secret) {
    const auto content = kernel::readFile(from);
    return content ? writeWhole(to, *content, secret) : content.error();
}

// Repeats a step for as long as it is denied and the user wants to; false when the user gave up.
bool retryWhileDenied(Owner& owner, const Box& question, const std::function<Status()>& step) {
    while (isDenied(step())) {
        if (!owner.confirms(question)) return false;
    }
    return true;
}

Status removeBackup(const SaveTarget& target, const std::string& backupName) {
    const Status status = kernel::removeFile(backupName);
    if (status) traceStep(target, "No error from removing backup file.\n");
    if (!status) traceStep(target, "Errno from removing backup file = %d.\n", status.error());
    return status;
}

Status makeBackup(const SaveTarget& target, const std::string& backupName) {
    Status status = checkOldFile(target.path);
    if (status) status = copyWhole(target.path, backupName, target.secret);
    if (status) traceStep(target, "No error from renaming backup file.\n");
    if (!status) traceStep(target, "Errno from renaming backup file = %d.\n", status.error());
    return status;
}

// A file that is rewritten keeps the line ends it had, so that the lines the pages leave alone stay as they were; a
// new file, or one of LF lines, gets LF.
std::string withLineEndsOf(const std::string& path, std::string_view text) {
    const auto old = kernel::readFile(path);
    if (!old) return std::string(text);
    const std::string_view lineEnd = kernel::prevailingLineEnd(*old);
    return lineEnd == "\n" ? std::string(text) : kernel::replaceAll(text, "\n", lineEnd);
}

std::optional<std::string> dosKitPath(const SaveTarget& target) {
    if (!systemInfo.dosbox_installed || target.kitFolder == KitFolder::None) return std::nullopt;
    const std::string folder =
        joinPath(systemInfo.dosbox_directory, target.kitFolder == KitFolder::Bin ? "BIN" : "ETC");
    return joinPath(folder, kernel::fileName(target.path));
}

}  // namespace

std::optional<std::string> open_read(std::string_view description, std::string_view path) {
    const auto content = kernel::readFile(path);
    if (content) return kernel::replaceAll(*content, "\r\n", "\n");
    if (content.error() != Error::FileNotFound) tracef("%s: error %d in %s.\n", description, content.error(), path);
    return std::nullopt;
}

std::optional<std::string> readLines(std::string_view description, std::string_view path,
                                     const std::function<void(const std::string& line)>& take, std::size_t maxLength) {
    std::optional<std::string> text = open_read(description, path);
    if (!text) return text;
    tracef("Begin reading %s.\n", path);
    for (const std::string& line : linesWithEnds(*text, maxLength)) take(normalize_line(line));
    tracef("Done reading %s.\n", path);
    return text;
}

std::string OutputFile::oldText() const {
    const std::string_view description =
        target_.readBackDescription.empty() ? target_.description : target_.readBackDescription;
    return open_read(description, target_.path).value_or("");
}

std::string OutputFile::currentText() const {
    const std::string_view description =
        target_.readBackDescription.empty() ? target_.description : target_.readBackDescription;
    const auto content = kernel::readFile(target_.path);
    if (!content && content.error() != Error::FileNotFound) {
        tracef("%s: error %d in %s.\n", description, content.error(), target_.path);
    }
    return content ? *content : "";
}

SaveResult OutputFile::replaceWith(std::string_view text) {
    return replaceExactly(withLineEndsOf(target_.path, text));
}

SaveResult OutputFile::replaceExactly(std::string_view content) {
    tracef("Begin writing %s. \n", target_.path);
    const SaveResult result = retryUntilDecided(*owner_, target_, [&] { return mywrite(*owner_, target_, content); });
    if (result != SaveResult::Saved) return result;
    tracef("Done writing %s. \n", target_.path);
    copyToDosKit(target_);
    return result;
}

std::string get_backup_file_name(std::string_view pattern) {
    const std::string stem(pattern.substr(0, pattern.size() - 1));
    char next = FIRST_BACKUP;
    for (char number = FIRST_BACKUP; number <= LAST_BACKUP; ++number) {
        if (kernel::fileExists(stem + number)) next = static_cast<char>(number + 1);
    }
    if (next <= LAST_BACKUP) return stem + next;

    for (char number = FIRST_BACKUP; number < LAST_BACKUP; ++number) {
        (void)kernel::removeFile(stem + number);
        (void)kernel::moveFile(stem + static_cast<char>(number + 1), stem + number, kernel::IfExists::Fail);
    }
    return stem + LAST_BACKUP;
}

bool backup(Owner& owner, const SaveTarget& target) {
    const std::string name = get_backup_file_name(target.backupPattern);
    const bool nameIsFree =
        retryWhileDenied(owner, readOnlyQuestion("The backup file:", name), [&] { return removeBackup(target, name); });
    traceStep(target, nameIsFree ? "Rename it! \n" : "Don't rename it! \n");
    if (!nameIsFree) {
        owner.show({kernel::format("The %s will be saved without retaining a backup copy of the original data.",
                                   target.description),
                    SAVE_CAPTION});
        return true;
    }
    const Box question = readOnlyQuestion("The setup file:", target.path);
    if (retryWhileDenied(owner, question, [&] { return makeBackup(target, name); })) return true;
    reportNotSaved(owner, target);
    return false;
}

OutputFile open_write(Owner& owner, const SaveTarget& target) {
    const bool wantsBackup = !target.backupPattern.empty();
    traceStep(target, "OPEN_WRITE\n");
    traceStep(target, wantsBackup ? "Try it! \n" : "Don't Try it! \n");
    if (wantsBackup && !backup(owner, target)) return OutputFile(SaveResult::NotSaved);
    OutputFile file = open_write2(owner, target);
    traceStep(target, "END OPEN WRITE\n");
    return file;
}

OutputFile open_write2(Owner& owner, const SaveTarget& target) {
    const SaveResult result = retryUntilDecided(owner, target, [&] { return checkReplaceable(target); });
    return result == SaveResult::Saved ? OutputFile(owner, target) : OutputFile(result);
}

Status mywrite(Owner& hwndWriteWindow, const SaveTarget& target, std::string_view text) {
    while (true) {
        const Status status = writeWhole(target.path, text, target.secret);
        if (!status.failedWith(Error::DiskFull)) return status;
        hwndWriteWindow.show({DISK_FULL_TEXT, "Error", Buttons::Ok, Icon::Error});
    }
}

SaveResult saveFile(Owner& owner, const SaveTarget& target, std::string_view text) {
    OutputFile file = open_write(owner, target);
    return file ? file.replaceWith(text) : file.status();
}

SaveResult rewriteFile(Owner& owner, const SaveTarget& target,
                       const std::function<std::string(std::string_view oldText)>& rewrite) {
    OutputFile file = open_write(owner, target);
    return file ? file.replaceWith(rewrite(file.oldText())) : file.status();
}

SaveResult rewriteExactly(Owner& owner, const SaveTarget& target,
                          const std::function<std::string(std::string_view currentText)>& rewrite) {
    OutputFile file = open_write(owner, target);
    return file ? file.replaceExactly(rewrite(file.currentText())) : file.status();
}

SaveResult writeItemChanges(Owner& owner, const SaveTarget& target, std::string_view whole, const KeyOfLine& keyOf,
                            const ItemLines& asRead, std::span<const ItemChange> changes,
                            const DropRepeat& dropRepeat) {
    return rewriteExactly(owner, target, [&](std::string_view current) {
        if (current.empty()) return std::string(whole);
        return applyItemChanges(current, keyOf, asRead, changes, askWhichToKeep(owner, target), dropRepeat);
    });
}

SaveResult eraseFile(const SaveTarget& target) {
    if (!kernel::removeFile(target.path) && kernel::fileExists(target.path)) return SaveResult::NotSaved;
    if (const auto copy = dosKitPath(target)) (void)kernel::removeFile(*copy);
    return SaveResult::Saved;
}

KeepMine askWhichToKeep(Owner& owner, const SaveTarget& target) {
    return [&owner, path = target.path](const ItemChange& change, std::string_view lineInFile) {
        const std::string inFile = lineInFile.empty() ? ENTRY_GONE : std::string(lineInFile);
        const std::string mine = change.line ? *change.line : ENTRY_GONE;
        return owner.confirms(
            {kernel::format(BOTH_CHANGED_QUESTION, path, inFile, mine), SAVE_CAPTION, Buttons::YesNo, Icon::Question});
    };
}

void copyToDosKit(const SaveTarget& target) {
    const std::optional<std::string> copy = dosKitPath(target);
    if (!copy) return;
    const Status status = copyWhole(target.path, *copy, target.secret);
    if (!status) traceStep(target, "Copy failed rc = %d\n", status.error());
}

}  // namespace cfgpages
