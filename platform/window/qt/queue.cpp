#include "platform/window/qt/queue.h"

#include "platform/window/qt/node.h"

namespace ui::impl {
namespace {

// Releases a caller when its call has been run, or dropped.
class Receipt {
public:
    explicit Receipt(std::shared_ptr<std::atomic<bool>> finished) : finished_(std::move(finished)) {}
    ~Receipt() {
        *finished_ = true;
        caller_->wake();
    }

private:
    // Shared, since a caller that was asked to stop may have gone.
    std::shared_ptr<std::atomic<bool>> finished_;
    std::shared_ptr<kernel::Waiter> caller_ = kernel::Waiter::current();
};

}  // namespace

const std::shared_ptr<Queue>& Queue::current() {
    struct Owner {
        Owner() {
            queue->waiter_->setService([served = queue.get()] { served->serveCalls(); });
        }
        ~Owner() {
            queue->waiter_->setService({});
            queue->close();
        }
        std::shared_ptr<Queue> queue{new Queue};
    };
    thread_local Owner owner;
    return owner.queue;
}

bool Queue::post(Window window, Message message) {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    posted_.push_back({window, std::move(message)});
    // The owner sleeps only on an empty queue.
    if (posted_.size() == 1) signal(lock);
    return true;
}

bool Queue::holds(Window window, MessageId id) {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(posted_, [&](const Posted& p) { return p.window == window && p.message.id == id; });
}

void Queue::callLater(std::function<void()> work, Coalescing key) {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    if (key.property) std::erase_if(calls_, [&](const Call& call) { return call.key == key; });
    calls_.push_back({std::move(work), key});
    signal(lock);
}

void Queue::callAndWait(const std::function<void()>& work) {
    if (isCurrent()) return work();
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    callLater([&work, receipt = std::make_shared<Receipt>(finished)] { work(); });
    kernel::Waiter::current()->waitUntil([&] { return finished->load(); });
}

bool Queue::callAndWait(std::function<void()> work, std::stop_token stop) {
    if (isCurrent()) {
        work();
        return true;
    }
    if (stop.stop_requested()) return false;
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    callLater([work = std::move(work), receipt = std::make_shared<Receipt>(finished)] { work(); });
    return kernel::Waiter::current()->waitUntil([&] { return finished->load(); }, kernel::FOREVER, std::move(stop));
}

void Queue::signal(std::unique_lock<std::mutex>& lock) {
    if (doorbell_ && !std::exchange(rung_, true)) doorbell_();
    lock.unlock();
    waiter_->wake();
}

void Queue::setDoorbell(std::function<void()> ring) {
    const std::lock_guard lock(mutex_);
    doorbell_ = std::move(ring);
    rung_ = false;
    ringIfBusy();
}

void Queue::ringIfBusy() {
    if (doorbell_ && (!posted_.empty() || !calls_.empty()) && !std::exchange(rung_, true)) doorbell_();
}

template <class Entry>
std::optional<Entry> Queue::takeFirst(std::deque<Entry>& entries) {
    const std::lock_guard lock(mutex_);
    if (entries.empty()) return {};
    std::optional<Entry> first = std::move(entries.front());
    entries.pop_front();
    // This entry may run a modal loop, which has to see the rest.
    ringIfBusy();
    return first;
}

// Changes that the poster made before it posted come first. They are served while the message is still queued, so that
// one of them that runs a modal loop, such as a box that another thread has just asked for, leaves the message to that
// loop instead of holding it back until the loop ends.
std::optional<Queue::Posted> Queue::takeMessage() {
    for (;;) {
        serveCalls();
        const std::lock_guard lock(mutex_);
        if (!calls_.empty()) continue;
        if (posted_.empty()) return {};
        std::optional<Posted> first = std::move(posted_.front());
        posted_.pop_front();
        ringIfBusy();
        return first;
    }
}

void Queue::serveCalls() {
    while (auto call = takeFirst(calls_)) call->work();
}

void Queue::dispatchWaiting() {
    std::unique_lock lock(mutex_);
    rung_ = false;
    // What is posted from here on waits for the next round, so that input gets its turn.
    size_t count = posted_.size();
    ringIfBusy();
    lock.unlock();

    serveCalls();
    for (; count > 0 && !quitting; --count) {
        auto posted = takeMessage();
        if (!posted) break;
        if (posted->message.id == WM_QUIT) {
            quitting = true;
        } else if (const NodePtr node = findNode(posted->window)) {
            node->dispatch(posted->message);
        }
    }
}

void Queue::waitForMessage() {
    waiter_->waitUntil([this] {
        const std::lock_guard lock(mutex_);
        return !posted_.empty();
    });
}

void Queue::close() {
    // Declared first, so that they are destroyed outside the lock.
    std::deque<Posted> posted;
    std::deque<Call> calls;
    const std::lock_guard lock(mutex_);
    closed_ = true;
    posted.swap(posted_);
    calls.swap(calls_);
}

}  // namespace ui::impl
