// Sockvale, the socket library: TCP and UDP over IPv4. Sockets are closed on exec and never raise SIGPIPE.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/kernel/bytes.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/result.h"
#include "platform/kernel/sync.h"
#include "platform/net/address.h"

namespace net {

// 10000 plus the BSD error number.
enum class Error {
    NotOwner = 10001,
    NoSuchProcess = 10003,
    Interrupted = 10004,
    NoSuchDevice = 10006,
    BadDescriptor = 10009,
    AccessDenied = 10013,
    BadAddress = 10014,
    InvalidArgument = 10022,
    TooManyOpenFiles = 10024,
    BrokenPipe = 10032,
    WouldBlock = 10035,
    InProgress = 10036,
    Already = 10037,
    NotSocket = 10038,
    DestinationRequired = 10039,
    MessageTooLong = 10040,
    WrongProtocolType = 10041,
    NoProtocolOption = 10042,
    ProtocolNotSupported = 10043,
    SocketTypeNotSupported = 10044,
    OperationNotSupported = 10045,
    ProtocolFamilyNotSupported = 10046,
    AddressFamilyNotSupported = 10047,
    AddressInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    NetworkReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpace = 10055,
    AlreadyConnected = 10056,
    NotConnected = 10057,
    ShutDown = 10058,
    TooManyReferences = 10059,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    TooManyLinks = 10062,
    NameTooLong = 10063,
    HostDown = 10064,
    HostUnreachable = 10065,
    DirectoryNotEmpty = 10066,
    SystemError = 10100,
};

// Such as "Connection refused".
std::string describe(Error error);

template <class T>
using Result = kernel::Result<T, Error>;
using Status = Result<void>;

enum class Readiness { Readable, Writable };

struct Datagram {
    kernel::Bytes data;
    Endpoint sender;
    size_t size = 0;  // The whole datagram's, which is more than data holds when it was cut to the maximum.

    bool wasCut() const { return size > data.size(); }
};

// A new socket blocks. A default one is closed, and every call on it fails.
class Socket {
public:
    Socket() = default;
    static Result<Socket> tcp();
    static Result<Socket> udp();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    const kernel::Handle& handle() const { return handle_; }
    void close() { handle_ = {}; }
    // Ends both directions, which also releases a thread that waits on the socket.
    void shutdown();
    // Closes with a reset, dropping what was not sent.
    void abort();

    void setNonBlocking(bool nonBlocking = true);
    void setReuseAddress();
    void setNoDelay();
    void setUrgentDataInline();

    // Without blocking it fails with InProgress: wait until the socket is writable, then ask connectResult.
    Status connect(Endpoint peer);
    Status connectResult();
    // Connects and waits for the outcome; TimedOut, or Interrupted after a stop request.
    Status connect(Endpoint peer, kernel::Milliseconds timeout, std::stop_token stop = {});
    Status bind(Endpoint local);
    Status listen(int backlog = 1);
    // The new socket does not block.
    Result<Socket> accept();
    Result<Endpoint> localEndpoint() const;
    Result<Endpoint> peerEndpoint() const;

    // False after the time-out. A socket that has failed or ended counts as ready; a stop request gives Interrupted.
    Result<bool> wait(Readiness readiness, kernel::Milliseconds timeout, std::stop_token stop = {}) const;

    Result<size_t> send(std::string_view data);
    // Waits as long as it takes, whether the socket blocks or not.
    Status sendAll(std::string_view data, std::stop_token stop = {});
    // 0 at the end of the data.
    Result<size_t> receive(std::span<char> buffer);

    Status sendTo(kernel::ByteSpan data, Endpoint peer);
    // A longer datagram is cut, and says so.
    Result<Datagram> receiveFrom(size_t maximumSize);

private:
    explicit Socket(kernel::Handle handle) : handle_(std::move(handle)) {}
    static Result<Socket> open(int type);

    kernel::Handle handle_;
};

// The positions of the sockets that are ready; none after the time-out.
Result<std::vector<size_t>> select(std::span<const Socket* const> sockets, Readiness readiness,
                                   kernel::Milliseconds timeout, std::stop_token stop = {});

}  // namespace net
