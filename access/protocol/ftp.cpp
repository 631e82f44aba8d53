#include "access/protocol/ftp.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/core/thread_state.h"
#include "access/protocol/copy.h"
#include "access/protocol/ftp_listing.h"
#include "access/protocol/load.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/format.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

// The results of the steps of a load.
enum Step : int { DONE = 0, TRANSIENT = -1, FAILED = -2 };

constexpr size_t MOST_REPLY_LINE = 4096;
constexpr size_t MOST_KEPT_CONNECTIONS = 4;
constexpr int MOST_ACCEPT_TRIES = 30;
constexpr kernel::Milliseconds ACCEPT_PAUSE{250};
constexpr kernel::Milliseconds TRANSFER_WAIT{10'000};
constexpr kernel::Milliseconds POLL_INTERVAL{250};
constexpr int CODES_PER_CLASS = 100;
constexpr int BYTE = 256;
constexpr int MOST_BYTE = BYTE - 1;
constexpr size_t PASSIVE_NUMBERS = 6;
constexpr size_t PORT_HIGH = 4;

namespace reply {
constexpr int OPENING_DATA = 150;
constexpr int DATA_ALREADY_OPEN = 125;
constexpr int PASSIVE = 227;
constexpr int CANNOT_OPEN_DATA = 425;
constexpr int NOT_LOGGED_IN = 530;
}  // namespace reply

// The steps of a login; the results of a load's steps are zero or negative.
namespace login_step {
constexpr int SEND_USER = 1;
constexpr int USER_REPLY = 2;
constexpr int PASS_REPLY = 3;
constexpr int ASK_BOTH = 4;
constexpr int SEND_PASS = 5;
constexpr int SEND_ACCT = 6;
constexpr int ACCT_REPLY = 7;
}  // namespace login_step

constexpr std::string_view ANONYMOUS = "anonymous";

// A reply's first digit tells how the command went.
constexpr int POSITIVE_CLASS = 2;
constexpr int INTERMEDIATE_CLASS = 3;
constexpr int TRANSIENT_CLASS = 4;
// A reply line begins with three digits and a blank, or a '-' when more lines follow.
constexpr size_t CODE_SIZE = 3;
constexpr size_t LINE_HEAD_SIZE = CODE_SIZE + 1;

int replyClass(int code) {
    return code / CODES_PER_CLASS;
}
bool isPositive(int code) {
    return replyClass(code) == POSITIVE_CLASS;
}
bool isIntermediate(int code) {
    return replyClass(code) == INTERMEDIATE_CLASS;
}
bool isTransient(int code) {
    return replyClass(code) == TRANSIENT_CLASS;
}

enum class DataMode { Passive, Listening, Accepted };

struct HTFTPDataConnection {
    net::Socket socket;
    Atom format = nullptr;
    DataMode mode = DataMode::Passive;
    bool isDirectory = false;
    std::optional<std::string> transferType;
    // A transfer command has been sent for it. Some servers drop a passive port once a command has been refused, so
    // the next command gets a data connection of its own.
    bool isUsed = false;
};

struct HTFTPConnection {
    net::Endpoint server;
    net::Socket control;
    std::unique_ptr<SocketSource> input;
    std::vector<std::string> location;  // the directories below the login directory, as the server names them
    HTFTPLogin login;
    std::string welcome;
    HTFTPReply reply;
    ListingFormat listing;
    bool typeUnsure = true;
    int loadState = 0;
    std::optional<HTFTPDataConnection> data;
};

using ConnectionPtr = std::unique_ptr<HTFTPConnection>;

struct FtpThreadState {
    std::optional<HTFTPLogin> lastLogin;
    bool sessionMode = false;
    std::deque<ConnectionPtr> sessions;  // newest first
};

FtpThreadState& ftpState() {
    return threadState().region<FtpThreadState>();
}

bool sameServer(const HTFTPLogin& a, const HTFTPLogin& b) {
    return a.host == b.host && a.port == b.port;
}

// A path below the login directory: its parts, unescaped.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    for (const std::string& escaped : kernel::splitWords(path, "/")) {
        std::string part = HTUnEscape(escaped);
        HTCleanURL(part);
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

std::string joined(std::span<const std::string> parts) {
    return kernel::join(parts, "/");
}

// What a system reply tells of the server.
struct SystemMatch {
    enum Kind { Exactly, Contains, StartsWith };
    Kind kind;
    std::string_view text;
    ServerType type;
    std::optional<bool> useList;  // none: unchanged
    unsigned mask;
    bool isCertain = true;
};

constexpr SystemMatch SYSTEM_MATCHES[] = {
    {SystemMatch::Exactly, "UNIX Type: L8MAC-OSMachTen", ServerType::MachTen, true, listing::EVERYTHING},
    {SystemMatch::Contains, "UNIX", ServerType::Unix, true, listing::EVERYTHING},
    {SystemMatch::StartsWith, "VMS", ServerType::Vms, true, listing::SIZE_AND_DATE},
    {SystemMatch::StartsWith, "Gastrel", ServerType::Gastrel, std::nullopt, 0},
    {SystemMatch::StartsWith, "Gs", ServerType::Gastrel, std::nullopt, 0},
    {SystemMatch::StartsWith, "DCTS", ServerType::Dcts, std::nullopt, listing::EVERYTHING},
    {SystemMatch::Contains, "MAC-OS TCP/ConnectII", ServerType::Tcpc, std::nullopt, 0, false},
    {SystemMatch::StartsWith, "MACOS Orrin's Server", ServerType::OrrinVale, true, listing::EVERYTHING},
    {SystemMatch::StartsWith, "Windows_NT", ServerType::WindowsNt, true, listing::EVERYTHING},
    {SystemMatch::StartsWith, "Pelorin", ServerType::Pelorin, true,
     listing::SIZE_AND_DATE | listing::OWNER_PERMISSIONS},
};

// The traces' names of the types, from Unknown on; the last type has none.
constexpr std::string_view SERVER_TYPE_NAMES[] = {"UNKNOWN_", "GENERIC", "MACHTEN",    "UNIX", "VMS",       "GASTREL",
                                                  "DCTS",     "TCPC",    "ORRIN VALE", "NCSA", "WINDOWS NT"};

std::optional<std::string_view> nameOf(ServerType type) {
    const auto index = static_cast<size_t>(static_cast<int>(type) - static_cast<int>(ServerType::Unknown));
    return index < std::size(SERVER_TYPE_NAMES) ? std::optional(SERVER_TYPE_NAMES[index]) : std::nullopt;
}

bool matches(const SystemMatch& match, std::string_view system) {
    switch (match.kind) {
        case SystemMatch::Exactly: return system == match.text;
        case SystemMatch::Contains: return kernel::contains(system, match.text);
        case SystemMatch::StartsWith: return system.starts_with(match.text);
    }
    return false;
}

class FtpLoad {
public:
    explicit FtpLoad(HTRequest& request) : request_(request), address_(request.physical) { HTSimplify(address_); }

    int run();

private:
    // The steps of the load, each giving DONE, TRANSIENT or FAILED unless it says otherwise.
    ConnectionPtr HTFTP_init_con();
    bool chooseLogin(HTFTPConnection& connection, const HTFTPLogin& given, bool hasUser);
    int HTDoConnect(net::Endpoint server, net::Socket& socket);
    int HTFTP_login();
    // The login's steps give the next one, or DONE, TRANSIENT or FAILED.
    int loginStep(int state, bool& firstTry);
    int readLoginReply(int state, bool firstTry);
    int askForLogin(bool& firstTry);
    void rememberLogin(bool succeeded);
    int HTFTP_get_data_con();
    int openDataConnection();
    // Sends RETR, LIST or NLST, on a fresh data connection when an earlier command had this one.
    bool sendTransferCommand(std::string_view command, std::string_view argument = {});
    std::optional<uint16_t> passivePort() const;
    // Also traces the guess.
    int HTFTP_get_server_type();
    int guessServerType();
    std::optional<std::vector<std::string>> HTFTP_cd();
    int HTFTP_get_dir(const std::vector<std::string>& path);
    int HTFTP_get_file(std::vector<std::string> path);
    int HTFTP_logout();
    int changeInto(std::span<const std::string> parts, bool replacesWelcome);
    int listDirectory();
    int HTFTP_switch_to_port();
    int get_listen_socket();
    std::optional<net::Socket> HTDoAccept();
    int acceptDataConnection();
    int HTFTP_select();

    bool HTFTP_send_cmd(std::string_view command, std::string_view argument = {});
    // The reply code, or -1.
    int HTFTP_get_response();
    void HTFTP_addWelcome();

    void setMessage(int id) { request_.messageId = id; }
    void failWith(int id) { request_.failWith(id); }

    HTRequest& request_;
    std::string address_;
    ConnectionPtr connection_;
    std::string portArgument_;
};

bool FtpLoad::HTFTP_send_cmd(std::string_view command, std::string_view argument) {
    if (!connection_ || !connection_->control) return false;
    std::string line(command);
    if (!argument.empty()) line += " " + std::string(argument);
    line = std::string(oneLine(line));
    bool isSecret = HTStrCaseCmp(command, "pass") == 0 || HTStrCaseCmp(command, "acct") == 0;
    HTTrace(kernel::format("FTP Tx...... %s\n", isSecret ? kernel::toUpper(command) + " ********" : line));
    if (auto sent = HTWriteSocket(connection_->control, line + std::string(CRLF)); !sent) {
        setMessage(HTSocketErrorMessage(sent.error()));
        return false;
    }
    return true;
}

int FtpLoad::HTFTP_get_response() {
    if (!connection_ || !connection_->control || !connection_->input) return -1;
    bool endless = false;
    auto answer = HTFTP_readReply(*connection_->input, endless);
    if (!answer) {
        // A halt ends the wait for a reply; the user should not read that the server refused.
        if (userHalt) setMessage(HTSocketErrorMessage(net::Error::Interrupted));
        if (connection_->input->lineTooLong) setMessage(endless ? MSG_FTP_ENDLESS_REPLY : MSG_LINE_TOO_LONG);
        return -1;
    }
    HTTrace(kernel::format("FTP Rx...... %s\n", answer->text));
    connection_->reply = std::move(*answer);
    return connection_->reply.code;
}

void FtpLoad::HTFTP_addWelcome() {
    std::string text = HTFTP_welcomeMessage(connection_->reply.text);
    if (!text.empty()) connection_->welcome += "\n" + text;
}

int FtpLoad::HTDoConnect(net::Endpoint server, net::Socket& socket) {
    auto made = HTSocket();
    if (!made) {
        setMessage(HTSocketErrorMessage(made.error()));
        return -1;
    }
    frontEnd().SetSlotConnecting(request_.progressKey);
    if (auto connected = HTConnect(*made, server); !connected) {
        setMessage(HTSocketErrorMessage(connected.error()));
        return -1;
    }
    socket = std::move(*made);
    return 0;
}

bool FtpLoad::chooseLogin(HTFTPConnection& connection, const HTFTPLogin& given, bool hasUser) {
    FtpThreadState& state = ftpState();
    if (!state.lastLogin) state.lastLogin.emplace();
    const HTFTPLogin& last = *state.lastLogin;
    HTFTPLogin& login = connection.login;
    login.host = given.host;
    login.port = given.port;
    if (hasUser) {
        login.user = given.user;
        login.password = given.password;
        if (!login.password && sameServer(last, given) && last.user == given.user) login.password = last.password;
        return true;
    }
    if (sameServer(last, given)) {
        login.user = last.user;
        if (last.user && last.password) login.password = last.password;
        return true;
    }
    login.user = std::string(ANONYMOUS);
    std::string email = frontEnd().emailAddress();
    if (email.empty()) email = HTPrompt("Enter e-mail address as anonymous login password", "");
    if (email.empty()) {
        setMessage(MSG_FTP_NO_PASSWORD);
        return false;
    }
    login.password = email;
    return true;
}

ConnectionPtr FtpLoad::HTFTP_init_con() {
    if (address_.empty()) return nullptr;
    HTFTPDataConnection data;
    HTFTPLogin given;
    bool hasUser = HTFTP_parseLogin(address_, given);

    std::string path = HTParse(address_, "", PARSE_PATH | PARSE_PUNCTUATION);
    if (!path.empty() && !path.ends_with('/')) {
        std::string name = HTUnEscape(path.substr(0, path.rfind(';')));
        data.format = HTFileFormat(name, &request_.encoding, &request_.language);
        data.transferType = HTFTP_parseType(path);
        bool isText = request_.encoding == ENCODING_8BIT || request_.encoding == ENCODING_7BIT;
        if (!data.transferType && (!isText || request_.outputFormat == WWW_SAVE)) data.transferType = "I";
        if (data.transferType && (data.transferType->starts_with('I') || data.transferType->starts_with('L'))) {
            request_.encoding = ENCODING_BINARY;
        }
    } else {
        data.isDirectory = true;
    }

    auto server = HTParseInet(given.host, given.port);
    if (!server) {
        setMessage(server.error());
        return nullptr;
    }

    FtpThreadState& state = ftpState();
    if (state.sessionMode) {
        for (auto kept = state.sessions.begin(); kept != state.sessions.end(); ++kept) {
            const HTFTPLogin& login = (*kept)->login;
            bool fits = (*kept)->server == *server && (!given.user || login.user == given.user) &&
                        (!given.password || login.password == given.password);
            if (!fits) continue;
            ConnectionPtr found = std::move(*kept);
            state.sessions.erase(kept);
            found->data = std::move(data);
            return found;
        }
    }

    auto connection = std::make_unique<HTFTPConnection>();
    connection->server = *server;
    connection->data = std::move(data);
    if (!chooseLogin(*connection, given, hasUser)) return nullptr;
    if (HTDoConnect(*server, connection->control) < 0) return nullptr;
    connection->input = std::make_unique<SocketSource>(connection->control);
    return connection;
}

int FtpLoad::HTFTP_login() {
    if (!isPositive(HTFTP_get_response())) return FAILED;
    HTFTP_addWelcome();
    bool firstTry = true;
    int state = login_step::SEND_USER;
    while (state > 0) state = loginStep(state, firstTry);
    rememberLogin(state == DONE);
    return state;
}

int FtpLoad::loginStep(int state, bool& firstTry) {
    HTFTPLogin& login = connection_->login;
    switch (state) {
        case login_step::SEND_USER:
            if (!login.user) return login_step::ASK_BOTH;
            return HTFTP_send_cmd("USER", *login.user) ? login_step::USER_REPLY : FAILED;
        case login_step::USER_REPLY:
        case login_step::PASS_REPLY: return readLoginReply(state, firstTry);
        case login_step::SEND_PASS:
            if (!login.password) {
                login.password = HTPromptPassword(
                    kernel::format("Enter password for user %s@%s: ", *login.user, login.host), *login.user);
            }
            if (!login.password) return FAILED;
            return HTFTP_send_cmd("PASS", *login.password) ? login_step::PASS_REPLY : FAILED;
        case login_step::SEND_ACCT: {
            std::string account =
                HTPrompt(kernel::format("Enter account for user: %s@%s", login.host, login.user.value_or("")), "");
            return HTFTP_send_cmd("ACCT", account) ? login_step::ACCT_REPLY : FAILED;
        }
        case login_step::ACCT_REPLY: {
            int code = HTFTP_get_response();
            if (isPositive(code)) HTFTP_addWelcome();
            return isPositive(code) ? DONE : isTransient(code) ? TRANSIENT : FAILED;
        }
        case login_step::ASK_BOTH: return askForLogin(firstTry);
    }
    return FAILED;
}

int FtpLoad::readLoginReply(int state, bool firstTry) {
    const HTFTPLogin& login = connection_->login;
    int code = HTFTP_get_response();
    if (isPositive(code)) {
        HTFTP_addWelcome();
        return DONE;
    }
    if (isIntermediate(code)) {
        HTFTP_addWelcome();
        return state == login_step::USER_REPLY ? login_step::SEND_PASS : login_step::SEND_ACCT;
    }
    // A named user who is refused once may give another name.
    if (code == reply::NOT_LOGGED_IN && firstTry && login.user != ANONYMOUS) return login_step::ASK_BOTH;
    return isTransient(code) ? TRANSIENT : FAILED;
}

int FtpLoad::askForLogin(bool& firstTry) {
    HTFTPLogin& login = connection_->login;
    login.user.reset();
    login.password.reset();
    auto answer = HTPromptUsernameAndPassword("Enter username and password for " + login.host, {});
    firstTry = false;
    if (!answer || answer->user.empty() || answer->password.empty()) return FAILED;
    login.user = answer->user;
    login.password = answer->password;
    return HTFTP_send_cmd("USER", *login.user) ? login_step::USER_REPLY : FAILED;
}

// Only a login that worked keeps its user and password for the next load.
void FtpLoad::rememberLogin(bool succeeded) {
    const HTFTPLogin& login = connection_->login;
    HTFTPLogin& last = *ftpState().lastLogin;
    last.host = login.host;
    last.port = login.port;
    if (succeeded) {
        last.user = login.user;
        last.password = login.password;
    } else {
        last.user.reset();
        last.password.reset();
    }
}

int FtpLoad::get_listen_socket() {
    HTFTPDataConnection& data = *connection_->data;
    data.socket.close();
    auto made = HTSocket();
    if (!made) return HTTCP_status(made.error());
    auto local = connection_->control.localEndpoint();
    if (!local) return HTTCP_status(local.error());
    if (auto bound = made->bind({local->address, 0}); !bound) return HTTCP_status(bound.error());
    auto listening = made->localEndpoint();
    if (!listening) return HTTCP_status(listening.error());
    if (auto listened = made->listen(1); !listened) return HTTCP_status(listened.error());
    auto octets = listening->address.octets();
    portArgument_ = kernel::format("%d,%d,%d,%d,%d,%d", octets[0], octets[1], octets[2], octets[3],
                                   listening->port / BYTE, listening->port % BYTE);
    data.socket = std::move(*made);
    return 0;
}

int FtpLoad::HTFTP_get_data_con() {
    const HTFTPDataConnection& data = *connection_->data;
    if (data.transferType) {
        if (!HTFTP_send_cmd("TYPE", *data.transferType)) return FAILED;
        int code = HTFTP_get_response();
        if (!isPositive(code)) return isTransient(code) ? TRANSIENT : FAILED;
    }
    return openDataConnection();
}

// The port of a 227 reply: the address's four numbers, then the port's high and low byte, each a byte.
std::optional<uint16_t> FtpLoad::passivePort() const {
    std::string_view text = connection_->reply.text;
    text.remove_prefix(std::min(CODE_SIZE, text.size()));
    text.remove_prefix(std::min(text.find_first_of("0123456789"), text.size()));
    std::vector<std::string> numbers = kernel::split(text.substr(0, text.find_first_not_of("0123456789,")), ',');
    std::array<int, PASSIVE_NUMBERS> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        auto value = i < numbers.size() ? kernel::parseNumber<int>(numbers[i]) : std::nullopt;
        if (!value || *value > MOST_BYTE) return std::nullopt;
        values[i] = *value;
    }
    return static_cast<uint16_t>(values[PORT_HIGH] * BYTE + values[PORT_HIGH + 1]);
}

