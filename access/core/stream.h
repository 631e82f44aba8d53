// The streams through which a document flows, and the conversions that make them. A stream belongs to the thread of
// its load, and ends with one call of free or abort, which it passes on to the stream that it feeds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "access/core/atom.h"

namespace www {

class HTStream {
public:
    virtual ~HTStream() = default;

    virtual std::string_view className() const = 0;
    // The data is complete.
    virtual void free() = 0;
    // The data is incomplete: discard it.
    virtual void abort() = 0;
    virtual void write(std::string_view data) = 0;
    virtual void put_character(char c) { write({&c, 1}); }
    void put_string(std::string_view text) { write(text); }

    // The source has failed and free follows. A page shows what has arrived; a file that is cut off is worthless, so
    // the stream that writes one stores the message id in its request.
    virtual void sourceFailed([[maybe_unused]] int messageId) {}

    // False once the stream has given up on the data, so that the copy that feeds it may stop.
    virtual bool wantsMore() const { return true; }
};

// Shared, because a request keeps its output stream while a chain feeds it.
using StreamPtr = std::shared_ptr<HTStream>;

struct HTRequest;

// Makes the stream that takes the input format, or none. The sink is the request's output stream.
using HTConverter = StreamPtr (*)(HTRequest& request, std::string_view command, Atom input, Atom output,
                                  StreamPtr sink);

struct HTPresentation {
    Atom input;   // may be a template such as "image/*"
    Atom output;  // likewise
    HTConverter converter;
    std::string command;  // an outside viewer
    float quality;
    float secs;
    float secsPerByte;
};
using Presentations = HTList<HTPresentation>;

}  // namespace www
