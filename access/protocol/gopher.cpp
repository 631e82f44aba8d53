#include "access/protocol/gopher.h"

#include <algorithm>
#include <array>
#include <optional>

#include "access/core/address.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/protocol/copy.h"
#include "access/protocol/line_reader.h"
#include "access/protocol/load.h"
#include "access/protocol/page.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t MOST_LINE = 1023;
constexpr std::string_view INDENT = "        ";
constexpr std::string_view END_OF_MENU = ".";
// A CSO reply line begins with a three-digit code and a colon.
constexpr size_t CSO_CODE_SIZE = 4;

// The bytes that stand for themselves in an address made from a selector.
constexpr std::array<bool, 256> ACCEPTABLE = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./-_$")) {
        table[c] = true;
    }
    return table;
}();

namespace icon {
constexpr std::string_view TEXT = "internal-gopher-text";
constexpr std::string_view MENU = "internal-gopher-menu";
constexpr std::string_view INDEX = "internal-gopher-index";
constexpr std::string_view BINARY = "internal-gopher-binary";
constexpr std::string_view TELNET = "internal-gopher-telnet";
constexpr std::string_view IMAGE = "internal-gopher-image";
constexpr std::string_view SOUND = "internal-gopher-sound";
constexpr std::string_view UNKNOWN = "internal-gopher-unknown";
}  // namespace icon

namespace item {
constexpr char TEXT = '0';
constexpr char MENU = '1';
constexpr char CSO = '2';
constexpr char ERROR = '3';
// Today's servers fill their menus with lines of text, which lead nowhere.
constexpr char INFO = 'i';
constexpr char SEARCH = '7';
constexpr char TELNET = '8';
constexpr char TN3270 = 'T';
constexpr char GIF = 'g';
constexpr char SOUND = 's';
constexpr char HTML = 'h';
constexpr char WEB = 'w';
}  // namespace item

enum class Delivery { Text, Menu, Cso, Guessed, Gif, Sound, Html };

struct ItemType {
    char type;
    std::string_view icon;  // none: the menu shows the name as text, without a link
    Delivery delivery;
};

constexpr ItemType ITEM_TYPES[] = {
    {item::TEXT, icon::TEXT, Delivery::Text},
    {item::MENU, icon::MENU, Delivery::Menu},
    {item::CSO, icon::INDEX, Delivery::Cso},
    {item::ERROR, {}, Delivery::Text},
    {item::INFO, {}, Delivery::Text},
    {'4', icon::BINARY, Delivery::Guessed},
    {'5', icon::BINARY, Delivery::Guessed},
    {'6', icon::BINARY, Delivery::Guessed},
    {'9', icon::BINARY, Delivery::Guessed},
    {item::SEARCH, icon::INDEX, Delivery::Menu},
    {item::TELNET, icon::TELNET, Delivery::Text},
    {item::TN3270, icon::TELNET, Delivery::Text},
    {'I', icon::IMAGE, Delivery::Guessed},
    {item::GIF, icon::IMAGE, Delivery::Gif},
    {item::SOUND, icon::SOUND, Delivery::Sound},
    {item::HTML, icon::UNKNOWN, Delivery::Html},
    {item::WEB, icon::TEXT, Delivery::Text},
};

constexpr ItemType OTHER_TYPE = {'?', icon::UNKNOWN, Delivery::Text};

const ItemType& itemType(char type) {
    const auto* found = kernel::findEntry(ITEM_TYPES, type, &ItemType::type);
    return found ? *found : OTHER_TYPE;
}

int fail(HTRequest& request, int messageId, int status) {
    request.messageId = messageId;
    return status;
}

// A query comes from a form, escaped, with '+' for each blank.
std::string decodeQuery(std::string_view query) {
    return HTUnEscape(kernel::replaceAll(query, "+", " "));
}

struct MenuItem {
    char type = 0;
    std::string name;
    std::optional<std::string> selector;
    std::optional<std::string> host;  // with ":port" unless the port is "0"
};

