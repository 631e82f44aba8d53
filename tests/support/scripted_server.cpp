#include "tests/support/scripted_server.h"

#include <stdexcept>

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace support {
namespace {

constexpr int BACKLOG = 16;

net::Socket boundSocket(net::Endpoint local) {
    net::Socket socket = *net::Socket::tcp();
    if (local.port != 0) socket.setReuseAddress();
    if (auto bound = socket.bind(local); !bound) throw std::runtime_error(net::describe(bound.error()));
    return socket;
}

}  // namespace

Connection::Connection(net::Socket socket, std::stop_token stop, std::function<void(std::string_view)> record)
    : socket_(std::move(socket)), stop_(std::move(stop)), record_(std::move(record)) {}

bool Connection::receiveMore() {
    std::array<char, 4096> buffer;
    bool isReady = !ended_ && socket_.wait(net::Readiness::Readable, kernel::FOREVER, stop_).valueOr(false);
    std::string_view more(buffer.data(), isReady ? socket_.receive(buffer).valueOr(0) : 0);
    pending_ += more;
    record_(more);
    ended_ = more.empty();
    return !ended_;
}

std::string Connection::read(size_t count) {
    while (pending_.size() < count && receiveMore()) {
    }
    std::string taken = pending_.substr(0, count);
    pending_.erase(0, count);
    return taken;
}

std::string Connection::readThrough(std::string_view delimiter) {
    while (!kernel::contains(pending_, delimiter)) {
        if (!receiveMore()) return read(pending_.size());
    }
    return read(pending_.find(delimiter) + delimiter.size());
}

std::string Connection::readLine() {
    return std::string(kernel::trimRight(readThrough("\n"), "\r\n"));
}

bool Connection::send(std::string_view data) {
    return static_cast<bool>(socket_.sendAll(data, stop_));
}

void Connection::stall() {
    while (receiveMore()) {
    }
}

ScriptedServer::ScriptedServer(std::function<void(Connection&)> script, net::Endpoint local)
    : script_(std::move(script)), listener_(boundSocket(local)), endpoint_(*listener_.localEndpoint()) {
    listener_.listen(BACKLOG);
    thread_ = kernel::Thread([this](const std::stop_token& stop) { serve(stop); });
}

void ScriptedServer::serve(const std::stop_token& stop) {
    std::vector<std::jthread> conversations;
    while (listener_.wait(net::Readiness::Readable, kernel::FOREVER, stop)) {
        auto socket = listener_.accept();
        if (!socket) continue;
        std::scoped_lock lock(mutex_);
        auto record = [this, index = received_.size()](std::string_view data) {
            std::scoped_lock again(mutex_);
            received_[index] += data;
        };
        received_.emplace_back();
        conversations.emplace_back([this](Connection connection) { script_(connection); },
                                   Connection(std::move(*socket), stop, record));
    }
}

std::string ScriptedServer::authority() const {
    return kernel::format("%s:%d", endpoint_.address.text(), port());
}

std::vector<std::string> ScriptedServer::received() const {
    std::scoped_lock lock(mutex_);
    return received_;
}

uint16_t closedPort() {
    // It stays bound, so that no other test is given the port.
    static const net::Socket socket = boundSocket({net::LOOPBACK, 0});
    return socket.localEndpoint()->port;
}

}  // namespace support
