// A TCP peer on loopback whose side of each conversation a test writes as a function.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/sync.h"
#include "platform/net/socket.h"

namespace support {

// One accepted connection, closed when the script returns. Reads give what has arrived once the client or the test
// ends.
class Connection {
public:
    std::string readThrough(std::string_view delimiter);
    // Without its CR LF or LF.
    std::string readLine();
    std::string read(size_t count);
    // False once the client has gone.
    bool send(std::string_view data);
    // Whether a read has met the end of the client's data.
    bool hasEnded() const { return ended_ && pending_.empty(); }
    // Says nothing until the client closes.
    void stall();
    void reset() { socket_.abort(); }

private:
    friend class ScriptedServer;
    Connection(net::Socket socket, std::stop_token stop, std::function<void(std::string_view)> record);
    bool receiveMore();

    net::Socket socket_;
    std::stop_token stop_;
    std::function<void(std::string_view)> record_;
    std::string pending_;
    bool ended_ = false;
};

class ScriptedServer {
public:
    // Runs the script for each connection, on a thread of that connection's own. Port 0 takes a free one.
    explicit ScriptedServer(std::function<void(Connection&)> script, net::Endpoint local = {net::LOOPBACK, 0});

    uint16_t port() const { return endpoint_.port; }
    net::Endpoint endpoint() const { return endpoint_; }
    // "127.0.0.1:port"
    std::string authority() const;
    // What the scripts have received so far, one text for each connection.
    std::vector<std::string> received() const;

private:
    void serve(const std::stop_token& stop);

    std::function<void(Connection&)> script_;
    net::Socket listener_;
    net::Endpoint endpoint_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    kernel::Thread thread_;
};

// A loopback port on which nothing listens.
uint16_t closedPort();

}  // namespace support