// Nothing for a line shorter than two characters.
std::optional<MenuItem> splitItem(std::string_view line) {
    if (line.size() < 2) return std::nullopt;
    MenuItem item{.type = line.front()};
    line.remove_prefix(1);
    std::vector<std::string> fields = kernel::split(line, '\t');
    item.name = fields[0];
    if (fields.size() > 1) item.selector = fields[1];
    if (fields.size() > 3) item.host = fields[3] == "0" ? fields[2] : fields[2] + ":" + fields[3];
    return item;
}

std::string escapeSelector(std::string_view selector) {
    std::string escaped;
    for (unsigned char c : selector) {
        escaped += ACCEPTABLE[c] ? std::string(1, static_cast<char>(c)) : kernel::format("%%%02x", c);
    }
    return escaped;
}

std::string itemAddress(const MenuItem& item) {
    const std::string& host = *item.host;
    const std::string& selector = *item.selector;
    if (item.type == item::TELNET || item.type == item::TN3270) {
        std::string_view scheme = item.type == item::TELNET ? "telnet" : "tn3270";
        if (selector.empty()) return kernel::format("%s://%s/", scheme, host);
        return kernel::format("%s://%s@%s/", scheme, selector, host);
    }
    return kernel::format("//%s/%c", host, item.type) + escapeSelector(selector);
}

void HTGopher_putIconAnchor(HTStructured& target, std::string_view text, std::string_view address,
                            std::string_view iconName) {
    Attributes link;
    link.set(attr::a::HREF, address);
    link.set(attr::a::TITLE, text);
    target.start_element(Element::A, link);
    if (!iconName.empty()) {
        Attributes picture;
        picture.set(attr::img::ALIGN, "MIDDLE");
        picture.set(attr::img::INTERNAL, iconName);
        target.start_element(Element::IMG, picture);
    }
    target.put_string(text);
    target.end_element(Element::A);
}

// Calls `put` for each line of the menu, up to the line that ends it.
template <class Put>
void forEachMenuLine(ByteSource& source, Put put) {
    while (auto line = readLine(source, MOST_LINE)) {
        if (line->text == END_OF_MENU) break;
        put(line->text);
    }
}

// A bad item shows as what it holds before its first TAB.
std::string_view badItemText(std::string_view line) {
    return line.substr(0, line.find('\t'));
}

void putIndexPage(HTStructured& target, HTParentAnchor* anchor, const std::string& address,
                  std::initializer_list<std::string_view> texts) {
    putElement(target, Element::H1, address + " index");
    startElement(target, Element::ISINDEX);
    for (std::string_view text : texts) target.put_string(text);
    if (!HTAnchor_title(anchor)) HTAnchor_setTitle(anchor, address);
}

constexpr std::string_view SEARCHABLE_INDEX = "\nThis is a searchable Gopher index.";
constexpr std::string_view ENTER_KEYWORDS = " Please enter keywords to search for.\n";

// The search pages; each frees its target.
void HTGopher_displayIndexText(HTStream& target, const std::string& address) {
    for (std::string_view text :
         {std::string_view(address), std::string_view(" index"), SEARCHABLE_INDEX, ENTER_KEYWORDS}) {
        target.put_string(text);
    }
    target.free();
}

void HTGopher_displayIndex(HTStructured& target, HTParentAnchor* anchor, const std::string& address) {
    putIndexPage(target, anchor, address, {SEARCHABLE_INDEX, ENTER_KEYWORDS});
    target.free();
}

void HTGopher_displayCSO(HTStructured& target, HTParentAnchor* anchor, const std::string& address) {
    putIndexPage(target, anchor, address,
                 {"\nThis is a searchable index of a CSO database.\n",
                  " Please enter keywords to search for. The keywords that you enter",
                  " will allow you to search on a person's name in the database.\n"});
    target.free();
}

int showSearchPage(HTRequest& request, char type, const std::string& address) {
    if (request.outputFormat == WWW_SAVE) {
        if (type == item::CSO) return fail(request, MSG_CANNOT_SAVE_CSO_SEARCH, HT_EMPTY_ADDRESS);
        StreamPtr target = saveTarget(request);
        if (!target) return HT_FAILED;
        HTGopher_displayIndexText(*target, address);
        return HT_LOADED;
    }
    auto target = htmlTarget(request);
    if (!target) return HT_FAILED;
    if (type == item::CSO) {
        HTGopher_displayCSO(*target, request.anchor, address);
    } else {
        HTGopher_displayIndex(*target, request.anchor, address);
    }
    return HT_LOADED;
}

