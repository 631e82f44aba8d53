#include "platform/account/dialer_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/kernel/handle.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sync.h"

namespace account {
namespace {

constexpr std::string_view SOCKET_NAME = "C:\\.events\\zorvat-dialer";
constexpr size_t LONGEST_WORD = 16;
constexpr int WAITING_CALLERS = 4;
// How often the listener looks whether it should stop, and how long a caller may take to say its word.
constexpr int STOP_CHECK_MILLISECONDS = 100;
constexpr int WORD_WAIT_MILLISECONDS = 1000;

// The socket's address: its file on the boot drive, or, when that path is too long for one, an abstract name made
// from it.
std::optional<sockaddr_un> address() {
    auto path = kernel::hostPath(SOCKET_NAME);
    if (!path) return std::nullopt;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (path->size() < sizeof where.sun_path) {
        std::memcpy(where.sun_path, path->c_str(), path->size() + 1);
    } else {
        const std::string name = "zorvat-dialer-" + std::to_string(std::hash<std::string>{}(*path));
        std::memcpy(where.sun_path + 1, name.data(), name.size());
    }
    return where;
}

socklen_t lengthOf(const sockaddr_un& where) {
    const size_t used = where.sun_path[0] ? std::strlen(where.sun_path) + 1 : 1 + std::strlen(where.sun_path + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + used);
}

}  // namespace

struct DialerInstance::State {
    kernel::Handle listener;
    std::string file;
    kernel::Thread thread;
};

DialerInstance::DialerInstance(std::function<void(std::string_view)> heard) : state_(std::make_unique<State>()) {
    const auto where = address();
    if (!where) return;
    kernel::Handle listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener) return;
    if (where->sun_path[0]) {
        state_->file = where->sun_path;
        ::unlink(where->sun_path);
    }
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*where), lengthOf(*where)) != 0 ||
        ::listen(listener.get(), WAITING_CALLERS) != 0)
        return;
    state_->listener = std::move(listener);
    const int descriptor = state_->listener.get();
    state_->thread = kernel::Thread([descriptor, heard = std::move(heard)](std::stop_token stop) {
        while (!stop.stop_requested()) {
            pollfd watched{descriptor, POLLIN, 0};
            if (::poll(&watched, 1, STOP_CHECK_MILLISECONDS) <= 0) continue;
            kernel::Handle peer(::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer) continue;
            pollfd reading{peer.get(), POLLIN, 0};
            if (::poll(&reading, 1, WORD_WAIT_MILLISECONDS) <= 0) continue;
            char word[LONGEST_WORD] = {};
            const ssize_t size = ::read(peer.get(), word, sizeof word);
            if (size > 0) heard(std::string_view(word, static_cast<size_t>(size)));
        }
    });
}

DialerInstance::~DialerInstance() {
    state_->thread.requestStop();
    state_->thread.join();
    if (!state_->file.empty()) ::unlink(state_->file.c_str());
}

DialerInstance::operator bool() const {
    return static_cast<bool>(state_->listener);
}

bool tellRunningDialer(std::string_view word) {
    const auto where = address();
    if (!where) return false;
    kernel::Handle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*where), lengthOf(*where)) != 0)
        return false;
    return ::send(socket.get(), word.data(), word.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(word.size());
}

}  // namespace account
