#include "access/protocol/news.h"

#include <memory>
#include <optional>

#include "access/core/address.h"
#include "access/core/notices.h"
#include "access/core/request.h"
#include "access/core/strings.h"
#include "access/core/thread_state.h"
#include "access/protocol/load.h"
#include "access/protocol/page.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t MOST_REPLY_LINE = 512;
constexpr size_t LINE_PIECE = 512;
constexpr size_t MOST_HEADER_LINE = 16 * kernel::KIBIBYTE;
constexpr int MOST_LISTED = 40;
constexpr int CHUNK = 20;
constexpr int CODES_PER_CLASS = 100;
constexpr int HEAD_FOLLOWS = 221;
constexpr int FAILED_CONNECTION = -500;
constexpr std::string_view LOST_CONNECTION = "Network Error: connection lost\n";

struct NewsThreadState {
    bool hasResolved = false;  // a host has been looked up on this thread
    bool initialized = false;  // `host` is resolved into `server`
    std::string host;
    net::Endpoint server{{}, NEWS_PORT};
    net::Socket socket;
    std::unique_ptr<SocketSource> input;
    std::string replyLine;
    // This load's reply held a line without end. The connection that it came on may be closed by now.
    bool lineTooLong = false;

    void close() {
        lineTooLong = lineTooLong || (input && input->lineTooLong);
        input.reset();
        socket.close();
    }

    bool gaveUp() const { return lineTooLong || (input && input->lineTooLong); }
    // What a reply that could not be read says: a line without end is the cause of whatever went wrong after it.
    int readFailure() const { return gaveUp() ? MSG_LINE_TOO_LONG : MSG_NEWS_READ_FAILED; }
};

NewsThreadState& newsState() {
    return threadState().region<NewsThreadState>();
}

bool isPositive(int code) {
    return code / CODES_PER_CLASS == 2;
}

// The lines of a reply body. A line longer than a piece comes in several pieces, and only the first of them is
// looked at for a leading dot.
class BodyLines {
public:
    explicit BodyLines(ByteSource& source) : source_(source) {}

    struct Line {
        std::string text;
        bool atStart;
        bool ended;
    };

    std::optional<Line> next() {
        auto piece = readPiece(source_, LINE_PIECE);
        if (!piece) return std::nullopt;
        bool atStart = atStart_;
        atStart_ = piece->ended;
        if (!piece->ended && piece->text.size() < LINE_PIECE) return std::nullopt;
        return Line{std::move(piece->text), atStart, piece->ended};
    }

    // A whole line, for headers: the part beyond the limit is dropped.
    std::optional<std::string> nextWhole() {
        auto first = next();
        if (!first) return std::nullopt;
        std::string text = std::move(first->text);
        size_t length = text.size();
        for (bool ended = first->ended; !ended;) {
            auto more = next();
            if (!more) return std::nullopt;
            if (text.size() < MOST_HEADER_LINE) text += more->text.substr(0, MOST_HEADER_LINE - text.size());
            ended = more->ended;
            length += more->text.size();
            if (length > LONGEST_LINE) {
                source_.lineTooLong = true;
                return std::nullopt;
            }
        }
        return text;
    }

private:
    ByteSource& source_;
    bool atStart_ = true;
};

bool endsBody(std::string_view line) {
    return line.starts_with('.') && (line.size() == 1 || static_cast<unsigned char>(line[1]) < ' ');
}

// Calls `put` with each line of a reply body, without the dot that guards it, and whether a line feed ended it; false
// when the connection was lost.
template <class Put>
bool forEachBodyLine(BodyLines& lines, Put put) {
    while (auto line = lines.next()) {
        if (line->atStart && endsBody(line->text)) return true;
        std::string_view text = line->text;
        if (line->atStart && text.starts_with('.')) text.remove_prefix(1);
        put(text, line->ended);
    }
    return false;
}

// The fields of an article's header, as news and mail write them: a line that begins with a blank or a TAB goes on
// with the field above it.
class HeaderFields {
public:
    explicit HeaderFields(BodyLines& lines) : lines_(lines) {}

