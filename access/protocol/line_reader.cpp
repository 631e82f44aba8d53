#include "access/protocol/line_reader.h"

namespace www {
namespace {

// The bytes that end a line of a command.
constexpr std::string_view LINE_BREAKS("\r\n\0", 3);

}  // namespace

int SocketSource::next() {
    if (carriageReturn_ == CarriageReturn::Dropped) return HTInputSocket_getCharacter(in_);
    int c = HTInputSocket_getByte(in_);
    return c == '\r' ? '\n' : c;
}

int TextSource::next() {
    while (!text_.empty()) {
        unsigned char c = text_.front();
        text_.remove_prefix(1);
        if (c != '\r') return c;
    }
    return END_OF_DATA;
}

std::optional<LinePiece> readPiece(ByteSource& source, size_t limit) {
    if (source.lineTooLong) return std::nullopt;
    LinePiece piece;
    while (piece.text.size() < limit) {
        int c = source.next();
        if (c == END_OF_DATA) {
            if (piece.text.empty()) return std::nullopt;
            return piece;
        }
        if (c == '\n') {
            piece.ended = true;
            return piece;
        }
        piece.text += static_cast<char>(c);
    }
    return piece;
}

std::optional<LinePiece> readLine(ByteSource& source, size_t limit) {
    auto line = readPiece(source, limit);
    if (!line || line->ended) return line;
    for (size_t length = line->text.size(); length <= LONGEST_LINE; ++length) {
        int c = source.next();
        if (c == END_OF_DATA) return line;
        if (c == '\n') {
            line->ended = true;
            return line;
        }
    }
    source.lineTooLong = true;
    return std::nullopt;
}

std::string_view oneLine(std::string_view command) {
    return command.substr(0, command.find_first_of(LINE_BREAKS));
}

bool breaksLine(std::string_view text) {
    return text.find_first_of(LINE_BREAKS) != text.npos;
}

}  // namespace www
