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
#include <cstring>

#include "platform/account/account.h"
#include "platform/kernel/handle.h"

namespace account {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int TRIES = 3;
constexpr auto TRY_TIME = std::chrono::seconds(1);
constexpr uint16_t IDENTIFIER = 0x5A56;

uint16_t checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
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
    uint8_t packet[16] = {ICMP_ECHO, 0};
    packet[4] = IDENTIFIER >> 8;
    packet[5] = IDENTIFIER & 0xFF;
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence);
    const uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = static_cast<uint8_t>(sum >> 8);
    packet[3] = static_cast<uint8_t>(sum);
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
        if (::poll(&watched, 1, static_cast<int>(std::min<long>(left, 100))) <= 0) continue;
        uint8_t reply[1500];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size =
            ::recvfrom(pinger.socket.get(), reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size <= 0 || from.sin_addr.s_addr != target.s_addr) continue;
        size_t offset = 0;
        if (pinger.raw) {
            offset = static_cast<size_t>(reply[0] & 0x0F) * 4;
            if (static_cast<size_t>(size) < offset + 8) continue;
            if (reply[offset + 4] != (IDENTIFIER >> 8) || reply[offset + 5] != (IDENTIFIER & 0xFF)) continue;
        }
        if (static_cast<size_t>(size) < offset + 8 || reply[offset] != ICMP_ECHOREPLY) continue;
        if ((reply[offset + 6] << 8 | reply[offset + 7]) != sequence) continue;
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