    // The next field with its continuation lines, or the empty line that ends the header; nothing when the article
    // or the data has ended, which `articleEnded` tells apart.
    std::optional<std::string> next() {
        std::optional<std::string> field = pending_ ? std::exchange(pending_, std::nullopt) : lines_.nextWhole();
        if (!field) return std::nullopt;
        if (endsBody(*field)) {
            articleEnded = true;
            return std::nullopt;
        }
        if (field->empty()) return field;
        while ((pending_ = lines_.nextWhole()) && isContinuation(*pending_)) {
            field->append(pending_->substr(0, MOST_HEADER_LINE - std::min(field->size(), MOST_HEADER_LINE)));
        }
        return field;
    }

    bool articleEnded = false;

private:
    static bool isContinuation(std::string_view line) { return line.starts_with(' ') || line.starts_with('\t'); }

    BodyLines& lines_;
    std::optional<std::string> pending_;
};

bool HTNews_matchHeader(std::string_view line, std::string_view keyword) {
    return line.size() >= keyword.size() && kernel::toUpper(line.substr(0, keyword.size())) == keyword;
}

// The page's title starts after the blank that follows the keyword, its heading right after the colon.
constexpr std::string_view SUBJECT = "SUBJECT:";

std::string_view from(std::string_view text, size_t position) {
    return text.substr(std::min(position, text.size()));
}

std::string_view afterColon(std::string_view line) {
    return from(line, line.find(':') + 1);
}

// A message id may hold any of these, which an address would take for its own punctuation: a link holds them escaped,
// and the load unescapes them before they are sent.
constexpr std::string_view PUNCTUATION = "%#?:";

std::string escapedReference(std::string_view reference) {
    std::string escaped;
    for (char c : reference) {
        escaped += kernel::contains(PUNCTUATION, c) ? HTEscape({&c, 1}, EscapeMask::Strict) : std::string(1, c);
    }
    return escaped;
}

void HTNews_putReference(HTStructured& target, std::string_view text, std::string_view reference) {
    size_t end = 0;
    while (end < reference.size() && !isWhite(reference[end]) && reference[end] != '>' && reference[end] != ',') {
        ++end;
    }
    putLink(target, "news:" + escapedReference(reference.substr(0, end)), text);
}

bool endsWord(char c) {
    return isWhite(c) || c == ',';
}

void HTNews_putReferenceList(HTStructured& target, std::string_view value) {
    for (;;) {
        while (!value.empty() && value.front() != '\0' && isWhite(value.front())) value.remove_prefix(1);
        if (value.empty() || value.front() == '\0') return;
        // A word takes the blank or comma that ends it.
        size_t end = std::ranges::find_if(value, endsWord) - value.begin();
        std::string_view word = value.substr(0, std::min(end + 1, value.size()));
        value.remove_prefix(word.size());
        HTNews_putReference(target, word, word);
        startElement(target, Element::BR);
    }
}

// Writes the text with each message id in angle brackets as a link to that article.
void putBodyLine(HTStructured& target, std::string_view line) {
    for (;;) {
        size_t open = line.find('<');
        size_t close = open == line.npos ? open : line.find('>', open);
        if (close == line.npos) break;
        std::string_view id = line.substr(open + 1, close - open - 1);
        if (!kernel::contains(id, '@')) {
            target.put_string(line.substr(0, open + 1));
            line.remove_prefix(open + 1);
            continue;
        }
        target.put_string(line.substr(0, open));
        putLink(target, escapedReference(id), "<" + std::string(id) + ">");
        line.remove_prefix(close + 1);
    }
    target.put_string(line);
}

void putHeaderField(HTStructured& target, Element element, std::string_view text) {
    startElement(target, element);
    target.put_string(text);
}