// A reply that a line without end cut short is no whole page, and no file to keep.
void endPage(HTRequest& request, const ByteSource& source, HTStream& target) {
    if (source.lineTooLong) {
        target.sourceFailed(MSG_LINE_TOO_LONG);
        request.failWith(MSG_LINE_TOO_LONG);
    }
    target.free();
}

// The page that a menu or a CSO search becomes, written as HTML or, for saving, as text.
int readPage(HTRequest& request, net::Socket& socket, Delivery delivery) {
    SocketSource source(socket);
    if (request.outputFormat == WWW_SAVE) {
        StreamPtr target = saveTarget(request);
        if (!target) return HT_FAILED;
        delivery == Delivery::Menu ? HTGopher_parseMenuText(source, *target) : HTGopher_parseCSOText(source, *target);
        endPage(request, source, *target);
        return HT_LOADED;
    }
    auto target = htmlTarget(request);
    if (!target) return HT_FAILED;
    if (delivery == Delivery::Menu) {
        HTGopher_parseMenu(source, *target, request.anchor);
    } else {
        HTGopher_parseCSO(source, *target);
    }
    endPage(request, source, *target);
    return HT_LOADED;
}

Atom guessedFormat(HTRequest& request) {
    Atom format = HTFileFormat(request.physical, &request.encoding, &request.language);
    return format && request.encoding == ENCODING_BINARY ? format : WWW_UNKNOWN;
}

Atom formatOf(HTRequest& request, Delivery delivery) {
    switch (delivery) {
        case Delivery::Guessed: return guessedFormat(request);
        case Delivery::Gif: return HTAtom_for("image/gif");
        case Delivery::Sound: request.encoding = ENCODING_BINARY; return HTAtom_for("audio/basic");
        case Delivery::Html: return WWW_HTML;
        default: return WWW_PLAINTEXT;
    }
}

constexpr int HEX_BASE = 16;

// Anything but a digit counts as 0.
int HTGopher_fromHex(char c) {
    return kernel::hexDigitValue(c).value_or(0);
}

}  // namespace

std::string HTGopher_selector(std::string_view escaped) {
    std::string decoded;
    while (!escaped.empty()) {
        char c = escaped.front();
        if (c != '%') {
            decoded += c;
            escaped.remove_prefix(1);
            continue;
        }
        if (escaped.size() < 3) break;
        decoded += static_cast<char>(HTGopher_fromHex(escaped[1]) * HEX_BASE + HTGopher_fromHex(escaped[2]));
        escaped.remove_prefix(3);
    }
    return decoded;
}

void HTGopher_parseMenu(ByteSource& source, HTStructured& target, const HTParentAnchor* anchor) {
    if (auto title = HTAnchor_title(anchor)) {
        putElement(target, Element::H1, *title);
    } else {
        putElement(target, Element::H2, "Gopher Menu");
    }
    startElement(target, Element::HR);
    startElement(target, Element::MENU);
    forEachMenuLine(source, [&](std::string_view line) {
        auto item = splitItem(line);
        if (!item) return target.put_string(line);
        startElement(target, Element::LI);
        if (item->type == item::WEB && item->selector) {
            return HTGopher_putIconAnchor(target, item->name, *item->selector, icon::TEXT);
        }
        if (!item->host) return target.put_string(badItemText(line));
        target.put_string(INDENT);
        if (const ItemType& kind = itemType(item->type); kind.icon.empty()) {
            target.put_string(item->name);
        } else {
            HTGopher_putIconAnchor(target, item->name, itemAddress(*item), kind.icon);
        }
        target.put_character('\n');
    });
    target.end_element(Element::MENU);
}

void HTGopher_parseMenuText(ByteSource& source, HTStream& target) {
    target.put_string("Select one of:\n\n");
    forEachMenuLine(source, [&](std::string_view line) {
        auto item = splitItem(line);
        if (!item) return target.put_string(line);
        if (item->type == item::WEB && item->selector) return target.put_string(item->name);
        if (!item->host) return target.put_string(badItemText(line));
        target.put_string(INDENT);
        target.put_string(item->name);
        target.put_character('\n');
    });
}

