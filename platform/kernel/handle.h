// Ownership of one of the host's descriptors. Only the platform layer looks at the number.
#pragma once

#include <utility>

#include "platform/kernel/result.h"

namespace kernel {

class Handle {
public:
    Handle() = default;
    explicit Handle(int descriptor) : descriptor_(descriptor) {}
    Handle(Handle&& other) noexcept : descriptor_(other.release()) {}
    Handle& operator=(Handle other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~Handle();

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_ = -1;
};

// The system's number for one of the host's errno values.
Error errorFromHost(int hostError);

}  // namespace kernel