// Reads the header; false when the article ended within it.
std::optional<bool> readHeader(BodyLines& lines, HTStructured& target) {
    std::optional<std::string> newsgroups;
    std::optional<std::string> references;
    startElement(target, Element::ADDRESS);
    HeaderFields fields(lines);
    for (;;) {
        auto line = fields.next();
        if (!line) return fields.articleEnded ? std::optional(false) : std::nullopt;
        if (line->starts_with('.')) continue;
        if (line->empty()) break;

        if (HTNews_matchHeader(*line, SUBJECT)) {
            target.end_element(Element::ADDRESS);
            putElement(target, Element::TITLE, from(*line, SUBJECT.size() + 1));
            putElement(target, Element::H1, from(*line, SUBJECT.size()));
            startElement(target, Element::ADDRESS);
        } else if (HTNews_matchHeader(*line, "DATE:") || HTNews_matchHeader(*line, "ORGANIZATION:")) {
            target.put_string(from(afterColon(*line), 1));
            startElement(target, Element::BR);
        } else if (HTNews_matchHeader(*line, "FROM:")) {
            std::string_view text = afterColon(*line);
            std::string_view address = kernel::trimLeft(text);
            address = address.substr(0, address.find(' '));
            putLink(target, "mailto:" + std::string(address), "Reply to " + std::string(text));
            startElement(target, Element::BR);
        } else if (HTNews_matchHeader(*line, "NEWSGROUPS:")) {
            newsgroups = HTStrip(afterColon(*line));
        } else if (HTNews_matchHeader(*line, "REFERENCES:")) {
            references = HTStrip(afterColon(*line));
        }
    }
    target.end_element(Element::ADDRESS);
    startElement(target, Element::HR);
    if (newsgroups || references) {
        startElement(target, Element::DL);
        for (const auto& [name, value] : {std::pair{"Newsgroups:", &newsgroups}, {"References:", &references}}) {
            if (!*value) continue;
            putHeaderField(target, Element::DT, name);
            startElement(target, Element::DD);
            HTNews_putReferenceList(target, **value);
        }
        target.end_element(Element::DL);
    }
    target.put_string("\n\n\n");
    return true;
}

int fail(HTRequest& request, int messageId, int status) {
    request.messageId = messageId;
    return status;
}

void status(int id) {
    notices().StatusMessage(messageText(id));
}

// Sends the command, if any, and reads one reply line; gives its code, 0 for a lost connection and one without a
// number, or a failure status.
int HTNews_response(std::string_view command, HTRequest& request) {
    NewsThreadState& state = newsState();
    if (!command.empty()) {
        if (!state.input || !state.socket) return -1;
        if (auto sent = HTWriteSocket(state.socket, command); !sent) {
            request.messageId = HTSocketErrorMessage(sent.error());
            state.close();
            return HTTCP_status(sent.error());
        }
    }
    auto line = state.input ? readLine(*state.input, MOST_REPLY_LINE) : std::nullopt;
    if (!line || !line->ended) {
        state.close();
        state.replyLine.clear();
        return 0;
    }
    state.replyLine = line->text;
    size_t digits = state.replyLine.find_first_not_of("0123456789");
    return kernel::parseNumber<int>(std::string_view(state.replyLine).substr(0, digits)).value_or(0);
}

void HTNews_initialize(HTRequest& request, const std::string& host) {
    NewsThreadState& state = newsState();
    state.initialized = false;
    state.server = {{}, NEWS_PORT};
    if (host.empty()) return;
    state.hasResolved = true;
    state.host = host;
    state.close();
    if (auto dotted = net::Address::parse(host)) {
        state.server.address = *dotted;
    } else {
        auto found = HTGetHostByName(host);
        if (!found) {
            request.messageId = HTHostErrorMessage(found.error());
            return;
        }
        state.server.address = found->addresses.front();
    }
    state.initialized = true;
}

bool connect(HTRequest& request) {
    NewsThreadState& state = newsState();
    if (state.socket) return true;
    status(MSG_NEWS_CONNECTING);
    auto socket = HTSocket();
    if (!socket) {
        request.messageId = HTSocketErrorMessage(socket.error());
        return false;
    }
    if (auto connected = HTConnect(*socket, state.server); !connected) {
        request.messageId = HTSocketErrorMessage(connected.error());
        return false;
    }
    state.socket = std::move(*socket);
    state.input = std::make_unique<SocketSource>(state.socket);
    if (!isPositive(HTNews_response({}, request))) {
        state.close();
        request.messageId = state.readFailure();
        return false;
    }
    return true;
}

enum class Kind { List, Group, Article };

struct Wanted {
    Kind kind;
    std::string group;
    ArticleRange range;
};

// Lists the articles of the group, or tells why there are none. False when the connection was lost.
class GroupReader {
public:
    GroupReader(HTRequest& request, const Wanted& wanted) : request_(request), wanted_(wanted) {}

