// An event that other processes on the same boot drive can see by its name. It vanishes with its owner, however that
// ends.
#pragma once

#include <optional>
#include <string_view>

#include "platform/kernel/handle.h"
#include "platform/kernel/result.h"

namespace kernel {

class NamedEvent {
public:
    // A new event is reset. Fails with FileExists while another owner lives.
    static Result<NamedEvent> create(std::string_view name);
    // Whether the event is posted; nothing when it does not exist.
    static std::optional<bool> query(std::string_view name);

    void post();
    void reset();

private:
    explicit NamedEvent(Handle file) : file_(std::move(file)) {}

    Handle file_;
};

}  // namespace kernel
