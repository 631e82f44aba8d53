// The ring in which keys wait while the keyboard is locked. An entry is stored behind its length; a length of 0 says
// that the next entry is at the start.
#pragma once

#include <algorithm>
#include <array>

#include "platform/kernel/bytes.h"

namespace tn5250 {

class TypeAheadRing {
public:
    void ClearTypeAhead() { read_ = write_ = 0; }

    bool PutTypeAhead(kernel::ByteSpan entry) {
        if (entry.empty() || entry.size() > UINT8_MAX) return false;
        const size_t needed = entry.size() + 1;
        while (freeSpace() > needed) {
            if (write_ + needed < SIZE) {
                bytes_[write_] = static_cast<uint8_t>(entry.size());
                std::ranges::copy(entry, bytes_.begin() + write_ + 1);
                write_ += needed;
                return true;
            }
            // With the reader still at the start, going round would make the ring look empty.
            if (write_ < read_ || read_ == 0) break;
            bytes_[write_] = 0;
            write_ = 0;
        }
        return false;
    }

    // Empty when the ring is.
    kernel::Bytes GetTypeAhead() {
        if (read_ != write_ && bytes_[read_] == 0) read_ = 0;
        if (read_ == write_) return {};
        const auto entry = std::span(bytes_).subspan(read_ + 1, bytes_[read_]);
        read_ += entry.size() + 1;
        return {entry.begin(), entry.end()};
    }

private:
    static constexpr size_t SIZE = 400;

    size_t freeSpace() const { return read_ > write_ ? read_ - write_ : read_ + SIZE - write_; }

    std::array<uint8_t, SIZE> bytes_{};
    size_t read_ = 0;
    size_t write_ = 0;
};

}  // namespace tn5250
