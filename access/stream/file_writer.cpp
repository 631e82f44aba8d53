#include "access/stream/file_writer.h"

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/core/launcher.h"
#include "access/core/request.h"
#include "access/core/suffix.h"
#include "access/core/temp_file.h"
#include "access/stream/output_file.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"

namespace www {
namespace {

constexpr std::string_view VIEWER_STARTER = "hollmark.exe";
constexpr std::string_view DEFAULT_EDITOR = "scrivel";

// Asks for names until `use` succeeds with one; false when the user gives up.
bool askForFile(const HTRequest& request, const std::function<bool(const std::string&)>& use) {
    std::string address = HTAnchor_address(request.anchor);
    std::string title = address.empty() ? "" : kernel::format("Filename to store %.30s ", address);
    std::string path = HTParse(address, "", PARSE_PATH);
    std::string suggestion = path.substr(path.find_last_of("/:\\") + 1);

    while (!userHalt) {
        auto name = frontEnd().FileDialog(title, suggestion);
        if (!name) break;
        // The dialog takes an existing name without a question; a device is written, not replaced.
        if (auto info = kernel::fileInfo(*name);
            info && info->isRegular && !HTConfirm(kernel::format(messageText(MSG_REPLACE_FILE), *name))) {
            suggestion = *name;
            continue;
        }
        if (use(*name)) return true;
        if (!HTConfirm(kernel::format(messageText(MSG_CANNOT_OPEN_FILE), *name))) break;
        suggestion.clear();
    }
    return false;
}

// Unless the whole command is a file, only its program's name counts: directory and options are dropped.
std::optional<std::string> findViewer(std::string_view command) {
    if (kernel::fileExists(command)) return HTFindProgram(command);
    std::string name = kernel::fileName(command);
    return HTFindProgram(kernel::extensionOf(name).empty() ? name.substr(0, name.find(' ')) : name);
}

// From then on the file belongs to the starter, which deletes it when the viewer ends.
bool startViewer(const std::string& program, const std::string& file) {
    if (!kernel::Process::start(VIEWER_STARTER, {program, file, "#", file})) return false;
    kernel::keepAtExit(file);
    return true;
}

void offerCopyInstead(const HTRequest& request, std::string_view viewer, OutputFile& file) {
    if (HTConfirm(kernel::format(messageText(MSG_VIEWER_NOT_FOUND), viewer))) {
        askForFile(request, [&](const std::string& name) {
            return static_cast<bool>(
                kernel::copyFile(file.path(), name, kernel::IfExists::Replace, kernel::Permissions::OfNewFile));
        });
    }
    file.discard();
}

StreamPtr cancelLoad(HTRequest& request, MessageId reason) {
    userHalt = true;
    request.messageId = reason;
    return HTBlackHole();
}

class BlackHole final : public HTStream {
public:
    std::string_view className() const override { return "BlackHole"; }
    void free() override {}
    void abort() override {}
    void write(std::string_view) override {}
};

class FileWriter final : public HTStream {
public:
    FileWriter(HTRequest& request, kernel::File file, std::optional<std::string> viewer, std::string target = {},
               std::string backup = {})
        : request_(request), file_(std::move(file), std::move(target), std::move(backup)), viewer_(std::move(viewer)) {}

    std::string_view className() const override { return "FileWriter"; }
    void write(std::string_view data) override { file_.write(data); }
    void sourceFailed(int messageId) override { request_.failWith(messageId); }

    void free() override {
        if (!file_.close()) request_.failWith(MSG_WRITE_ERROR);
        if (userHalt) request_.failWith(MSG_USER_HALT);
        if (request_.messageId != MSG_NONE) return file_.discard();
        if (!viewer_) {
            if (!file_.commit()) request_.failWith(MSG_WRITE_ERROR);
            return;
        }

        auto program = findViewer(*viewer_);
        if (program) HTProgress(kernel::format("%s %s ", *viewer_, file_.path()));
        if (!program || !startViewer(*program, file_.path())) offerCopyInstead(request_, *viewer_, file_);
    }

    // A user's device keeps what came; a draft goes, and with it nothing of the old file is lost.
    void abort() override {
        if (viewer_ || file_.isDraft()) return file_.discard();
        file_.close();
    }

private:
    HTRequest& request_;
    OutputFile file_;
    std::optional<std::string> viewer_;
};

// Like a page, a source is worth showing even when it is cut off.
class SourceWriter final : public HTStream {
public:
    SourceWriter(HTRequest& request, kernel::File file) : request_(request), file_(std::move(file)) {}

    std::string_view className() const override { return "www/source"; }
    void write(std::string_view data) override { file_.write(data); }
    void abort() override { file_.discard(); }

    void free() override {
        if (!file_.close()) {
            request_.failWith(MSG_WRITE_ERROR);
            return file_.discard();
        }
        std::string editor = frontEnd().sourceEditor();
        if (editor.empty()) editor = DEFAULT_EDITOR;
        auto program = findViewer(editor);
        if (!program || !startViewer(*program, file_.path())) offerCopyInstead(request_, editor, file_);
    }

private:
    HTRequest& request_;
    OutputFile file_;
};

StreamPtr failWithoutFile(HTRequest& request, kernel::Error error, MessageId whenNoNameIsFree) {
    HTTempFileFailed(request, error, whenNoNameIsFree);
    return nullptr;
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr SaveAndExecute(HTRequest& request, std::string_view viewer, Atom input, Atom, StreamPtr) {
    auto file = HTTempFileName(HTFileSuffix(input));
    if (!file) return failWithoutFile(request, file.error(), MSG_NO_FILE_NAME);
    return std::make_shared<FileWriter>(request, std::move(*file), std::string(viewer));
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr SaveLocally(HTRequest& request, std::string_view, Atom, Atom, StreamPtr) {
    if (request.outputFormat != WWW_SAVE && !HTConfirm(messageText(MSG_NO_VIEWER_REGISTERED))) {
        return cancelLoad(request, MSG_NO_VIEWER_NOT_SAVED);
    }
    StreamPtr writer;
    askForFile(request, [&](const std::string& name) {
        writer = HTFWriter_replacing(request, name, {});
        return writer != nullptr;
    });
    return writer ? writer : cancelLoad(request, MSG_SAVE_CANCELED);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr HTViewSrc(HTRequest& request, std::string_view, Atom, Atom, StreamPtr) {
    auto file = HTTempFileName(".htm");
    if (!file) return failWithoutFile(request, file.error(), MSG_NO_TEMPORARY_NAME);
    return std::make_shared<SourceWriter>(request, std::move(*file));
}

StreamPtr HTFWriter_new(HTRequest& request, kernel::File file, std::string replaces, std::string backup) {
    return std::make_shared<FileWriter>(request, std::move(file), std::nullopt, std::move(replaces), std::move(backup));
}

StreamPtr HTFWriter_replacing(HTRequest& request, const std::string& name, std::string backup) {
    auto file = OutputFile::draftFor(name);
    if (!file) return nullptr;
    if (file->path() == name) return HTFWriter_new(request, std::move(*file));
    return HTFWriter_new(request, std::move(*file), name, std::move(backup));
}

StreamPtr HTBlackHole() {
    static const StreamPtr HOLE = std::make_shared<BlackHole>();
    return HOLE;
}

}  // namespace www
