// IPv4 addresses and ports, kept in the host's byte order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct Address {
    uint32_t value = 0;

    static constexpr Address fromOctets(std::array<uint8_t, 4> o) {
        return {uint32_t{o[0]} << 24 | uint32_t{o[1]} << 16 | uint32_t{o[2]} << 8 | o[3]};
    }
    // The classic dotted forms: one to four numbers, each decimal, octal or hexadecimal.
    static std::optional<Address> parse(std::string_view text);

    constexpr std::array<uint8_t, 4> octets() const {
        return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    }
    std::string text() const;

    auto operator<=>(const Address&) const = default;
};

inline constexpr Address ANY_ADDRESS{0};
inline constexpr Address LOOPBACK = Address::fromOctets({127, 0, 0, 1});
inline constexpr Address BROADCAST{0xFFFFFFFF};

struct Endpoint {
    Address address;
    uint16_t port = 0;

    bool operator==(const Endpoint&) const = default;
};

}  // namespace net
