// Messages. A message type ties a number to the type of its payload, and a message owns its payload:
//
//     inline constexpr ui::MessageType<std::string> SHOWTEXT{ui::WM_USER + 1};
//     window.post(SHOWTEXT, "Hello");
//     ...
//     case SHOWTEXT: show(message.get(SHOWTEXT)); return 0;
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace ui {

using MessageId = unsigned;

// What a window procedure answers: 0, a flag, a number or a window's handle.
using Reply = std::int64_t;

// The id of a window among its siblings, of a menu item or of a timer.
using Id = int;

inline constexpr MessageId WM_USER = 0x1000;

template <class Payload = void>
struct MessageType {
    MessageId id;
    constexpr operator MessageId() const { return id; }
};

class Message {
public:
    Message(MessageType<> type) : id(type) {}

    template <class Payload>
    Message(MessageType<Payload> type, std::type_identity_t<Payload> payload)
        : id(type), payload_(std::make_shared<Payload>(std::move(payload))), type_(&typeid(Payload)) {}

    // For a number that carries different payloads on different routes.
    template <class Payload>
    bool is(MessageType<Payload> type) const {
        return id == type.id && *type_ == typeid(Payload);
    }

    // The receiver may change the payload, or move it away. Copies of a message share one payload.
    template <class Payload>
    Payload& get(MessageType<Payload>) const {
        if (*type_ != typeid(Payload)) throw std::logic_error("a message was read as the wrong type");
        return *static_cast<Payload*>(payload_.get());
    }

    MessageId id;

private:
    std::shared_ptr<void> payload_;
    const std::type_info* type_ = &typeid(void);
};

}  // namespace ui
