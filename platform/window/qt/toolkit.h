// The toolkit thread: getting work onto it, and running its loops.
#pragma once

#include <stop_token>

#include "platform/window/qt/node.h"

class QWindow;

namespace ui::impl {

// Null until the window system has been started.
std::shared_ptr<Queue> toolkitQueue();

// Starts the window system on this thread unless it runs already.
void ensureToolkit();

// Runs `work` at once on the toolkit thread, and queues it from any other.
void onToolkitSoon(std::function<void()> work, Coalescing key = {});

// Runs `work` on the toolkit thread and returns its result.
template <class Work>
auto onToolkit(Work work) {
    decltype(work()) result{};
    if (const auto queue = toolkitQueue()) queue->callAndWait([&] { result = work(); });
    return result;
}

// The same for work that runs a modal loop for a thread that can be asked to stop. The loop ends at the stop request
// only once the calls above it on the toolkit's stack have returned, and one of them may be waiting for this very
// thread, as a hang-up waits for the threads it stops; so the request ends the caller's wait at once, with the empty
// result, and the loop ends when it can. `work` must own what it captures.
template <class Work>
auto onToolkit(Work work, std::stop_token stop) {
    const auto result = std::make_shared<decltype(work())>();
    if (const auto queue = toolkitQueue()) {
        if (!queue->callAndWait([work = std::move(work), result]() mutable { *result = work(); }, std::move(stop)))
            return decltype(work()){};
    }
    return std::move(*result);
}

template <class T>
std::shared_ptr<T> findAs(Window window) {
    return std::dynamic_pointer_cast<T>(findNode(window));
}

// Changes a window that is a T. `work` must own what it captures.
template <class T, class Work>
void change(Window window, Work work, Coalescing key = {}) {
    onToolkitSoon(
        [window, work = std::move(work)]() mutable {
            if (const auto node = findAs<T>(window)) std::invoke(work, *node);
        },
        key);
}

// The same for a change that makes its earlier, still queued, instances pointless.
template <class T, class Work>
void assign(Window window, Work work) {
    static char property;
    change<T>(window, std::move(work), {window, &property});
}

// Asks a window that is a T; any other gives the fallback.
template <class T, class Work, class Result = std::decay_t<std::invoke_result_t<Work, T&>>>
Result query(Window window, Work work, std::type_identity_t<Result> fallback = {}) {
    if (const auto queue = toolkitQueue()) {
        queue->callAndWait([&] {
            if (const auto node = findAs<T>(window)) fallback = std::invoke(work, *node);
        });
    }
    return fallback;
}

// On the toolkit thread: dispatches input and messages until `done` holds, WM_QUIT comes or a stop is requested. A
// modal loop, which waits for the user, also ends when the program's close begins (kernel::closeRequested).
// Whoever makes `done` true outside a message calls wakeLoop.
enum class Loop { Modal, Main };
void runLoopUntil(const std::function<bool()>& done, std::stop_token stop = {}, Loop kind = Loop::Modal);

// A stop request that comes with either of two, such as the caller's and the program's close.
class EitherStop {
public:
    EitherStop(const std::stop_token& first, const std::stop_token& second)
        : first_(first, Request{source_}), second_(second, Request{source_}) {}
    std::stop_token token() const { return source_.get_token(); }

private:
    struct Request {
        std::stop_source source;
        void operator()() const { source.request_stop(); }
    };
    std::stop_source source_;
    std::stop_callback<Request> first_;
    std::stop_callback<Request> second_;
};
void wakeLoop();

// After a modal window has been shown: waits, for a while at most, until it is on the screen, and serves the calls of
// other threads only then.
void waitUntilMapped(QWindow* shown);

// Keeps a destroyed window's widgets until no code of theirs can be on the stack.
void bury(std::shared_ptr<void> remains);

void stopTimers(Window window);

}  // namespace ui::impl