int FtpLoad::openDataConnection() {
    HTFTPDataConnection& data = *connection_->data;
    data.socket.close();
    data.isUsed = false;
    if (!HTFTP_send_cmd("PASV")) return FAILED;
    int code = HTFTP_get_response();
    bool passive = false;
    if (code == reply::PASSIVE) {
        auto port = passivePort();
        if (!port) return FAILED;
        // The server's own address is not taken: it could send the data connection anywhere.
        int before = request_.messageId;
        passive = HTDoConnect({connection_->server.address, *port}, data.socket) == 0;
        if (!passive) request_.messageId = before;
    } else if (code == reply::NOT_LOGGED_IN) {
        return FAILED;
    } else if (isTransient(code)) {
        return TRANSIENT;
    }
    if (passive) {
        data.mode = DataMode::Passive;
        return DONE;
    }

    if (get_listen_socket() != 0 || !HTFTP_send_cmd("PORT", portArgument_)) return FAILED;
    code = HTFTP_get_response();
    if (isPositive(code)) {
        data.mode = DataMode::Listening;
        return DONE;
    }
    return isTransient(code) ? TRANSIENT : FAILED;
}

bool FtpLoad::sendTransferCommand(std::string_view command, std::string_view argument) {
    HTFTPDataConnection& data = *connection_->data;
    if (data.isUsed && openDataConnection() != DONE) {
        failWith(MSG_FTP_NO_DATA_CONNECTION);
        return false;
    }
    data.isUsed = true;
    return HTFTP_send_cmd(command, argument);
}

