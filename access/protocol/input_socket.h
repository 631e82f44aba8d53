// Buffered reading from a connection, by bytes or lines, on the thread of the load.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "access/core/strings.h"
#include "platform/net/socket.h"

namespace www {

struct HTInputSocket {
    static constexpr size_t BUFFER_SIZE = 4096;

    explicit HTInputSocket(net::Socket& connection) : socket(connection) {}
    HTInputSocket(const HTInputSocket&) = delete;

    net::Socket& socket;
    std::array<char, BUFFER_SIZE> buffer;
    std::string_view unread;          // lies in the buffer
    std::optional<net::Error> error;  // what ended the data, unless the peer did; nothing is read after it
    bool lineTooLong = false;         // a line ran past LONGEST_LINE; nothing is read after it either
};

// Replaces what is buffered with one read; false when that brings nothing.
bool HTInputSocket_fill(HTInputSocket& in);

inline constexpr int END_OF_DATA = -1;
// 0 to 255, but never a carriage return.
int HTInputSocket_getCharacter(HTInputSocket& in);
// 0 to 255, a carriage return too.
int HTInputSocket_getByte(HTInputSocket& in);
// Nothing in the suite calls HTInputSocket_getBlock.
// What is buffered, or else one read of at most that length. Empty at the end.
std::string_view HTInputSocket_getBlock(HTInputSocket& in, size_t wanted);

// Without its line end; nothing at the end of the data, for a line that holds a NUL and for one longer than
// LONGEST_LINE (which sets lineTooLong). Unfolding adds the following lines that begin with a blank or a tab.
std::optional<std::string> HTInputSocket_getLine(HTInputSocket& in, bool unfold);
std::optional<std::string> HTInputSocket_getPlainLine(HTInputSocket& in);
std::optional<std::string> HTInputSocket_getHeaderLine(HTInputSocket& in);

// These two are for the start of a reply, and leave it unread unless it is an HTTP status line.
std::optional<std::string> HTInputSocket_getStatusLine(HTInputSocket& in);
bool HTInputSocket_seemsBinary(HTInputSocket& in);

}  // namespace www
