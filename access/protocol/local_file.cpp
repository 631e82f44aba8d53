#include "access/protocol/local_file.h"

#include "access/core/address.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/protocol/copy.h"
#include "access/protocol/load.h"
#include "access/protocol/page.h"
#include "access/protocol/tcp.h"
#include "access/stream/file_writer.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr int STATUS_FORBIDDEN = 403;
constexpr std::string_view REMOTE_ROOT = "/Net/";
constexpr std::string_view SCRATCH_ROOT = "/tmp";
constexpr std::string_view CACHE_ROOT = "/tmp/Web_Cache_";

std::string pathOf(std::string_view address) {
    return HTParse(address, "", PARSE_PATH | PARSE_PUNCTUATION);
}

// As in "/c:/dir".
bool namesDrive(std::string_view path) {
    return path.starts_with('/') && kernel::hasDrive(path.substr(1));
}

bool isThisMachine(std::string_view host) {
    return host.empty() || HTStrCaseCmp(host, "localhost") == 0 || HTStrCaseCmp(host, HTHostName()) == 0;
}

std::string mirrorName(std::string_view root, std::string_view address, std::string_view path) {
    return kernel::format("%s/WWW/%s/%s%s", root, HTParse(address, "", PARSE_ACCESS), HTParse(address, "", PARSE_HOST),
                          path);
}

int loadByFtp(HTRequest& request) {
    // Only a proxy that is itself a file address leads here, and it would again.
    if (request.flags.viaProxy) return HT_FAILED;
    std::string address = HTAnchor_rawAddress(request.anchor);
    std::string_view rest = address;
    skipPrefix(rest, "file:");
    return HTLoad(request, "ftp:" + std::string(rest));
}

}  // namespace

std::string HTLocalName(std::string_view address) {
    std::string path = pathOf(address);
    if (namesDrive(path)) path.erase(0, 1);
    path = HTUnEscape(path);
    // An escaped NUL ends the name, as it would for the file system.
    path.erase(std::min(path.find('\0'), path.size()));

    if (HTParse(address, "file:", PARSE_ACCESS) != "file") return mirrorName(SCRATCH_ROOT, address, path);
    std::string host = HTParse(address, "", PARSE_HOST);
    return isThisMachine(host) ? path : kernel::format("%s%s%s", REMOTE_ROOT, host, path);
}

std::string HTCacheFileName(std::string_view address) {
    return mirrorName(CACHE_ROOT, address, pathOf(address));
}

std::string WWW_nameOfFile(std::string_view path) {
    if (skipPrefix(path, REMOTE_ROOT)) return kernel::format("file://%s", path);
    return kernel::format("file://%s%s", HTHostName(), path);
}

int HTLoadFile(HTRequest& request) {
    if (!request.anchor) return HT_NO_ANCHOR;
    std::string name = HTLocalName(request.physical);
    if (kernel::directoryExists(name)) {
        request.messageId = MSG_NO_DIRECTORY_BROWSING;
        return HTML_abortOutput(request, STATUS_FORBIDDEN);
    }
    auto file = kernel::File::open(name, kernel::OpenMode::Read);
    if (!file) return loadByFtp(request);

    if (HTEditable(name)) {
        HTAnchorLock lock;
        HTList_addObject(HTAnchor_methods(lock, *request.anchor), std::string(HTMethod_name(HTMethod::Put)));
    }
    HTParseFile(HTFileFormat(pathOf(request.physical), &request.encoding, &request.language), *file, request);
    return HT_LOADED;
}

StreamPtr HTFileSaveStream(HTRequest& request) {
    std::string name = HTLocalName(HTAnchor_rawAddress(request.anchor));
    std::string backup = std::string(name).insert(name.rfind('/') + 1, ",");
    return HTFWriter_replacing(request, name, std::move(backup));
}

void HTFile_writeDirEntry(HTStructured& target, std::string_view directory, std::string_view name) {
    putLink(target, std::string(directory) + HTEscape(name, EscapeMask::KeepPlus), name);
}

void HTFile_writeDirTitles(HTStructured& target, const HTAnchor* anchor) {
    std::string path = pathOf(HTAnchor_address(anchor));
    putElement(target, Element::TITLE, HTUnEscape(path) + " directory");
    putElement(target, Element::H1, HTUnEscape(path));

    std::vector<std::string> components = kernel::splitWords(path, kernel::PATH_SEPARATORS);
    if (components.size() <= (namesDrive(path) ? 1U : 0U)) return;
    std::string up = kernel::isSeparator(path.back()) ? ".." : components.back() + "/..";
    components.pop_back();
    putLink(target, up, "Up to " + (components.empty() ? "/   (root)" : HTUnEscape(components.back())));
}

}  // namespace www