int FtpLoad::HTFTP_switch_to_port() {
    HTFTPDataConnection& data = *connection_->data;
    if (data.mode != DataMode::Passive) return FAILED;
    data.socket.close();
    if (get_listen_socket() != 0 || !HTFTP_send_cmd("PORT", portArgument_)) return FAILED;
    if (!isPositive(HTFTP_get_response())) return FAILED;
    data.mode = DataMode::Listening;
    data.isUsed = false;
    return DONE;
}

std::optional<net::Socket> FtpLoad::HTDoAccept() {
    net::Socket& listening = connection_->data->socket;
    if (!listening) {
        setMessage(MSG_NO_SUCH_DEVICE);
        return std::nullopt;
    }
    listening.setNonBlocking();
    int before = request_.messageId;
    for (int tries = 0; tries < MOST_ACCEPT_TRIES; ++tries) {
        auto accepted = listening.accept();
        if (accepted) {
            auto peer = accepted->peerEndpoint();
            // Only the server may send the data.
            if (peer && peer->address == connection_->server.address) {
                request_.messageId = before;
                return std::move(*accepted);
            }
            accepted->close();
        } else {
            setMessage(HTSocketErrorMessage(accepted.error()));
        }
        // A halt is no time-out: the user should read why the load ended.
        if (userHalt) {
            setMessage(HTSocketErrorMessage(net::Error::Interrupted));
            return std::nullopt;
        }
        if (auto waited = listening.wait(net::Readiness::Readable, ACCEPT_PAUSE); !waited) {
            setMessage(HTSocketErrorMessage(waited.error()));
            return std::nullopt;
        }
    }
    setMessage(MSG_TIMED_OUT);
    return std::nullopt;
}

