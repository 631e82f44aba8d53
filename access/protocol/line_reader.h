// The lines of a server's reply, read a byte at a time from a connection or, for tests and fuzzing, from a text. A
// reader belongs to the thread of its load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "access/protocol/input_socket.h"

namespace www {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // 0 to 255, never a carriage return; END_OF_DATA once the data has ended.
    virtual int next() = 0;
    // Whether a byte has arrived that needs no further read.
    virtual bool hasBuffered() const = 0;

    // A reader met a line longer than LONGEST_LINE and gave up on the reply: nothing more is read from it.
    bool lineTooLong = false;
};

// Most servers end their lines with CR LF or LF alone, but some end the lines of an FTP listing with CR alone.
enum class CarriageReturn : uint8_t { Dropped, EndsLine };

class SocketSource final : public ByteSource {
public:
    explicit SocketSource(net::Socket& socket, CarriageReturn carriageReturn = CarriageReturn::Dropped)
        : in_(socket), carriageReturn_(carriageReturn) {}

    int next() override;
    bool hasBuffered() const override { return !in_.unread.empty(); }

private:
    HTInputSocket in_;
    CarriageReturn carriageReturn_;
};

class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}

    int next() override;
    bool hasBuffered() const override { return !text_.empty(); }

private:
    std::string_view text_;
};

struct LinePiece {
    std::string text;    // without the line feed
    bool ended = false;  // a line feed ended it, rather than the limit or the end of the data
};

// At most `limit` characters of a line; nothing when the data has ended or the source has given up.
std::optional<LinePiece> readPiece(ByteSource& source, size_t limit);
// The first `limit` characters of a line; the rest, up to its line feed, is dropped. A line longer than LONGEST_LINE
// gives nothing and makes the source give up.
std::optional<LinePiece> readLine(ByteSource& source, size_t limit);

// Cuts a command at its first CR, LF or NUL, so that no address can add lines of its own.
std::string_view oneLine(std::string_view command);
// True when the text holds a CR, LF or NUL, which would end a command that holds it and begin others.
bool breaksLine(std::string_view text);

}  // namespace www