    // Nothing when there is no article to list; the text says why.
    std::optional<std::string_view> clip() {
        std::string_view reply = newsState().replyLine;
        std::vector<std::string> numbers = kernel::splitWords(reply);
        auto number = [&](size_t i) { return i < numbers.size() ? kernel::leadingInt(numbers[i]) : 0; };
        group_ = {number(2), number(3)};
        notices().StatusMessage(
            kernel::format(messageText(MSG_NEWS_READING_ARTICLES), group_.first, group_.last, wanted_.group));
        if (group_.last == 0) return "\nNo articles in this group.\n";
        auto chunk = HTNews_chunk(group_, wanted_.range);
        if (!chunk) return "\nNo articles in this range.\n";
        chunk_ = *chunk;
        return std::nullopt;
    }

    std::string_view introduction() const {
        bool isWholeGroup = chunk_.first == group_.first && chunk_.last == group_.last;
        return isWholeGroup ? "\nAll available articles in " : "\nArticles in ";
    }

    // Calls `put` for each article that the server has a header for; false when the connection was lost.
    template <class Put>
    bool forEachArticle(Put put) {
        NewsThreadState& state = newsState();
        for (ArticleNumber number = chunk_.first; number <= chunk_.last; ++number) {
            int code = HTNews_response(kernel::format("HEAD %d\r\n", number), request_);
            if (code < 0) return true;
            if (!state.input) return false;
            if (code != HEAD_FOLLOWS) continue;
            ArticleSummary summary;
            if (!HTNews_readHead(*state.input, summary)) return false;
            put(summary);
        }
        return true;
    }

    const ArticleRange& group() const { return group_; }
    const ArticleRange& chunk() const { return chunk_; }

private:
    HTRequest& request_;
    const Wanted& wanted_;
    ArticleRange group_;
    ArticleRange chunk_;
};

void HTNews_lostConnection(HTStream& target) {
    newsState().close();
    target.put_string(LOST_CONNECTION);
}

// A reply that a line without end cut short fails the load, besides saying so on the page.
void endCutShort(HTRequest& request, HTStructured& target) {
    if (newsState().gaveUp()) request.failWith(MSG_LINE_TOO_LONG);
    HTNews_lostConnection(target);
}

void HTNews_readGroup(HTRequest& request, const Wanted& wanted, HTStructured& target) {
    GroupReader reader(request, wanted);
    if (auto none = reader.clip()) return target.put_string(*none);
    const std::string& name = wanted.group;
    ArticleRange group = reader.group();
    ArticleRange chunk = reader.chunk();
    putElement(target, Element::TITLE, kernel::format("Newsgroup %s,  Articles %d-%d", name, chunk.first, chunk.last));
    putElement(target, Element::H1, "Newsgroup " + name);
    putElement(target, Element::H2, kernel::format("Articles %d-%d", chunk.first, chunk.last));
    startElement(target, Element::HR);
    if (group.first < chunk.first) {
        ArticleNumber start = chunk.first - group.first <= MOST_LISTED ? group.first : chunk.first - CHUNK;
        target.put_string(" (");
        putLink(target, kernel::format("%s/%d-%d", name, start, chunk.first - 1), "Earlier articles");
        target.put_string("...)\n");
    }
    startElement(target, Element::P);
    target.put_string(reader.introduction());
    target.put_string(name);
    startElement(target, Element::UL);
    bool whole = reader.forEachArticle([&](const ArticleSummary& summary) {
        startElement(target, Element::LI);
        std::string text = kernel::format("\"%s\" - %s", summary.subject, summary.author);
        if (summary.messageId.empty()) return target.put_string(text);
        HTNews_putReference(target, text, summary.messageId);
    });
    target.end_element(Element::UL);
    if (!whole) return endCutShort(request, target);
    startElement(target, Element::HR);
    startElement(target, Element::P);
    if (chunk.last < group.last) {
        std::string later = chunk.last + CHUNK == group.last
                                ? "news:" + name
                                : kernel::format("news:%s/%d-%d", name, chunk.last + 1, chunk.last + CHUNK);
        target.put_string("(");
        putLink(target, later, "Later articles");
        target.put_string("...)\n");
    }
}

