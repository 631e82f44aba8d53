// The TCP connection to the host, with the retry loops that keep trying after an error until the user gives up.
// The communications thread connects and receives; either thread may send.
#pragma once

#include <mutex>
#include <string_view>
#include <thread>

#include "platform/net/socket.h"
#include "tn5250/telnet/telnet.h"
#include "tn5250/telnet/trace.h"

namespace tn5250 {

enum class Direction { Receiving, Sending };

// The user gave up on the connection. It unwinds to the top of the thread, which asks the window to quit.
struct ExitRequested {};

// The program's side of the retry loops.
class RetryControl {
public:
    virtual ~RetryControl() = default;
    // Pauses, and tells whether the user has asked to end the session.
    virtual bool PumpThreadMessages() = 0;
    // Asks the user whether to go on, without waiting for the answer.
    virtual void RequestErrorDialog(Direction direction) = 0;
};

bool IsStackRunning();

class Connection : public Transport {
public:
    Connection(RetryControl& control, Trace& trace) : control_(control), trace_(trace) {}

    // When no address answers, the failure shows as errors in receiving.
    void TelnetConnect(std::string_view host, uint16_t port);
    // Also releases a thread that waits on the socket.
    void CloseSocket();

    Received receive(kernel::Bytes& buffer) override;
    void TelnetSend(const Outbound& data) override;
    void stopBlocking() override { blocking_ = false; }
    // Waits for at most `longest` until the host has sent something, so that a receive pass can follow at once.
    void AwaitData(kernel::Milliseconds longest);

private:
    [[nodiscard]] std::unique_lock<std::mutex> LockSocket() { return std::unique_lock(socketMutex_); }
    // The other thread may be waiting for the socket, so this one steps aside.
    static void UnlockSocket(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        std::this_thread::yield();
    }
    net::Result<size_t> receiveOnce(kernel::Bytes& buffer);
    net::Result<size_t> sendOnce(std::string_view data);
    template <class Call>
    net::Result<size_t> callWhenReady(net::Readiness readiness, bool wait, Call call);
    void countAttempt(int& attempts, Direction direction, bool failed);

    RetryControl& control_;
    Trace& trace_;
    std::mutex socketMutex_;
    net::Socket socket_;
    bool blocking_ = true;
};

}  // namespace tn5250
