#include "platform/kernel/tiled_memory.h"

#include <array>
#include <deque>
#include <mutex>

namespace kernel {
namespace {

constexpr size_t TILE_LIMIT = 0x10000 / SELECTORS_PER_TILE - 1;

std::mutex arenaMutex;
// Tile 1 comes first.
std::deque<std::array<char, TILE_SIZE>> tiles;

}  // namespace

std::span<char> tiledBytes(FlatAddress address) {
    std::scoped_lock lock(arenaMutex);
    size_t tile = address / TILE_SIZE;
    if (tile == 0 || tile > tiles.size()) return {};
    return std::span(tiles[tile - 1]).subspan(address % TILE_SIZE);
}

extern "C" void* PelorinAllocTile(uint32_t* start) {
    std::scoped_lock lock(arenaMutex);
    if (tiles.size() == TILE_LIMIT) return nullptr;
    auto& tile = tiles.emplace_back();
    *start = farPointer(tiles.size() * TILE_SIZE);
    return tile.data();
}

}  // namespace kernel