int FtpLoad::acceptDataConnection() {
    HTFTPDataConnection& data = *connection_->data;
    if (data.mode != DataMode::Listening) return DONE;
    auto accepted = HTDoAccept();
    if (!accepted) return FAILED;
    data.socket = std::move(*accepted);
    data.mode = DataMode::Accepted;
    return DONE;
}

// 1 when the control connection has something to read, 0 when only the data connection has, -1 otherwise.
int FtpLoad::HTFTP_select() {
    HTFTPDataConnection& data = *connection_->data;
    if (!data.socket || !connection_->control) return -1;
    if (connection_->input->hasBuffered()) return 1;
    const std::array<const net::Socket*, 2> sockets = {&connection_->control, &data.socket};
    // Waited for in short steps, so that a halt need not sit out the whole wait.
    for (auto waited = kernel::Milliseconds(0); waited < TRANSFER_WAIT; waited += POLL_INTERVAL) {
        auto ready = net::select(sockets, net::Readiness::Readable, POLL_INTERVAL);
        if (!ready) {
            setMessage(HTSocketErrorMessage(ready.error()));
            return -1;
        }
        if (!ready->empty()) return ready->front() == 0 ? 1 : 0;
        if (userHalt) {
            setMessage(HTSocketErrorMessage(net::Error::Interrupted));
            return -1;
        }
    }
    setMessage(MSG_FTP_PERMANENT_ERROR);
    return -1;
}

