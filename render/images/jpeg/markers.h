// The marker segments of a baseline JPEG file, up to and including the header of its one scan.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kernel/bytes.h"
#include "render/images/jpeg/huffman.h"
#include "render/images/jpeg/idct.h"

namespace images::jpeg {

inline constexpr std::size_t TABLE_SLOTS = 4;

struct FrameComponent {
    std::uint8_t identifier;
    std::uint8_t sampling;  // the horizontal factor in the high nibble, the vertical one in the low
    std::uint8_t quantisationSlot;
};

inline constexpr int GREY_COMPONENTS = 1;    // Y
inline constexpr int COLOUR_COMPONENTS = 3;  // Y, Cb, Cr

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<FrameComponent> components;  // Y alone, or Y, Cb, Cr
    std::array<std::optional<QuantisationTable>, TABLE_SLOTS> quantisation;
    std::array<std::optional<HuffmanTable>, TABLE_SLOTS> dcTables;
    std::array<std::optional<HuffmanTable>, TABLE_SLOTS> acTables;
    unsigned restartInterval = 0;
};

// The tables, owned by the frame, with which one component's blocks are decoded.
struct ComponentTables {
    const QuantisationTable* quantisation = nullptr;
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
};

// Reads up to and including the start-of-scan marker. False for anything but a baseline picture.
bool jpeg_parse_markers(kernel::ByteReader& in, Frame& frame);

// The tables in frame order. None unless the scan covers every component and names only defined tables.
std::optional<std::vector<ComponentTables>> readScanHeader(kernel::ByteReader& in, const Frame& frame);

}  // namespace images::jpeg
