#include "platform/request/request.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

#include "platform/net/socket.h"
#include "platform/profile/profile.h"

namespace request {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto ANSWER_TIME = 60s;
constexpr uint16_t DEFAULT_PORT = 7300;
constexpr int LINE_FAILED = -1;
constexpr int TIMED_OUT = -2;

std::string_view recordBytes(const InfoServerRecord& record) {
    return {reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()};
}

int networkError(net::Error error) {
    return static_cast<int>(error);
}

}  // namespace

void InfoServerRecord::setKind(uint16_t kind) {
    bytes[0] = static_cast<uint8_t>(kind);
    bytes[1] = static_cast<uint8_t>(kind >> 8);
}

void InfoServerRecord::setValue(uint16_t value) {
    bytes[2] = static_cast<uint8_t>(value);
    bytes[3] = static_cast<uint8_t>(value >> 8);
}

std::string InfoServerRecord::text(size_t offset, size_t width) const {
    if (offset >= bytes.size()) return {};
    const size_t end = std::min(bytes.size(), offset + width);
    const auto* first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto* last = std::find(first, bytes.begin() + static_cast<std::ptrdiff_t>(end), 0);
    return std::string(first, last);
}

void InfoServerRecord::setText(size_t offset, std::string_view text, size_t width) {
    if (offset >= bytes.size() || width == 0) return;
    width = std::min(width, bytes.size() - offset);
    const size_t length = std::min(text.size(), width - 1);
    std::memcpy(bytes.data() + offset, text.data(), length);
    bytes[offset + length] = 0;
}

uint16_t serverPort() {
    const auto port = profile::Profile::system().number("Quelbrand", "Port");
    constexpr int HIGHEST_PORT = std::numeric_limits<uint16_t>::max();
    return port && *port > 0 && *port <= HIGHEST_PORT ? static_cast<uint16_t>(*port) : DEFAULT_PORT;
}

int tcpip_request_and_wait(const ServerAddressBlock& block, InfoServerRecord& answer, int, std::stop_token stop) {
    const std::string host(block.address, strnlen(block.address, sizeof block.address));
    const auto address = net::Address::parse(host);
    if (!address || !block.request) return networkError(net::Error::DestinationRequired);
    auto socket = net::Socket::tcp();
    if (!socket) return networkError(socket.error());
    const auto deadline = Clock::now() + ANSWER_TIME;
    if (auto connected = socket->connect({*address, serverPort()}, ANSWER_TIME, stop); !connected)
        return networkError(connected.error());
    if (auto sent = socket->sendAll(recordBytes(*block.request), stop); !sent) return networkError(sent.error());

    size_t received = 0;
    while (received < RECORD_SIZE) {
        const auto left = std::chrono::duration_cast<kernel::Milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return networkError(net::Error::TimedOut);
        auto ready = socket->wait(net::Readiness::Readable, left, stop);
        if (!ready) return networkError(ready.error());
        if (!*ready) continue;
        auto count = socket->receive({reinterpret_cast<char*>(answer.bytes.data()) + received, RECORD_SIZE - received});
        if (!count) return networkError(count.error());
        if (*count == 0) return networkError(net::Error::ConnectionReset);
        received += *count;
    }
    return ANSWERED;
}

int async_request(AsyncChannel& channel, InfoServerRecord& record, std::stop_token stop) {
    if (!channel.port || !*channel.port) return LINE_FAILED;
    if (!channel.port->write(recordBytes(record), stop)) return LINE_FAILED;
    record.setKind(KIND_ACCEPTED);
    return 0;
}

int get_async_response(AsyncChannel& channel, InfoServerRecord& record, std::stop_token stop) {
    if (!channel.port || !*channel.port) return LINE_FAILED;
    InfoServerRecord arriving;
    size_t received = 0;
    const auto deadline = Clock::now() + ANSWER_TIME;
    while (received < RECORD_SIZE) {
        if (stop.stop_requested() || Clock::now() >= deadline) return TIMED_OUT;
        auto count = channel.port->read(
            {reinterpret_cast<char*>(arriving.bytes.data()) + received, RECORD_SIZE - received}, 100ms, stop);
        if (!count) return LINE_FAILED;
        received += *count;
    }
    record = arriving;
    return 0;
}

}  // namespace request