int FtpLoad::HTFTP_get_server_type() {
    const int result = guessServerType();
    if (result != DONE) return result;
    if (auto name = nameOf(connection_->listing.type)) {
        const char* guess = connection_->typeUnsure ? "FTP......... This might be a %s server\n"
                                                    : "FTP......... We are talking to a %s server\n";
        HTTrace(kernel::format(guess, *name));
    }
    return DONE;
}

int FtpLoad::guessServerType() {
    HTFTPConnection& connection = *connection_;
    if (!HTFTP_send_cmd("SYST")) return FAILED;
    if (isPositive(HTFTP_get_response())) {
        std::string_view system = connection.reply.text;
        system = system.substr(0, system.find('\n'));
        system.remove_prefix(std::min(CODE_SIZE, system.size()));
        system = kernel::trimLeft(system, " ");
        auto match = std::ranges::find_if(SYSTEM_MATCHES, [&](const SystemMatch& m) { return matches(m, system); });
        if (system.size() >= 2 && match != std::end(SYSTEM_MATCHES)) {
            connection.listing.type = match->type;
            if (match->useList) connection.listing.useList = *match->useList;
            connection.listing.mask = match->mask;
            if (match->isCertain) connection.typeUnsure = false;
            if (!connection.typeUnsure) return DONE;
        }
    }

    if (!HTFTP_send_cmd("PWD")) return FAILED;
    if (!isPositive(HTFTP_get_response())) return FAILED;
    std::string_view text = connection.reply.text;
    size_t open = text.find('"');
    size_t close = open == text.npos ? open : text.find('"', open + 1);
    if (close == text.npos) {
        connection.listing.type = ServerType::Generic;
        return DONE;
    }
    std::string_view path = text.substr(open + 1, close - open - 1);
    if (connection.listing.type == ServerType::Tcpc) {
        connection.listing.type = path.starts_with('/') ? ServerType::Ncsa : ServerType::Tcpc;
        connection.listing.mask = 0;
        connection.typeUnsure = false;
    } else if (path.starts_with('/')) {
        connection.listing = {ServerType::Unix, true, listing::EVERYTHING};
    } else if (path.ends_with(']')) {
        connection.listing = {ServerType::Vms, true, listing::SIZE_AND_DATE};
    } else {
        connection.listing.type = ServerType::Generic;
    }
    return DONE;
}

