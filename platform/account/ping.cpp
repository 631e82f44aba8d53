// ICMP echo for PingAddresses. Datagram ICMP sockets are tried first; where the host has them switched off, a raw
// socket takes their place, which needs the right to open one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "platform/account/account.h"
#include "platform/kernel/handle.h"

namespace account {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int TRIES = 3;
constexpr auto TRY_TIME = std::chrono::seconds(1);
constexpr uint16_t IDENTIFIER = 0x5A56;
constexpr auto POLL_SLICE = std::chrono::milliseconds(100);

// An echo message: type, code, checksum, identifier and sequence number, the numbers in network order.
constexpr size_t ECHO_SIZE = 16;
constexpr size_t ECHO_HEADER_SIZE = 8;
constexpr size_t CHECKSUM_AT = 2;
constexpr size_t IDENTIFIER_AT = 4;
constexpr size_t SEQUENCE_AT = 6;
// A raw socket hands over the IP header too, whose length is in 32-bit words.
constexpr uint8_t IP_HEADER_WORDS = 0x0F;
constexpr size_t IP_WORD_SIZE = 4;
constexpr size_t LARGEST_REPLY = 1500;

uint16_t u16At(const uint8_t* data, size_t at) {
    return static_cast<uint16_t>(data[at] << CHAR_BIT | data[at + 1]);
}

void putU16(uint8_t* data, size_t at, uint16_t value) {
    data[at] = static_cast<uint8_t>(value >> CHAR_BIT);
    data[at + 1] = static_cast<uint8_t>(value);
}

// The ones' complement of the ones' complement sum of the 16-bit words.
uint16_t checksum(const uint8_t* data, size_t size) {
    constexpr uint32_t LOW_WORD = 0xFFFF;
    constexpr int WORD_BITS = 16;
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += u16At(data, i);
    if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << CHAR_BIT);
    while (sum >> WORD_BITS) sum = (sum & LOW_WORD) + (sum >> WORD_BITS);
    return static_cast<uint16_t>(~sum);
}

struct Pinger {
    kernel::Handle socket;
    bool raw = false;
};

Pinger openPinger() {
    kernel::Handle datagram(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (datagram) return {std::move(datagram), false};
    return {kernel::Handle(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)), true};
}

// Whether an echo reply from `target` came within the try's time.
bool echo(const Pinger& pinger, in_addr target, uint16_t sequence, const std::stop_token& stop) {
    uint8_t packet[ECHO_SIZE] = {ICMP_ECHO, 0};
    putU16(packet, IDENTIFIER_AT, IDENTIFIER);
    putU16(packet, SEQUENCE_AT, sequence);
    putU16(packet, CHECKSUM_AT, checksum(packet, sizeof packet));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr = target;
    if (::sendto(pinger.socket.get(), packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer) < 0)
        return false;
    const auto deadline = Clock::now() + TRY_TIME;
    while (!stop.stop_requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd watched{pinger.socket.get(), POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(std::min<long>(left, POLL_SLICE.count()))) <= 0) continue;
        uint8_t reply[LARGEST_REPLY];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size =
            ::recvfrom(pinger.socket.get(), reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size <= 0 || from.sin_addr.s_addr != target.s_addr) continue;
        size_t offset = 0;
        if (pinger.raw) offset = (reply[0] & IP_HEADER_WORDS) * IP_WORD_SIZE;
        if (static_cast<size_t>(size) < offset + ECHO_HEADER_SIZE || reply[offset] != ICMP_ECHOREPLY) continue;
        // A datagram socket puts its own identifier in; a raw one sees the replies to every program.
        if (pinger.raw && u16At(reply, offset + IDENTIFIER_AT) != IDENTIFIER) continue;
        if (u16At(reply, offset + SEQUENCE_AT) != sequence) continue;
        return true;
    }
    return false;
}

}  // namespace

int PingAddresses(std::string_view a, std::string_view b, int& count, std::stop_token stop) {
    count = 0;
    const Pinger pinger = openPinger();
    if (!pinger.socket) return 0;
    const std::string_view targets[] = {a, b};
    static uint16_t sequence = 0;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        for (int which = 0; which < 2; ++which) {
            in_addr address{};
            const std::string text(targets[which]);
            if (text.empty() || ::inet_pton(AF_INET, text.c_str(), &address) != 1) continue;
            ++count;
            if (echo(pinger, address, ++sequence, stop)) return which + 1;
            if (stop.stop_requested()) return 0;
        }
    }
    return 0;
}

}  // namespace account
