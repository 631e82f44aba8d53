// What the pictures of one page may hold in memory together. The image workers take from it at once, row by row
// while they decode.
#pragma once

#include <atomic>
#include <cstddef>

namespace render {

class PictureBudget {
public:
    // Several large photographs; a page that claims more shows its later pictures as broken.
    static constexpr std::size_t PAGE_BYTES = std::size_t{256} << 20;

    explicit PictureBudget(std::size_t bytes = PAGE_BYTES) : left_(bytes) {}

    std::size_t left() const { return left_.load(); }

    // Takes nothing when fewer bytes are left.
    bool take(std::size_t bytes) { return exchange(0, bytes); }
    void giveBack(std::size_t bytes) { left_ += bytes; }
    // Gives back what is held and takes what is wanted in one step; changes nothing when that is too much.
    bool exchange(std::size_t held, std::size_t wanted) {
        std::size_t left = left_.load();
        do {
            if (wanted > left + held) return false;
        } while (!left_.compare_exchange_weak(left, left + held - wanted));
        return true;
    }

private:
    std::atomic<std::size_t> left_;
};

}  // namespace render