void HTGopher_parseCSO(ByteSource& source, HTStructured& target) {
    putElement(target, Element::H1, "CSO Search Results");
    startElement(target, Element::PRE);
    std::optional<char> lastRecord;
    while (auto line = readLine(source, MOST_LINE)) {
        std::string_view text = line->text;
        if (text.starts_with('2')) break;
        if (text.starts_with('5')) {
            putElement(target, Element::H2, text.substr(std::min(CSO_CODE_SIZE, text.size())));
            break;
        }
        size_t first = text.find(':');
        size_t second = first == text.npos ? first : text.find(':', first + 1);
        if (!text.starts_with('-') || second == text.npos) continue;

        char record = text[second - 1];
        bool isNewRecord = record != lastRecord;
        lastRecord = record;
        if (isNewRecord) {
            target.end_element(Element::PRE);
            startElement(target, Element::H2);
        }
        target.put_string(text.substr(second + 1));
        target.put_character('\n');
        if (isNewRecord) {
            target.end_element(Element::H2);
            startElement(target, Element::PRE);
        }
    }
    target.put_character('\n');
    target.end_element(Element::PRE);
    target.put_character('\n');
}

void HTGopher_parseCSOText(ByteSource& source, HTStream& target) {
    target.put_string("CSO Search Results");
    while (auto line = readLine(source, MOST_LINE)) {
        std::string_view text = line->text;
        if (text.starts_with('2')) break;
        if (text.starts_with('5')) {
            target.put_string(text.substr(std::min(CSO_CODE_SIZE, text.size())));
            break;
        }
        size_t first = text.find(':');
        size_t second = first == text.npos ? first : text.find(':', first + 1);
        if (!text.starts_with('-') || second == text.npos) continue;
        target.put_string(text.substr(second + 1));
        target.put_character('\n');
    }
    target.put_string("\n\n");
}

int HTLoadGopher(HTRequest& request) {
    if (!request.anchor) return fail(request, MSG_URL_WITHOUT_NAME, HT_NO_ADDRESS);
    if (request.physical.empty()) return fail(request, MSG_EMPTY_URL, HT_EMPTY_ADDRESS);
    auto server = HTParseInet(HTParse(request.physical, "", PARSE_HOST), GOPHER_PORT);
    if (!server) return fail(request, server.error(), HT_FAILED);

    std::string path = HTParse(request.physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    char type = item::MENU;
    std::string_view selector = path;
    if (path.size() > 1 && path.front() == '/') {
        type = path[1];
        selector.remove_prefix(2);
    } else if (!selector.empty()) {
        selector.remove_prefix(1);
    }

    std::string command;
    const ItemType& kind = itemType(type);
    if (type == item::SEARCH || type == item::CSO) {
        HTAnchor_setIndex(request.anchor);
        size_t mark = selector.find('?');
        std::string_view query = mark == selector.npos ? "" : selector.substr(mark + 1);
        if (query.empty()) return showSearchPage(request, type, request.physical);
        command = type == item::CSO ? "query " + decodeQuery(query)
                                    : HTGopher_selector(selector.substr(0, mark)) + "\t" + decodeQuery(query);
    } else {
        command = HTGopher_selector(selector);
    }
    // The selector's own escapes read a byte that is no digit as 0, so they may make a line break of their own.
    if (breaksLine(command)) return fail(request, MSG_LINE_BREAK_IN_ADDRESS, HT_FAILED);
    command += CRLF;

    auto socket = HTSocket();
    if (!socket) return fail(request, HTSocketErrorMessage(socket.error()), HTTCP_status(socket.error()));
    frontEnd().SetSlotConnecting(request.progressKey);
    auto sent = HTConnect(*socket, *server);
    if (sent) sent = HTWriteSocket(*socket, command);
    if (!sent) return fail(request, HTSocketErrorMessage(sent.error()), HTTCP_status(sent.error()));
    frontEnd().SetSlotWaiting(request.progressKey);

    if (kind.delivery == Delivery::Menu || kind.delivery == Delivery::Cso) {
        return readPage(request, *socket, kind.delivery);
    }
    return HTParseSocket(formatOf(request, kind.delivery), *socket, request);
}

}  // namespace www
