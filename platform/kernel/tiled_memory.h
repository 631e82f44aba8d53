// Memory that 16-bit callers can address: an arena of 64 KiB tiles, in which a flat address is an offset.
// Tile 0 is never handed out, so that 0 is no address.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kernel {

using FlatAddress = uint32_t;
// The selector in the high half, the offset in the low one.
using FarPointer = uint32_t;

inline constexpr uint32_t TILE_SIZE = 0x10000;
inline constexpr uint32_t SELECTORS_PER_TILE = 8;
// The low bits of a selector: the local descriptor table, at the privilege of programs.
inline constexpr uint32_t SELECTOR_FLAGS = 7;

constexpr FlatAddress flatAddress(FarPointer pointer) {
    return (pointer >> 16) / SELECTORS_PER_TILE * TILE_SIZE + pointer % TILE_SIZE;
}
constexpr FarPointer farPointer(FlatAddress address) {
    return (address / TILE_SIZE * SELECTORS_PER_TILE + SELECTOR_FLAGS) << 16 | address % TILE_SIZE;
}

// The bytes from the address to the end of its tile; none outside the tiles that were handed out.
std::span<char> tiledBytes(FlatAddress address);

}  // namespace kernel

// For callers in any language: a new zeroed tile, whose far pointer is stored in `start`; null when none is left.
extern "C" void* PelorinAllocTile(uint32_t* start);