bool HTNews_readGroupRaw(HTRequest& request, const Wanted& wanted, HTStream& target) {
    GroupReader reader(request, wanted);
    if (auto none = reader.clip()) {
        target.put_string(*none);
        return true;
    }
    target.put_string(
        kernel::format("Newsgroup %s,  Articles %d-%d", wanted.group, reader.chunk().first, reader.chunk().last));
    target.put_string(reader.introduction());
    target.put_string(wanted.group);
    target.put_character('\n');
    return reader.forEachArticle([&](const ArticleSummary& summary) {
        target.put_string(kernel::format("\"%s\" - %s \n", summary.subject, summary.author));
    });
}

// Copies the reply body as it came, without the dots that guard its lines; false when the connection was lost.
bool HTNews_copyRaw(ByteSource& source, HTStream& target) {
    BodyLines lines(source);
    return forEachBodyLine(lines, [&](std::string_view text, bool ended) {
        target.put_string(text);
        if (ended) target.put_character('\n');
    });
}

std::optional<Wanted> classify(std::string_view address) {
    const std::string unescaped = HTUnEscape(address);
    std::string_view reference = unescaped;
    if (kernel::startsWithIgnoreCase(reference, "news:")) reference.remove_prefix(5);
    if (reference.empty()) return std::nullopt;
    if (kernel::contains(reference, '@')) return Wanted{Kind::Article, std::string(reference)};
    if (kernel::contains(reference, '*')) return Wanted{Kind::List};
    Wanted wanted{Kind::Group, std::string(takeUntil(reference, "/"))};
    if (skipPrefix(reference, "/")) {
        wanted.range.first = kernel::leadingInt(takeUntil(reference, "-"));
        if (skipPrefix(reference, "-")) wanted.range.last = kernel::leadingInt(reference);
    }
    return wanted;
}

std::string commandFor(const Wanted& wanted) {
    std::string command;
    switch (wanted.kind) {
        case Kind::List: command = "LIST NEWSGROUPS"; break;
        case Kind::Group: command = "GROUP " + wanted.group; break;
        case Kind::Article: {
            const std::string& id = wanted.group;
            command = "ARTICLE " + std::string(kernel::contains(id, '<') ? "" : "<") + id +
                      (kernel::contains(id, '>') ? "" : ">");
            break;
        }
    }
    return std::string(oneLine(command)) + std::string(CRLF);
}

int save(HTRequest& request, const Wanted& wanted) {
    StreamPtr target = saveTarget(request);
    if (!target) return HT_FAILED;
    NewsThreadState& state = newsState();
    bool whole = wanted.kind == Kind::Group ? HTNews_readGroupRaw(request, wanted, *target)
                                            : HTNews_copyRaw(*state.input, *target);
    if (!whole) {
        // A cut copy is worth nothing: the stream drops it.
        int why = state.readFailure();
        state.close();
        target->sourceFailed(why);
        target->free();
        return fail(request, why, HT_FAILED);
    }
    target->free();
    status(wanted.kind == Kind::List    ? MSG_NEWS_SAVED_LIST
           : wanted.kind == Kind::Group ? MSG_NEWS_SAVED_GROUP
                                        : MSG_NEWS_SAVED_ARTICLE);
    return HT_LOADED;
}

void show(HTRequest& request, const Wanted& wanted, HTStructured& target, bool withHeader) {
    NewsThreadState& state = newsState();
    switch (wanted.kind) {
        case Kind::List:
            status(MSG_NEWS_READING_LIST);
            if (!HTNews_readNewsgroups(*state.input, target)) endCutShort(request, target);
            break;
        case Kind::Group: HTNews_readGroup(request, wanted, target); break;
        case Kind::Article:
            status(MSG_NEWS_READING_ARTICLE);
            if (!HTNews_readArticle(*state.input, target, withHeader)) endCutShort(request, target);
            break;
    }
}

}  // namespace

std::optional<ArticleRange> HTNews_chunk(ArticleRange group, ArticleRange wanted) {
    ArticleRange chunk{std::max(wanted.first, group.first),
                       wanted.last == 0 || wanted.last > group.last ? group.last : wanted.last};
    if (chunk.last < chunk.first) return std::nullopt;
    if (chunk.last - chunk.first + 1 > MOST_LISTED) chunk.first = chunk.last - (CHUNK - 1);
    return chunk;
}

std::string HTGetNewsHost() {
    return HTNewsHost.get();
}