std::optional<std::vector<std::string>> FtpLoad::HTFTP_cd() {
    std::string path = HTParse(address_, "", PARSE_PATH | PARSE_PUNCTUATION);
    path.resize(std::min(path.rfind(';'), path.size()));
    std::vector<std::string> target = components(path);
    std::vector<std::string>& location = connection_->location;

    size_t common = 0;
    while (common < location.size() && common < target.size() && location[common] == target[common]) ++common;
    while (location.size() > common) {
        if (!HTFTP_send_cmd("CDUP") || !isPositive(HTFTP_get_response())) return std::nullopt;
        location.pop_back();
    }
    return std::vector<std::string>(target.begin() + static_cast<ptrdiff_t>(common), target.end());
}

int FtpLoad::changeInto(std::span<const std::string> parts, bool replacesWelcome) {
    for (const std::string& part : parts) {
        if (!HTFTP_send_cmd("CWD", part)) return FAILED;
        int code = HTFTP_get_response();
        if (!isPositive(code)) return isTransient(code) ? TRANSIENT : FAILED;
        connection_->location.push_back(part);
        if (replacesWelcome) connection_->welcome = HTFTP_welcomeMessage(connection_->reply.text);
    }
    return DONE;
}

int FtpLoad::listDirectory() {
    if (acceptDataConnection() != DONE) return FAILED;
    std::string path = HTUnEscape(HTParse(HTAnchor_address(request_.anchor), "", PARSE_PATH | PARSE_PUNCTUATION));
    SocketSource source(connection_->data->socket, CarriageReturn::EndsLine);
    int status = HTFTPBrowseDirectory(request_, path, connection_->listing, connection_->welcome,
                                      listingReader(source, connection_->listing));
    // Some servers send the listing's reply only once the client has closed the data connection.
    connection_->data->socket.close();
    // A listing given up on leaves the server with data that nobody reads, and a reply that may never come.
    return status == HT_LOADED && !source.lineTooLong ? DONE : FAILED;
}

int FtpLoad::HTFTP_get_dir(const std::vector<std::string>& path) {
    if (!path.empty()) {
        if (!HTFTP_send_cmd("CWD", joined(path))) return FAILED;
        int code = HTFTP_get_response();
        if (isPositive(code)) {
            connection_->location.insert(connection_->location.end(), path.begin(), path.end());
            connection_->welcome = HTFTP_welcomeMessage(connection_->reply.text);
        } else if (isTransient(code)) {
            return TRANSIENT;
        } else if (int stepped = changeInto(path, true); stepped != DONE) {
            return stepped;
        }
    }

    bool transferReplied = false;
    for (;;) {
        if (!sendTransferCommand(connection_->listing.useList ? "LIST" : "NLST")) return FAILED;
        int code = HTFTP_get_response();
        if (code == reply::OPENING_DATA) {
            // A server that neither answers nor sends within the wait is given up: the reply it owes may only come
            // after data that nobody reads.
            int ready = HTFTP_select();
            if (ready < 0) return FAILED;
            if (ready == 1) {
                code = HTFTP_get_response();
                transferReplied = true;
                if (code == reply::CANNOT_OPEN_DATA) {
                    if (HTFTP_switch_to_port() != DONE) return FAILED;
                    transferReplied = false;
                    continue;
                }
                if (!isPositive(code)) return isTransient(code) ? TRANSIENT : FAILED;
            }
        } else if (code != reply::DATA_ALREADY_OPEN) {
            return isTransient(code) ? TRANSIENT : FAILED;
        }
        break;
    }
    if (listDirectory() != DONE) return FAILED;
    if (transferReplied) return DONE;
    int code = HTFTP_get_response();
    return isPositive(code) ? DONE : isTransient(code) ? TRANSIENT : FAILED;
}

