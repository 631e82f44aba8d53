// The running dialer as other processes on the same boot drive reach it: it listens for a word, and a second dialer
// or the dialer's desktop object sends one. A listener thread takes the words and hands them on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace account {

inline constexpr std::string_view WORD_DIAL = "DIAL";
inline constexpr std::string_view WORD_RAISE = "RAISE";

class DialerInstance {
public:
    // Listens until destroyed; `heard` runs on the listener's thread.
    explicit DialerInstance(std::function<void(std::string_view word)> heard);
    ~DialerInstance();
    DialerInstance(const DialerInstance&) = delete;

    explicit operator bool() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// False when no dialer listens.
bool tellRunningDialer(std::string_view word);

}  // namespace account