void HTSetNewsHost(std::string_view host) {
    HTNewsHost.set(host);
}

std::string HTNews_authorName(std::string_view from) {
    size_t open = from.find('(');
    size_t close = open == from.npos ? open : from.find(')', open);
    if (close != from.npos) return std::string(HTStrip(from.substr(open + 1, close - open - 1)));
    std::string text(from);
    size_t start = text.find('<');
    size_t end = start == text.npos ? start : text.find('>', start);
    if (end != text.npos) text.erase(start, end - start + 1);
    return std::string(HTStrip(text));
}

bool HTNews_readHead(ByteSource& source, ArticleSummary& summary) {
    BodyLines lines(source);
    HeaderFields fields(lines);
    while (auto line = fields.next()) {
        if (HTNews_matchHeader(*line, SUBJECT)) {
            summary.subject = from(*line, SUBJECT.size() + 1);
        } else if (HTNews_matchHeader(*line, "FROM:")) {
            summary.author = HTNews_authorName(afterColon(*line));
        } else if (HTNews_matchHeader(*line, "MESSAGE-ID:")) {
            std::string_view id = HTStrip(afterColon(*line));
            summary.messageId = id.size() >= 2 ? id.substr(1, id.size() - 2) : "";
        }
    }
    return fields.articleEnded;
}

bool HTNews_readArticle(ByteSource& source, HTStructured& target, bool withHeader) {
    BodyLines lines(source);
    if (withHeader) {
        auto header = readHeader(lines, target);
        if (!header) return false;
        if (!*header) return true;
    }
    startElement(target, Element::PRE);
    bool whole = forEachBodyLine(lines, [&](std::string_view text, bool ended) {
        putBodyLine(target, text);
        if (ended) target.put_character('\n');
    });
    target.end_element(Element::PRE);
    return whole;
}

bool HTNews_readNewsgroups(ByteSource& source, HTStructured& target) {
    putElement(target, Element::H1, "Newsgroups");
    startElement(target, Element::HR);
    startElement(target, Element::DL);
    BodyLines lines(source);
    bool whole = false;
    while (auto line = lines.nextWhole()) {
        if (endsBody(*line)) {
            whole = true;
            break;
        }
        std::string_view text = *line;
        if (text.starts_with('.')) text.remove_prefix(1);
        startElement(target, Element::DT);
        size_t end = std::ranges::find_if(text, isWhite) - text.begin();
        putLink(target, "news:" + std::string(text.substr(0, end)), text.substr(0, end));
        if (end < text.size()) {
            startElement(target, Element::DD);
            target.put_string(text.substr(end + 1));
        }
    }
    target.end_element(Element::DL);
    return whole;
}

int HTLoadNews(HTRequest& request) {
    NewsThreadState& state = newsState();
    state.lineTooLong = false;
    bool withHeader = request.outputFormat != WWW_ANY;
    std::string host = HTGetNewsHost();
    if (!state.hasResolved || (!host.empty() && (host != state.host || !state.initialized))) {
        HTNews_initialize(request, host);
    } else if (host.empty()) {
        return fail(request, MSG_NO_NEWS_SERVER, HT_FAILED);
    }
    if (!state.initialized) return fail(request, MSG_NO_NEWS_HOST_CONNECTION, HT_FAILED);

    auto wanted = classify(request.physical);
    if (!wanted) return fail(request, MSG_EMPTY_URL, HT_EMPTY_ADDRESS);
    std::string command = commandFor(*wanted);

    bool saving = request.outputFormat == WWW_SAVE;
    std::shared_ptr<HTStructured> target;
    if (!saving) {
        target = htmlTarget(request);
        if (!target) return HT_FAILED;
    }
    // A failure leaves the page unwritten; only the request's own output, if it has one, is told.
    if (!connect(request)) {
        state.close();
        return HTML_abortOutput(request, -FAILED_CONNECTION);
    }
    if (!isPositive(HTNews_response(command, request))) {
        notices().StatusMessage(state.replyLine);
        state.close();
        return fail(request, state.readFailure(), HT_FAILED);
    }
    if (saving) return save(request, *wanted);
    show(request, *wanted, *target, withHeader);
    target->free();
    return HT_LOADED;
}

}  // namespace www