int FtpLoad::HTFTP_get_file(std::vector<std::string> path) {
    HTFTPDataConnection& data = *connection_->data;
    std::string name = joined(path);
    bool stepByStep = false;
    bool transferReplied = false;
    if (!sendTransferCommand("RETR", name)) return FAILED;
    for (;;) {
        int code = HTFTP_get_response();
        if (code == reply::OPENING_DATA) {
            int ready = HTFTP_select();
            if (ready < 0) return FAILED;
            if (ready == 0) break;
            code = HTFTP_get_response();
            transferReplied = true;
            if (code == reply::CANNOT_OPEN_DATA) {
                if (HTFTP_switch_to_port() != DONE || !sendTransferCommand("RETR", name)) return FAILED;
                transferReplied = false;
                continue;
            }
            if (isPositive(code)) break;
            return isTransient(code) ? TRANSIENT : FAILED;
        }
        if (code == reply::DATA_ALREADY_OPEN) break;
        if (isTransient(code)) return TRANSIENT;
        if (stepByStep || path.size() < 2) {
            data.isDirectory = true;
            return TRANSIENT;
        }
        stepByStep = true;
        name = path.back();
        path.pop_back();
        if (changeInto(path, false) != DONE || !sendTransferCommand("RETR", name)) return FAILED;
    }

    if (acceptDataConnection() != DONE) return FAILED;
    if (HTParseSocket(data.format, data.socket, request_) != HT_LOADED) return FAILED;
    // Some servers send the transfer's reply only once the client has closed the data connection.
    data.socket.close();
    if (transferReplied) return DONE;
    int code = HTFTP_get_response();
    return isPositive(code) ? DONE : isTransient(code) ? TRANSIENT : FAILED;
}

int FtpLoad::HTFTP_logout() {
    if (!HTFTP_send_cmd("QUIT")) return FAILED;
    int code = HTFTP_get_response();
    return isPositive(code) ? DONE : isTransient(code) ? TRANSIENT : FAILED;
}

int FtpLoad::run() {
    FtpThreadState& state = ftpState();
    connection_ = HTFTP_init_con();
    if (!connection_) {
        failWith(MSG_FTP_NO_CONTROL_CONNECTION);
        return HT_FAILED;
    }
    HTFTPConnection& connection = *connection_;
    if (connection.loadState == 0) connection.loadState = 1;

    enum LoadState { LOGIN = 1, DATA_CONNECTION = 2, TRANSFER = 3, CLOSE = 5, ABORT = -2 };
    while (connection.loadState != 0 && connection.loadState != ABORT) {
        switch (connection.loadState) {
            case LOGIN:
                if (HTFTP_login() == DONE) {
                    connection.loadState = DATA_CONNECTION;
                } else {
                    failWith(MSG_FTP_LOGIN_FAILED);
                    connection.loadState = ABORT;
                }
                break;
            case DATA_CONNECTION:
                if (HTFTP_get_data_con() == DONE) {
                    connection.loadState = TRANSFER;
                } else {
                    failWith(MSG_FTP_NO_DATA_CONNECTION);
                    connection.loadState = ABORT;
                }
                break;
            case TRANSFER: {
                int result = TRANSIENT;
                for (int attempt = 0; attempt < 2 && result == TRANSIENT; ++attempt) {
                    auto path = HTFTP_cd();
                    if (!path) {
                        failWith(MSG_FTP_CANNOT_CHANGE_DIRECTORY);
                        result = FAILED;
                        break;
                    }
                    if (!connection.data->isDirectory) {
                        result = HTFTP_get_file(*path);
                        continue;
                    }
                    if (connection.listing.type == ServerType::Unknown && HTFTP_get_server_type() != DONE) {
                        failWith(MSG_FTP_INVALID_RESPONSE);
                        result = FAILED;
                        break;
                    }
                    result = HTFTP_get_dir(*path);
                }
                if (result == FAILED) failWith(MSG_FTP_FILE_REFUSED);
                if (result == TRANSIENT) failWith(MSG_FTP_DIRECTORY_REFUSED);
                connection.loadState = result == DONE ? CLOSE : ABORT;
                break;
            }
            case CLOSE:
                connection.data.reset();
                if (state.sessionMode) {
                    connection.loadState = DATA_CONNECTION;
                    while (state.sessions.size() >= MOST_KEPT_CONNECTIONS) state.sessions.pop_back();
                    state.sessions.push_front(std::move(connection_));
                    return HT_LOADED;
                }
                if (HTFTP_logout() == DONE) {
                    connection.loadState = 0;
                } else {
                    failWith(MSG_FTP_CANNOT_LOGOUT);
                    connection.loadState = ABORT;
                }
                break;
        }
    }
    if (connection.loadState == ABORT) {
        failWith(MSG_FTP_PERMANENT_ERROR);
        return HT_FAILED;
    }
    if (request_.messageId != MSG_NONE) return HT_FAILED;
    return HT_LOADED;
}

}  // namespace

