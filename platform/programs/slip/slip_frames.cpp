#include "platform/programs/slip/slip_frames.h"

namespace slip {
namespace {

constexpr uint8_t IPV4 = 4;
constexpr size_t SMALLEST_HEADER = 20;

}  // namespace

bool isIpv4Packet(kernel::ByteSpan packet) {
    kernel::ByteReader in(packet);
    const auto first = in.u8();
    if (!first || *first >> 4 != IPV4) return false;
    const size_t headerLength = size_t{*first & 0x0Fu} * 4;
    if (!in.skip(1)) return false;
    const auto totalLength = in.u16be();
    return totalLength && headerLength >= SMALLEST_HEADER && *totalLength >= headerLength &&
           *totalLength == packet.size() && packet.size() <= MTU;
}

std::string encodeFrame(kernel::ByteSpan packet) {
    std::string frame(1, static_cast<char>(END));
    for (const uint8_t byte : packet) {
        if (byte == END)
            frame += {static_cast<char>(ESC), static_cast<char>(ESC_END)};
        else if (byte == ESC)
            frame += {static_cast<char>(ESC), static_cast<char>(ESC_ESC)};
        else
            frame += static_cast<char>(byte);
    }
    frame += static_cast<char>(END);
    return frame;
}

void FrameDecoder::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == END) {
            endFrame();
            continue;
        }
        uint8_t value = byte;
        if (escaped_) {
            escaped_ = false;
            if (byte == ESC_END)
                value = END;
            else if (byte == ESC_ESC)
                value = ESC;
            else
                broken_ = true;
        } else if (byte == ESC) {
            escaped_ = true;
            continue;
        }
        if (frame_.size() >= MTU)
            broken_ = true;
        else
            frame_.push_back(value);
    }
}

void FrameDecoder::endFrame() {
    if (!frame_.empty() || broken_) {
        if (!broken_ && !escaped_ && isIpv4Packet(frame_))
            deliver_(frame_);
        else
            ++dropped_;
    }
    frame_.clear();
    escaped_ = broken_ = false;
}

}  // namespace slip
