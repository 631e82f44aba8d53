#include "platform/net/socket.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/lookup.h"
#include "platform/net/host_address.h"

namespace net {
namespace {

using enum Error;

constexpr std::pair<int, Error> HOST_ERRORS[] = {
    {EPERM, NotOwner},
    {ESRCH, NoSuchProcess},
    {EINTR, Interrupted},
    {ENXIO, NoSuchDevice},
    {EBADF, BadDescriptor},
    {EACCES, AccessDenied},
    {EFAULT, BadAddress},
    {EINVAL, InvalidArgument},
    {EMFILE, TooManyOpenFiles},
    {EPIPE, BrokenPipe},
    {EWOULDBLOCK, WouldBlock},
    {EINPROGRESS, InProgress},
    {EALREADY, Already},
    {ENOTSOCK, NotSocket},
    {EDESTADDRREQ, DestinationRequired},
    {EMSGSIZE, MessageTooLong},
    {EPROTOTYPE, WrongProtocolType},
    {ENOPROTOOPT, NoProtocolOption},
    {EPROTONOSUPPORT, ProtocolNotSupported},
    {ESOCKTNOSUPPORT, SocketTypeNotSupported},
    {EOPNOTSUPP, OperationNotSupported},
    {EPFNOSUPPORT, ProtocolFamilyNotSupported},
    {EAFNOSUPPORT, AddressFamilyNotSupported},
    {EADDRINUSE, AddressInUse},
    {EADDRNOTAVAIL, AddressNotAvailable},
    {ENETDOWN, NetworkDown},
    {ENETUNREACH, NetworkUnreachable},
    {ENETRESET, NetworkReset},
    {ECONNABORTED, ConnectionAborted},
    {ECONNRESET, ConnectionReset},
    {ENOBUFS, NoBufferSpace},
    {EISCONN, AlreadyConnected},
    {ENOTCONN, NotConnected},
    {ESHUTDOWN, ShutDown},
    {ETOOMANYREFS, TooManyReferences},
    {ETIMEDOUT, TimedOut},
    {ECONNREFUSED, ConnectionRefused},
    {ELOOP, TooManyLinks},
    {ENAMETOOLONG, NameTooLong},
    {EHOSTDOWN, HostDown},
    {EHOSTUNREACH, HostUnreachable},
    {ENOTEMPTY, DirectoryNotEmpty},
};

Error fromHost(int hostError) {
    for (auto [host, error] : HOST_ERRORS) {
        if (host == hostError) return error;
    }
    return SystemError;
}

// Repeats a call that a signal cut short.
template <class Call>
Result<size_t> attempt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0) return static_cast<size_t>(result);
        if (errno != EINTR) return fromHost(errno);
    }
}

Status outcome(const Result<size_t>& result) {
    return result ? Status{} : result.error();
}

template <class Value>
void setOption(const kernel::Handle& socket, int level, int option, Value value) {
    ::setsockopt(socket.get(), level, option, &value, sizeof value);
}

int socketOption(const kernel::Handle& socket, int option) {
    int value = 0;
    socklen_t size = sizeof value;
    ::getsockopt(socket.get(), SOL_SOCKET, option, &value, &size);
    return value;
}

Result<Endpoint> endpointOf(const kernel::Handle& socket, int (*query)(int, sockaddr*, socklen_t*)) {
    HostAddress address;
    if (query(socket.get(), address.generic(), &address.size) != 0) return fromHost(errno);
    return address.endpoint();
}

}  // namespace

std::string describe(Error error) {
    const auto* known = kernel::findEntry(HOST_ERRORS, error, &std::pair<int, Error>::second);
    return known ? ::strerrordesc_np(known->first) : "System error";
}

