// Reading configuration files, and replacing them with numbered backups. The old file stays in place until the new
// one is complete, so no failure or refusal loses it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cfgpages/common/files/item_lines.h"
#include "cfgpages/common/files/lines.h"
#include "cfgpages/common/files/owner.h"
#include "platform/kernel/path.h"
#include "platform/kernel/result.h"

namespace cfgpages {

using kernel::joinPath;

// The file's text with LF line ends; nothing when it cannot be read. The user is not told.
std::optional<std::string> open_read(std::string_view description, std::string_view path);

// Hands over every line, normalised, and gives the file's text as open_read does; nothing when it cannot be read.
std::optional<std::string> readLines(std::string_view description, std::string_view path,
                                     const std::function<void(const std::string& line)>& take,
                                     std::size_t maxLength = MAX_LINE_LENGTH);

// Where the DOS kit, when it is installed, keeps its copy of a file.
enum class KitFolder { None, Bin, Etc };

struct SaveTarget {
    std::string_view description;          // names the data in boxes
    std::string_view readBackDescription;  // names the old content in the trace, when it differs
    std::string path;
    std::string backupPattern;  // DIR\NAME.BK*, or empty for no backup
    KitFolder kitFolder = KitFolder::None;
    bool secret = false;  // the file, its backups and its copies are for their owner alone
    bool traceSteps = false;
};

// Cancelled stops the files that would follow; NotSaved skips only this one.
enum class SaveResult { Saved = 0, NotSaved = -1, Cancelled = -2 };

// A file that may be replaced, or the user's decision not to. Dropping it changes nothing.
class OutputFile {
public:
    OutputFile(Owner& owner, SaveTarget target) : owner_(&owner), target_(std::move(target)) {}
    explicit OutputFile(SaveResult refusal) : status_(refusal) {}

    explicit operator bool() const { return status_ == SaveResult::Saved; }
    SaveResult status() const { return status_; }
    const std::string& path() const { return target_.path; }

    std::string oldText() const;
    // The file as it is now, with its own line ends.
    std::string currentText() const;
    // `text` has LF line ends; the file gets CR LF instead when most of the old file's lines had them.
    SaveResult replaceWith(std::string_view text);
    // The file gets `content` as it is.
    SaveResult replaceExactly(std::string_view content);

private:
    Owner* owner_ = nullptr;
    SaveTarget target_;
    SaveResult status_ = SaveResult::Saved;
};

// The next of NAME.BK1 to NAME.BK9. When the last is taken, all move down by one and the oldest is lost.
std::string get_backup_file_name(std::string_view pattern);

// Copies the file to its next backup. False when the user gave up on a file that cannot be replaced.
bool backup(Owner& owner, const SaveTarget& target);

// Both ask the user until the file can be written or is given up; `open_write2` makes no backup.
OutputFile open_write(Owner& owner, const SaveTarget& target);
OutputFile open_write2(Owner& owner, const SaveTarget& target);

// Writes the file, and waits for the user to make room while the disk is full.
kernel::Status mywrite(Owner& hwndWriteWindow, const SaveTarget& target, std::string_view text);

SaveResult saveFile(Owner& owner, const SaveTarget& target, std::string_view text);
SaveResult rewriteFile(Owner& owner, const SaveTarget& target,
                       const std::function<std::string(std::string_view oldText)>& rewrite);
// Gives `rewrite` the file as it is now, line ends and all, and writes what it returns as it is.
SaveResult rewriteExactly(Owner& owner, const SaveTarget& target,
                          const std::function<std::string(std::string_view currentText)>& rewrite);
// Applies the changes to the file as it is now, asking the user where the file changed an item too. A file that is
// missing or empty gets `whole` instead, which has LF line ends.
SaveResult writeItemChanges(Owner& owner, const SaveTarget& target, std::string_view whole, const KeyOfLine& keyOf,
                            const ItemLines& asRead, std::span<const ItemChange> changes,
                            const DropRepeat& dropRepeat = {});
SaveResult eraseFile(const SaveTarget& target);

// Asks the user whether an entry that was changed both here and in the file keeps the version entered here.
KeepMine askWhichToKeep(Owner& owner, const SaveTarget& target);
void copyToDosKit(const SaveTarget& target);

}  // namespace cfgpages
