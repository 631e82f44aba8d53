#include "render/model/picture_budget.h"

namespace render {

PictureBudget::Claim::Claim(PictureBudget& budget) : budget_(budget) {
    const std::scoped_lock lock(budget_.mutex_);
    ticket_ = budget_.nextTicket_++;
    budget_.claims_.insert(ticket_);
}

PictureBudget::Claim::~Claim() {
    {
        const std::scoped_lock lock(budget_.mutex_);
        budget_.left_ += held_;
        budget_.heldByClaims_ -= held_;
        budget_.claims_.erase(ticket_);
    }
    budget_.changed_.notify_all();
}

PictureBudget::Answer PictureBudget::Claim::hold(std::size_t bytes) {
    std::unique_lock lock(budget_.mutex_);
    while (true) {
        if (bytes <= held_ || bytes - held_ <= budget_.left_) {
            budget_.left_ = budget_.left_ + held_ - bytes;
            budget_.heldByClaims_ = budget_.heldByClaims_ + bytes - held_;
            const bool gaveBack = bytes < held_;
            held_ = bytes;
            lock.unlock();
            if (gaveBack) budget_.changed_.notify_all();
            return Answer::Granted;
        }
        // What the others hold will be kept or given back; what the page keeps is gone for good.
        if (budget_.heldByClaims_ == held_) return Answer::Refused;
        if (!budget_.isFirst(ticket_)) return Answer::GiveWay;
        budget_.changed_.wait(lock);
    }
}

void PictureBudget::Claim::giveWay(std::size_t wanted) {
    std::unique_lock lock(budget_.mutex_);
    budget_.left_ += held_;
    budget_.heldByClaims_ -= held_;
    held_ = 0;
    budget_.changed_.notify_all();
    budget_.changed_.wait(lock, [&] { return budget_.left_ >= wanted || budget_.isFirst(ticket_); });
}

void PictureBudget::Claim::keep() {
    {
        const std::scoped_lock lock(budget_.mutex_);
        budget_.heldByClaims_ -= held_;
        held_ = 0;
        budget_.claims_.erase(ticket_);
    }
    budget_.changed_.notify_all();
}

}  // namespace render
