// The system's error numbers, and the value-or-error type in which calls return them.
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace kernel {

// Programs show these numbers and build exit codes from them, so no low byte is 0.
enum class Error {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    NotEnoughMemory = 8,
    BadFormat = 11,
    InvalidDrive = 15,
    GeneralFailure = 31,
    SharingViolation = 32,
    FileExists = 80,
    InvalidParameter = 87,
    DiskFull = 112,
    InvalidName = 123,
    ModuleNotFound = 126,
    DirectoryNotEmpty = 145,
};

template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, error) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    T valueOr(T fallback) const { return *this ? **this : std::move(fallback); }

    E error() const { return std::get<1>(state_); }
    bool failedWith(E wanted) const { return !*this && error() == wanted; }

private:
    std::variant<T, E> state_;
};

// The outcome of a call that has no value; `return {};` is success.
template <class E>
class Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(error) {}

    explicit operator bool() const { return !error_; }
    E error() const { return error_.value(); }
    bool failedWith(E wanted) const { return error_ == wanted; }

private:
    std::optional<E> error_;
};

using Status = Result<void>;

}  // namespace kernel
