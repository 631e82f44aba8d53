// Framing of IPv4 packets on a serial line: each packet ends in END, and END and ESC inside it are escaped. Runs on the
// driver's one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/kernel/bytes.h"

namespace slip {

inline constexpr uint8_t END = 0xC0;
inline constexpr uint8_t ESC = 0xDB;
inline constexpr uint8_t ESC_END = 0xDC;
inline constexpr uint8_t ESC_ESC = 0xDD;
inline constexpr size_t MTU = 1006;

// Whether the bytes hold one whole IPv4 packet, whose header gives its length.
bool isIpv4Packet(kernel::ByteSpan packet);

// The packet between two ENDs, so that line noise before it ends as a frame of its own.
std::string encodeFrame(kernel::ByteSpan packet);

// Collects frames from the line. Frames that are too long, badly escaped or no IPv4 packet are dropped.
class FrameDecoder {
public:
    explicit FrameDecoder(std::function<void(kernel::ByteSpan packet)> deliver) : deliver_(std::move(deliver)) {}

    void feed(std::string_view bytes);
    int dropped() const { return dropped_; }

private:
    void endFrame();

    std::function<void(kernel::ByteSpan)> deliver_;
    kernel::Bytes frame_;
    bool escaped_ = false;
    bool broken_ = false;
    int dropped_ = 0;
};

}  // namespace slip
