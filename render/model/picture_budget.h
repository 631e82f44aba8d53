// What the pictures of one page may hold in memory together. The image workers take from it at once, row by row
// while they decode, each through a Claim of its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace render {

class PictureBudget {
public:
    // Several large photographs; a page that claims more shows its later pictures as broken.
    static constexpr std::size_t PAGE_BYTES = std::size_t{256} << 20;

    explicit PictureBudget(std::size_t bytes = PAGE_BYTES) : left_(bytes) {}
    PictureBudget(const PictureBudget&) = delete;
    PictureBudget& operator=(const PictureBudget&) = delete;

    std::size_t left() const {
        const std::scoped_lock lock(mutex_);
        return left_;
    }

    enum class Answer {
        Granted,
        // The picture does not fit beside the pictures that the page already keeps.
        Refused,
        // Another picture that began earlier is being read, and needs the room that this one holds: give it all
        // back, wait for room and read the picture again.
        GiveWay,
    };

    // One picture's hold on the budget while it is read. What it holds goes back when it ends, unless it is kept.
    // A picture fails only when it would not fit beside the pictures that the page keeps: the claim that began
    // first waits for the others to finish or give way, and any other gives way to it.
    class Claim {
    public:
        explicit Claim(PictureBudget& budget);
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();

        std::size_t held() const { return held_; }
        // Holds `bytes` more, or `bytes` in all.
        Answer take(std::size_t bytes) { return hold(held_ + bytes); }
        Answer hold(std::size_t bytes);
        // Gives back what is held and waits until there is room for `wanted` bytes, or until no claim that began
        // earlier is left.
        void giveWay(std::size_t wanted);
        // What is held stays spent for as long as the page lasts.
        void keep();

    private:
        PictureBudget& budget_;
        std::uint64_t ticket_;
        std::size_t held_ = 0;
    };

private:
    bool isFirst(std::uint64_t ticket) const { return *claims_.begin() == ticket; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t left_;
    // What the claims being read hold between them, and their tickets, the first one first.
    std::size_t heldByClaims_ = 0;
    std::set<std::uint64_t> claims_;
    std::uint64_t nextTicket_ = 0;
};

}  // namespace render
