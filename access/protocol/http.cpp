#include "access/protocol/http.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "access/core/address.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/protocol/authorization.h"
#include "access/protocol/copy.h"
#include "access/protocol/ftp.h"
#include "access/protocol/gopher.h"
#include "access/protocol/input_socket.h"
#include "access/protocol/load.h"
#include "access/protocol/news.h"
#include "access/protocol/tcp.h"
#include "access/stream/format.h"
#include "access/stream/mime.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr int STATUS_UNAUTHORIZED = 401;
constexpr int CODES_PER_CLASS = 100;

enum class StatusClass { Success = 2, Redirection = 3, ClientError = 4, ServerError = 5 };

struct StatusMessage {
    int status;
    MessageId id;
};

constexpr StatusMessage STATUS_MESSAGES[] = {
    {400, MSG_BAD_REQUEST}, {402, MSG_PAYMENT_REQUIRED},      {403, MSG_FORBIDDEN},
    {404, MSG_NOT_FOUND},   {500, MSG_SERVER_INTERNAL_ERROR}, {501, MSG_NOT_IMPLEMENTED},
};

MessageId messageFor(int status, MessageId otherwise) {
    const auto* found = kernel::findEntry(STATUS_MESSAGES, status, &StatusMessage::status);
    return found ? found->id : otherwise;
}

int fail(HTRequest& request, int messageId, int status = HT_FAILED) {
    request.messageId = messageId;
    return status;
}

int failOnSocket(HTRequest& request, net::Error error) {
    return fail(request, HTSocketErrorMessage(error));
}

// A follow-up load that the user stopped keeps its own message.
int failFollowUp(HTRequest& request, MessageId id) {
    return userHalt ? HT_FAILED : fail(request, id);
}

