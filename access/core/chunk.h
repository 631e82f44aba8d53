// A byte buffer that grows by a step of its creator's choice. It has no lock of its own.
#pragma once

#include <string_view>
#include <vector>

namespace www {

struct HTChunk {
    size_t allocated() const { return data.size(); }
    std::string_view text() const { return {data.data(), size}; }

    size_t size = 0;
    size_t growby = 1;
    std::vector<char> data;
};

inline HTChunk HTChunkCreate(size_t growby) {
    return {.growby = growby};
}

// Nothing in the suite calls HTChunkClear or HTChunkTerminate.
// Gives the memory back too.
inline void HTChunkClear(HTChunk& chunk) {
    chunk = HTChunkCreate(chunk.growby);
}

inline void HTChunkEnsure(HTChunk& chunk, size_t needed) {
    if (needed > chunk.allocated()) chunk.data.resize((needed + chunk.growby - 1) / chunk.growby * chunk.growby);
}

inline void HTChunkPutc(HTChunk& chunk, char c) {
    HTChunkEnsure(chunk, chunk.size + 1);
    chunk.data[chunk.size++] = c;
}

inline void HTChunkPuts(HTChunk& chunk, std::string_view text) {
    HTChunkEnsure(chunk, chunk.size + text.size());
    chunk.size += text.copy(chunk.data.data() + chunk.size, text.size());
}

inline void HTChunkTerminate(HTChunk& chunk) {
    HTChunkPutc(chunk, '\0');
}

}  // namespace www
