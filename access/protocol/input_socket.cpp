#include "access/protocol/input_socket.h"

#include <algorithm>
#include <utility>

#include "access/core/strings.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

// How much of a reply decides what kind it is.
constexpr size_t PROBE_SIZE = 20;

// Reads behind the first `kept` bytes of the buffer.
bool readMore(HTInputSocket& in, size_t kept, size_t most = HTInputSocket::BUFFER_SIZE) {
    size_t count = 0;
    if (!in.error && !in.lineTooLong) {
        auto read = HTReadSocket(in.socket, std::span(in.buffer).first(most).subspan(kept));
        if (!read) in.error = read.error();
        count = read.valueOr(0);
    }
    in.unread = {in.buffer.data(), kept + count};
    return count > 0;
}

bool hasData(HTInputSocket& in) {
    return !in.unread.empty() || HTInputSocket_fill(in);
}

std::string_view probe(HTInputSocket& in) {
    while (in.unread.size() < PROBE_SIZE && !kernel::contains(in.unread, '\n') && readMore(in, in.unread.size())) {
    }
    return in.unread.substr(0, PROBE_SIZE);
}

bool isStatusLine(std::string_view start) {
    if (!start.starts_with("HTTP/")) return false;
    takeUntil(start, kernel::WHITE_SPACE);
    start = kernel::trimLeft(start);
    if (!skipPrefix(start, "+")) skipPrefix(start, "-");
    return !start.empty() && kernel::isDigit(start.front());
}

bool isContinued(HTInputSocket& in) {
    return hasData(in) && (in.unread.front() == ' ' || in.unread.front() == '\t');
}

}  // namespace

bool HTInputSocket_fill(HTInputSocket& in) {
    return readMore(in, 0);
}

int HTInputSocket_getCharacter(HTInputSocket& in) {
    int c = HTInputSocket_getByte(in);
    while (c == '\r') c = HTInputSocket_getByte(in);
    return c;
}

int HTInputSocket_getByte(HTInputSocket& in) {
    if (!hasData(in)) return END_OF_DATA;
    unsigned char c = in.unread.front();
    in.unread.remove_prefix(1);
    return c;
}

std::string_view HTInputSocket_getBlock(HTInputSocket& in, size_t wanted) {
    if (in.unread.empty()) readMore(in, 0, std::min(wanted, HTInputSocket::BUFFER_SIZE));
    return std::exchange(in.unread, {});
}

std::optional<std::string> HTInputSocket_getLine(HTInputSocket& in, bool unfold) {
    std::string line;
    while (hasData(in)) {
        std::string_view piece = takeUntil(in.unread, "\n");
        if (kernel::contains(piece, '\0')) return std::nullopt;
        line += piece;
        bool ended = skipPrefix(in.unread, "\n");
        if (ended && line.ends_with('\r')) line.pop_back();
        if (line.size() > LONGEST_LINE) {
            in.lineTooLong = true;
            in.unread = {};
            return std::nullopt;
        }
        if (!ended) continue;
        if (!unfold || line.empty() || !isContinued(in)) return line;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<std::string> HTInputSocket_getPlainLine(HTInputSocket& in) {
    return HTInputSocket_getLine(in, false);
}

std::optional<std::string> HTInputSocket_getHeaderLine(HTInputSocket& in) {
    return HTInputSocket_getLine(in, true);
}

std::optional<std::string> HTInputSocket_getStatusLine(HTInputSocket& in) {
    if (!isStatusLine(probe(in))) return std::nullopt;
    return HTInputSocket_getPlainLine(in);
}

bool HTInputSocket_seemsBinary(HTInputSocket& in) {
    return std::ranges::any_of(probe(in), [](unsigned char c) { return c > 0x7F; });
}

}  // namespace www