// A link can hold any bytes; none of them may end the request line or split it.
std::string requestTarget(const HTRequest& request) {
    std::string path = HTParse(request.physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    if (request.flags.viaProxy) path.erase(0, 1);
    HTCleanURL(path);
    return kernel::replaceAll(kernel::replaceAll(path, " ", "%20"), "\t", "%09");
}

std::string acceptLines(const Presentations& list) {
    std::string lines;
    for (const HTPresentation& record : list) {
        if (record.output != WWW_PRESENT) continue;
        lines += record.quality == 1 ? kernel::format("Accept: %s\r\n", record.input->name)
                                     : kernel::format("Accept: %s; q=%.3f\r\n", record.input->name, record.quality);
    }
    return lines;
}

std::string requestText(HTRequest& request) {
    HTMethod method = request.method == HTMethod::Invalid ? HTMethod::Get : request.method;
    std::string text = kernel::format("%s %s HTTP/1.0\r\n", HTMethod_name(method), requestTarget(request));
    text += acceptLines(HTConversions) + acceptLines(request.conversions);
    text += kernel::format("User-Agent: %s/%s\r\n", messageText(MSG_PRODUCT_NAME), messageText(MSG_PRODUCT_VERSION));
    if (auto authorization = HTAA_composeAuth(request)) text += kernel::format("Authorization: %s\r\n", *authorization);
    if (method != HTMethod::Post) return text.append(CRLF);

    text += "Content-type: application/x-www-form-urlencoded\r\n";
    return text + kernel::format("Content-length: %ld\r\n\r\n", request.postData.size()) + request.postData;
}

Challenge parse_401_headers(HTInputSocket& in) {
    Challenge challenge;
    while (auto line = HTInputSocket_getHeaderLine(in)) {
        if (line->empty()) break;
        std::string_view rest = *line;
        std::string_view name = HTNextField(rest).value_or("");
        std::string_view word = HTNextField(rest).value_or("");
        if (HTStrCaseCmp(name, "WWW-Authenticate:") == 0) {
            HTAAScheme scheme = HTAAScheme_enum(word);
            if (scheme != HTAAScheme::Unknown) challenge.schemes[scheme] = HTAA_parseArgList(rest);
        } else if (HTStrCaseCmp(name, "WWW-Protection-Template:") == 0) {
            challenge.protectionTemplate = word;
        }
    }
    return challenge;
}

// The address that the reply's Location names, relative to the page asked for.
std::optional<std::string> HTTP_redirection(const HTRequest& request, HTInputSocket& in) {
    constexpr std::string_view FIELD = "location:";
    while (auto line = HTInputSocket_getHeaderLine(in)) {
        std::string_view text = kernel::trimLeft(*line);
        if (!kernel::startsWithIgnoreCase(text, FIELD)) continue;
        text = kernel::trimLeft(text.substr(FIELD.size()));
        if (text.empty()) break;
        return HTParse(takeUntil(text, " "), HTAnchor_rawAddress(request.anchor), PARSE_ALL);
    }
    return std::nullopt;
}

// Schemes that open a file or start a program on this machine: only a link that the user follows may do that, never
// a server on its own.
constexpr std::string_view LOCAL_ACCESSES[] = {"file", "telnet", "tn3270", "rlogin"};

bool isLocalAccess(std::string_view address) {
    std::string access = HTParse(address, "file:", PARSE_ACCESS);
    return std::ranges::any_of(LOCAL_ACCESSES,
                               [&](std::string_view local) { return HTStrCaseCmp(access, local) == 0; });
}

// The ports that browsers keep for other services (mail, news, names, X and the like). A server could make the browser
// send lines of its choosing there, so a redirection goes to one only when it is the default port of its own scheme.
constexpr uint16_t RESTRICTED_PORTS[] = {
    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,    42,   43,   53,
    69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,  111,  113,  115,   117,  119,  123,
    135,  137,  139,  143,  161,  179,  389,  427,  465,  512,  513,  514,  515,  526,   530,  531,  532,
    540,  548,  554,  556,  563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720,  1723, 2049, 3659,
    4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080,
};

struct DefaultPort {
    std::string_view access;
    uint16_t port;
};

constexpr DefaultPort DEFAULT_PORTS[] = {
    {"http", HTTP_PORT}, {"gopher", GOPHER_PORT}, {"ftp", FTP_PORT}, {"news", NEWS_PORT}};

// The port that the address names; none when it names none, or none that is a number.
std::optional<uint16_t> namedPort(std::string_view address) {
    std::string host = HTParse(address, "", PARSE_HOST);
    std::string_view port = std::string_view(host).substr(host.rfind('@') + 1);
    size_t colon = port.find(':');
    if (colon == port.npos) return std::nullopt;
    return kernel::parseNumber<uint16_t>(port.substr(colon + 1));
}

bool isOtherService(std::string_view address) {
    auto port = namedPort(address);
    if (!port || std::ranges::find(RESTRICTED_PORTS, *port) == std::end(RESTRICTED_PORTS)) return false;
    std::string access = HTParse(address, "", PARSE_ACCESS);
    return std::ranges::none_of(DEFAULT_PORTS, [&](const DefaultPort& scheme) {
        return HTStrCaseCmp(access, scheme.access) == 0 && scheme.port == *port;
    });
}

// What a later step of a chain of redirections refused keeps its own message.
constexpr MessageId REFUSALS[] = {MSG_TOO_MANY_REDIRECTIONS, MSG_REDIRECTED_TO_THIS_MACHINE,
                                  MSG_REDIRECTED_TO_OTHER_SERVICE, MSG_LINE_BREAK_IN_ADDRESS, MSG_LINE_TOO_LONG};

bool HTTP_loadRedirected(HTAnchor& target, HTRequest& request) {
    ++request.redirections;
    if (request.method == HTMethod::Post) request.method = HTMethod::Get;
    HTAA_clearAuth(request);
    HTBindAnchor(&target, request);
    return loadPastCaches(request);
}

int followRedirection(HTRequest& request, HTInputSocket& in) {
    auto address = HTTP_redirection(request, in);
    in.socket.close();
    if (in.lineTooLong) return fail(request, MSG_LINE_TOO_LONG);
    if (!address) return failFollowUp(request, MSG_BAD_REDIRECTION);
    if (isLocalAccess(*address)) return fail(request, MSG_REDIRECTED_TO_THIS_MACHINE);
    if (isOtherService(*address)) return fail(request, MSG_REDIRECTED_TO_OTHER_SERVICE);
    if (request.redirections >= MOST_REDIRECTIONS) return fail(request, MSG_TOO_MANY_REDIRECTIONS);
    if (HTTP_loadRedirected(*HTAnchor_findAddress(*address), request)) return HT_LOADED;
    if (kernel::findEntry(REFUSALS, request.messageId)) return HT_FAILED;
    return failFollowUp(request, MSG_BAD_REDIRECTION);
}

int retryWithAuthorization(HTRequest& request, HTInputSocket& in) {
    Challenge challenge = parse_401_headers(in);
    in.socket.close();
    if (in.lineTooLong) return fail(request, MSG_LINE_TOO_LONG);
    request.messageId = MSG_NONE;
    bool loaded = HTAA_retryWithAuth(request, std::move(challenge)) && HTLoad(request) == HT_LOADED;
    return loaded ? HT_LOADED : failFollowUp(request, MSG_NOT_AUTHORIZED);
}

StreamPtr streamFor(Atom format, HTRequest& request) {
    if (format == WWW_MIME && request.outputFormat == WWW_ANY) {
        return HTMIMEConvert(request, {}, format, request.outputFormat, request.outputStream);
    }
    StreamPtr stream = HTStreamStack(format, request);
    bool isShownAsPage = format == WWW_HTML && request.outputFormat != WWW_SAVE && request.outputFormat != WWW_IMAGE;
    return stream && isShownAsPage ? NetToText(stream) : stream;
}

// An error page is shown like any other; its status speaks only when the page cannot be shown.
int readDocument(HTRequest& request, HTInputSocket& in, Atom format, MessageId pending = MSG_NONE) {
    StreamPtr stream = streamFor(format, request);
    if (!stream) return failWithoutStream(request, pending != MSG_NONE ? pending : MSG_NOT_IMPLEMENTED);

    frontEnd().AddSlotBytes(request.progressKey, std::ssize(in.unread));
    stream->write(std::exchange(in.unread, {}));
    if (in.error) stream->sourceFailed(HTSocketErrorMessage(*in.error));
    HTCopy(request.progressKey, in.socket, *stream);
    stream->free();
    if (request.messageId != MSG_NONE && pending != MSG_NONE) request.messageId = pending;
    return HT_LOADED;
}

// The oldest servers send the bare document.
int readHeaderlessReply(HTRequest& request, HTInputSocket& in) {
    if (in.unread.empty()) return fail(request, MSG_CLOSED_WITHOUT_DOCUMENT);
    if (!HTInputSocket_seemsBinary(in)) return readDocument(request, in, WWW_HTML);
    std::string path = HTParse(request.physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    return readDocument(request, in, HTFileFormat(path, &request.encoding, &request.language));
}

}  // namespace

int HTTP_readReply(HTRequest& request, net::Socket& socket) {
    HTInputSocket in(socket);
    auto statusLine = HTInputSocket_getStatusLine(in);
    if (in.lineTooLong) return fail(request, MSG_LINE_TOO_LONG);
    // Cut off before the status line was whole, or before its first bytes could tell that there is none: what has
    // come is no document.
    if (in.error) return failOnSocket(request, *in.error);
    if (!statusLine) return readHeaderlessReply(request, in);

    std::string_view afterVersion = *statusLine;
    HTNextField(afterVersion);
    int status = kernel::leadingInt(afterVersion);
    if (status == STATUS_UNAUTHORIZED) return retryWithAuthorization(request, in);
    switch (static_cast<StatusClass>(status / CODES_PER_CLASS)) {
        case StatusClass::Success: return readDocument(request, in, WWW_MIME);
        case StatusClass::Redirection: return followRedirection(request, in);
        case StatusClass::ClientError:
            return readDocument(request, in, WWW_MIME, messageFor(status, MSG_OTHER_CLIENT_ERROR));
        case StatusClass::ServerError:
            return readDocument(request, in, WWW_MIME, messageFor(status, MSG_OTHER_SERVER_ERROR));
    }
    return fail(request, MSG_STRANGE_REPLY);
}

int HTLoadHTTP(HTRequest& request) {
    if (!request.anchor) return fail(request, MSG_URL_WITHOUT_NAME, HT_NO_ADDRESS);
    if (request.physical.empty()) return fail(request, MSG_EMPTY_URL, HT_EMPTY_ADDRESS);
    auto server = HTParseInet(HTParse(request.physical, "", PARSE_HOST), HTTP_PORT);
    if (!server) return fail(request, server.error());
    std::string text = requestText(request);

    auto socket = HTSocket();
    if (!socket) return failOnSocket(request, socket.error());
    frontEnd().SetSlotConnecting(request.progressKey);
    if (auto connected = HTConnect(*socket, *server); !connected) return failOnSocket(request, connected.error());
    if (auto sent = HTWriteSocket(*socket, text); !sent) return failOnSocket(request, sent.error());
    frontEnd().SetSlotWaiting(request.progressKey);
    return HTTP_readReply(request, *socket);
}

}  // namespace www