Result<Socket> Socket::open(int type) {
    kernel::Handle handle(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (!handle) return fromHost(errno);
    return Socket(std::move(handle));
}

Result<Socket> Socket::tcp() {
    return open(SOCK_STREAM);
}
Result<Socket> Socket::udp() {
    return open(SOCK_DGRAM);
}

void Socket::shutdown() {
    ::shutdown(handle_.get(), SHUT_RDWR);
}

void Socket::abort() {
    setOption(handle_, SOL_SOCKET, SO_LINGER, linger{.l_onoff = 1, .l_linger = 0});
    close();
}

void Socket::setNonBlocking(bool nonBlocking) {
    ::fcntl(handle_.get(), F_SETFL, nonBlocking ? O_NONBLOCK : 0);
}
void Socket::setReuseAddress() {
    setOption(handle_, SOL_SOCKET, SO_REUSEADDR, 1);
}
void Socket::setNoDelay() {
    setOption(handle_, IPPROTO_TCP, TCP_NODELAY, 1);
}
void Socket::setUrgentDataInline() {
    setOption(handle_, SOL_SOCKET, SO_OOBINLINE, 1);
}

Status Socket::connect(Endpoint peer) {
    HostAddress address(peer);
    return outcome(attempt([&] { return ::connect(handle_.get(), address.generic(), address.size); }));
}

Status Socket::connectResult() {
    if (!handle_) return BadDescriptor;
    int error = socketOption(handle_, SO_ERROR);
    return error == 0 ? Status{} : fromHost(error);
}

Status Socket::connect(Endpoint peer, kernel::Milliseconds timeout, std::stop_token stop) {
    bool wasNonBlocking = ::fcntl(handle_.get(), F_GETFL) & O_NONBLOCK;
    setNonBlocking();
    Status status = connect(peer);
    setNonBlocking(wasNonBlocking);
    if (!status.failedWith(InProgress)) return status;
    auto ready = wait(Readiness::Writable, timeout, std::move(stop));
    if (!ready) return ready.error();
    return *ready ? connectResult() : TimedOut;
}

Status Socket::bind(Endpoint local) {
    HostAddress address(local);
    return outcome(attempt([&] { return ::bind(handle_.get(), address.generic(), address.size); }));
}

Status Socket::listen(int backlog) {
    return outcome(attempt([&] { return ::listen(handle_.get(), backlog); }));
}

Result<Socket> Socket::accept() {
    auto accepted = attempt([&] { return ::accept4(handle_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); });
    if (!accepted) return accepted.error();
    return Socket(kernel::Handle(static_cast<int>(*accepted)));
}

Result<Endpoint> Socket::localEndpoint() const {
    return endpointOf(handle_, ::getsockname);
}
Result<Endpoint> Socket::peerEndpoint() const {
    return endpointOf(handle_, ::getpeername);
}

Result<bool> Socket::wait(Readiness readiness, kernel::Milliseconds timeout, std::stop_token stop) const {
    auto ready = select(std::array{this}, readiness, timeout, std::move(stop));
    if (!ready) return ready.error();
    return !ready->empty();
}

Result<size_t> Socket::send(std::string_view data) {
    return attempt([&] { return ::send(handle_.get(), data.data(), data.size(), MSG_NOSIGNAL); });
}

Status Socket::sendAll(std::string_view data, std::stop_token stop) {
    while (!data.empty()) {
        auto sent =
            attempt([&] { return ::send(handle_.get(), data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT); });
        if (sent) {
            data.remove_prefix(*sent);
        } else if (!sent.failedWith(WouldBlock)) {
            return sent.error();
        } else if (auto ready = wait(Readiness::Writable, kernel::FOREVER, stop); !ready) {
            return ready.error();
        }
    }
    return {};
}

Result<size_t> Socket::receive(std::span<char> buffer) {
    return attempt([&] { return ::recv(handle_.get(), buffer.data(), buffer.size(), 0); });
}

Status Socket::sendTo(kernel::ByteSpan data, Endpoint peer) {
    HostAddress to(peer);
    return outcome(attempt(
        [&] { return ::sendto(handle_.get(), data.data(), data.size(), MSG_NOSIGNAL, to.generic(), to.size); }));
}

Result<Datagram> Socket::receiveFrom(size_t maximumSize) {
    kernel::Bytes data(maximumSize);
    HostAddress from;
    // With MSG_TRUNC the host tells the whole size of a datagram that did not fit.
    auto size = attempt(
        [&] { return ::recvfrom(handle_.get(), data.data(), data.size(), MSG_TRUNC, from.generic(), &from.size); });
    if (!size) return size.error();
    data.resize(std::min(*size, maximumSize));
    return Datagram{std::move(data), from.endpoint(), *size};
}

Result<std::vector<size_t>> select(std::span<const Socket* const> sockets, Readiness readiness,
                                   kernel::Milliseconds timeout, std::stop_token stop) {
    std::vector<pollfd> watched;
    for (const Socket* socket : sockets) {
        if (!*socket) return BadDescriptor;
        watched.push_back(
            {socket->handle().get(), static_cast<short>(readiness == Readiness::Readable ? POLLIN : POLLOUT), 0});
    }
    kernel::Handle stopSignal(stop.stop_possible() ? ::eventfd(0, EFD_CLOEXEC) : -1);
    std::stop_callback onStop(stop, [&] { ::eventfd_write(stopSignal.get(), 1); });
    watched.push_back({stopSignal.get(), POLLIN, 0});

    int limit = timeout == kernel::FOREVER ? -1 : static_cast<int>(std::clamp<int64_t>(timeout.count(), 0, INT_MAX));
    auto polled = attempt([&] { return ::poll(watched.data(), watched.size(), limit); });
    if (!polled) return polled.error();
    if (stop.stop_requested()) return Interrupted;
    std::vector<size_t> ready;
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (watched[i].revents) ready.push_back(i);
    }
    return ready;
}

}  // namespace net
