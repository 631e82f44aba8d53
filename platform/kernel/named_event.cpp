#include "platform/kernel/named_event.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

// An event is an empty file with byte locks on it, which the host drops when their holder ends.
namespace kernel {
namespace {

constexpr std::string_view EVENT_DIRECTORY = "C:\\.events";

enum LockedByte { OWNED, POSTED };

Result<Handle> openEventFile(std::string_view name, int flags) {
    std::string file = toUpper(name);
    for (char& c : file) c = isAlnum(c) ? c : '_';
    auto host = hostPath(joinPath(EVENT_DIRECTORY, file));
    if (!host) return host.error();
    Handle handle(::open(host->c_str(), O_RDWR | O_CLOEXEC | flags, S_IRUSR | S_IWUSR));
    if (!handle) return errorFromHost(errno);
    return handle;
}

struct flock lockOn(LockedByte byte, short type) {
    return {.l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1};
}

bool setLock(const Handle& file, LockedByte byte, short type) {
    auto lock = lockOn(byte, type);
    return ::fcntl(file.get(), F_OFD_SETLK, &lock) == 0;
}

bool isLocked(const Handle& file, LockedByte byte) {
    auto lock = lockOn(byte, F_WRLCK);
    return ::fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace

Result<NamedEvent> NamedEvent::create(std::string_view name) {
    makeDirectories(EVENT_DIRECTORY);
    auto file = openEventFile(name, O_CREAT);
    if (!file) return file.error();
    if (!setLock(*file, OWNED, F_WRLCK)) return Error::FileExists;
    return NamedEvent(std::move(*file));
}

std::optional<bool> NamedEvent::query(std::string_view name) {
    auto file = openEventFile(name, 0);
    if (!file || !isLocked(*file, OWNED)) return std::nullopt;
    return isLocked(*file, POSTED);
}

void NamedEvent::post() {
    setLock(file_, POSTED, F_WRLCK);
}
void NamedEvent::reset() {
    setLock(file_, POSTED, F_UNLCK);
}

}  // namespace kernel