bool HTFTP_parseLogin(std::string_view address, HTFTPLogin& login) {
    std::string hostPart = HTParse(address, "", PARSE_HOST);
    std::string_view host = hostPart;
    bool hasUser = false;
    // A password may hold an '@', a host never does.
    if (size_t at = host.rfind('@'); at != host.npos) {
        hasUser = true;
        std::string_view user = host.substr(0, at);
        host.remove_prefix(at + 1);
        size_t colon = user.rfind(':');
        if (colon == 0) {
            login.user = "";
        } else if (colon != user.npos) {
            login.user = HTUnEscape(user.substr(0, colon));
            login.password = HTUnEscape(user.substr(colon + 1));
        } else {
            login.user = HTUnEscape(user);
        }
    }
    login.port = FTP_PORT;
    if (size_t colon = host.rfind(':'); colon != host.npos) {
        std::string_view digits = host.substr(colon + 1);
        auto port = kernel::parseNumber<uint16_t>(digits);
        login.port = port && *port != 0 ? *port : FTP_PORT;
        host = host.substr(0, colon);
    }
    login.host = host;
    return hasUser;
}

std::optional<std::string> HTFTP_parseType(std::string_view path) {
    std::string part = HTParse(path, "", PARSE_PATH);
    size_t semicolon = part.rfind(';');
    if (semicolon == part.npos) return std::nullopt;
    std::string unescaped = std::string(oneLine(HTUnEscape(std::string_view(part).substr(semicolon + 1))));
    std::string_view parameter = unescaped;
    constexpr std::string_view TYPE = "type=";
    if (!kernel::startsWithIgnoreCase(parameter, TYPE) || parameter.size() == TYPE.size()) return std::nullopt;
    parameter.remove_prefix(TYPE.size());
    char letter = kernel::toUpper(parameter.front());
    std::string argument(1, letter);
    std::string_view rest = parameter.substr(1);
    if (letter == 'L' && !rest.empty()) argument += " " + std::string(rest.substr(0, 3));
    // A form code follows only when the address names one; a trailing blank is no part of the command.
    if ((letter == 'A' || letter == 'E') && !rest.empty()) argument += {' ', kernel::toUpper(rest.front())};
    return argument;
}

std::optional<HTFTPReply> HTFTP_readReply(ByteSource& source, bool& endless) {
    endless = false;
    auto first = readLine(source, MOST_REPLY_LINE);
    if (!first || !first->ended) return std::nullopt;
    std::string_view line = first->text;
    size_t digits = line.find_first_not_of("0123456789");
    auto code = kernel::parseNumber<int>(line.substr(0, digits));
    if (!code) return std::nullopt;
    HTFTPReply answer{*code, first->text};
    if (digits == line.npos || line[digits] != '-') return answer;

    std::string end = std::to_string(*code) + " ";
    for (;;) {
        auto next = readLine(source, MOST_REPLY_LINE);
        if (!next || !next->ended) return std::nullopt;
        answer.text += "\n" + next->text;
        if (next->text.starts_with(end)) return answer;
        // The lines of a reply are kept together, so a reply that never ends is one line that never ends: its lines and
        // their line feeds may hold as much as one line.
        if (answer.text.size() + 1 > LONGEST_LINE) {
            source.lineTooLong = true;
            endless = true;
            return std::nullopt;
        }
    }
}

std::string HTFTP_welcomeMessage(std::string_view reply) {
    size_t digits = reply.find_first_not_of("0123456789");
    if (reply.size() <= LINE_HEAD_SIZE || digits == 0 || digits == reply.npos || reply[digits] != '-') return {};
    std::string end = std::string(reply.substr(0, digits)) + " ";
    std::string text;
    std::vector<std::string> lines = kernel::split(reply, '\n');
    text = lines[0].substr(std::min(LINE_HEAD_SIZE, lines[0].size()));
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        text += '\n';
        size_t lineDigits = line.find_first_not_of("0123456789");
        if (line.empty() || !kernel::isDigit(line.front()) || lineDigits == line.npos) {
            text += line;
            continue;
        }
        if (line.starts_with(end)) return text;
        bool continues = line[lineDigits] == '-';
        text += line.substr(std::min(LINE_HEAD_SIZE, line.size()));
        if (!continues) return text;
    }
    return text;
}

void HTFTP_enable_session() {
    ftpState().sessionMode = true;
}

bool HTFTP_disable_session() {
    FtpThreadState& state = ftpState();
    bool hadSessions = state.sessionMode;
    state.sessionMode = false;
    state.sessions.clear();
    return hadSessions;
}

int HTLoadFTP(HTRequest& request) {
    if (!request.anchor) {
        request.failWith(MSG_FTP_NO_URL);
        return HT_FAILED;
    }
    return FtpLoad(request).run();
}

}  // namespace www
