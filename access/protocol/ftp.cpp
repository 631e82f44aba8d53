#include "access/protocol/ftp.h"

#include <array>
#include <deque>
#include <memory>
#include <variant>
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

// How a step of a load went. A transient failure (a 4xx reply) of a file lets the load try the name as a directory.
enum class Outcome : int8_t { Done, Transient, Failed };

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

// The steps of a login, each of which leads to the next or ends the login.
enum class LoginStep : int8_t { SendUser, UserReply, PassReply, AskBoth, SendPass, SendAcct, AcctReply };
using LoginNext = std::variant<LoginStep, Outcome>;

// The states of a connection's load. A kept connection waits in DataConnection for the next load.
enum class LoadState : int8_t { Idle, Login, DataConnection, Transfer, Close, Kept, Abort };

// Which connection has something to read after a transfer command.
enum class Ready : int8_t { Control, Data, Failed };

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
// A reply that is not positive.
Outcome failureOf(int code) {
    return isTransient(code) ? Outcome::Transient : Outcome::Failed;
}
Outcome outcomeOf(int code) {
    return isPositive(code) ? Outcome::Done : failureOf(code);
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
    LoadState loadState = LoadState::Idle;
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
    // The state that follows; nothing once the load has ended.
    std::optional<LoadState> advance(LoadState state);
    // The states of the load, each giving the next.
    LoadState logIn();
    LoadState openData();
    LoadState transfer();
    LoadState close();

    ConnectionPtr HTFTP_init_con();
    bool chooseLogin(HTFTPConnection& connection, const HTFTPLogin& given, bool hasUser);
    // False with a message when no connection was made.
    bool HTDoConnect(net::Endpoint server, net::Socket& socket);
    Outcome HTFTP_login();
    LoginNext loginStep(LoginStep step, bool& firstTry);
    LoginNext readLoginReply(LoginStep step, bool firstTry);
    LoginNext askForLogin(bool& firstTry);
    void rememberLogin(bool succeeded);
    Outcome HTFTP_get_data_con();
    Outcome openDataConnection();
    // Sends RETR, LIST or NLST, on a fresh data connection when an earlier command had this one.
    bool sendTransferCommand(std::string_view command, std::string_view argument = {});
    std::optional<uint16_t> passivePort() const;
    // Also traces the guess.
    Outcome HTFTP_get_server_type();
    Outcome guessServerType();
    std::optional<std::vector<std::string>> HTFTP_cd();
    Outcome HTFTP_get_dir(const std::vector<std::string>& path);
    Outcome HTFTP_get_file(std::vector<std::string> path);
    Outcome HTFTP_logout();
    Outcome changeInto(std::span<const std::string> parts, bool replacesWelcome);
    Outcome listDirectory();
    Outcome HTFTP_switch_to_port();
    // Makes the listening socket of the data connection and the PORT argument that names it.
    bool get_listen_socket();
    std::optional<net::Socket> HTDoAccept();
    Outcome acceptDataConnection();
    Ready HTFTP_select();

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

bool FtpLoad::HTDoConnect(net::Endpoint server, net::Socket& socket) {
    auto made = HTSocket();
    if (!made) {
        setMessage(HTSocketErrorMessage(made.error()));
        return false;
    }
    frontEnd().SetSlotConnecting(request_.progressKey);
    if (auto connected = HTConnect(*made, server); !connected) {
        setMessage(HTSocketErrorMessage(connected.error()));
        return false;
    }
    socket = std::move(*made);
    return true;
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
    if (!HTDoConnect(*server, connection->control)) return nullptr;
    connection->input = std::make_unique<SocketSource>(connection->control);
    return connection;
}

Outcome FtpLoad::HTFTP_login() {
    if (!isPositive(HTFTP_get_response())) return Outcome::Failed;
    HTFTP_addWelcome();
    bool firstTry = true;
    LoginNext next = LoginStep::SendUser;
    while (const LoginStep* step = std::get_if<LoginStep>(&next)) next = loginStep(*step, firstTry);
    const Outcome outcome = std::get<Outcome>(next);
    rememberLogin(outcome == Outcome::Done);
    return outcome;
}

LoginNext FtpLoad::loginStep(LoginStep step, bool& firstTry) {
    HTFTPLogin& login = connection_->login;
    switch (step) {
        case LoginStep::SendUser:
            if (!login.user) return LoginStep::AskBoth;
            return HTFTP_send_cmd("USER", *login.user) ? LoginNext(LoginStep::UserReply) : Outcome::Failed;
        case LoginStep::UserReply:
        case LoginStep::PassReply: return readLoginReply(step, firstTry);
        case LoginStep::SendPass:
            if (!login.password) {
                login.password = HTPromptPassword(
                    kernel::format("Enter password for user %s@%s: ", *login.user, login.host), *login.user);
            }
            if (!login.password) return Outcome::Failed;
            return HTFTP_send_cmd("PASS", *login.password) ? LoginNext(LoginStep::PassReply) : Outcome::Failed;
        case LoginStep::SendAcct: {
            std::string account =
                HTPrompt(kernel::format("Enter account for user: %s@%s", login.host, login.user.value_or("")), "");
            return HTFTP_send_cmd("ACCT", account) ? LoginNext(LoginStep::AcctReply) : Outcome::Failed;
        }
        case LoginStep::AcctReply: {
            int code = HTFTP_get_response();
            if (isPositive(code)) HTFTP_addWelcome();
            return outcomeOf(code);
        }
        case LoginStep::AskBoth: return askForLogin(firstTry);
    }
    return Outcome::Failed;
}

LoginNext FtpLoad::readLoginReply(LoginStep step, bool firstTry) {
    const HTFTPLogin& login = connection_->login;
    int code = HTFTP_get_response();
    if (isPositive(code)) {
        HTFTP_addWelcome();
        return Outcome::Done;
    }
    if (isIntermediate(code)) {
        HTFTP_addWelcome();
        return step == LoginStep::UserReply ? LoginStep::SendPass : LoginStep::SendAcct;
    }
    // A named user who is refused once may give another name.
    if (code == reply::NOT_LOGGED_IN && firstTry && login.user != ANONYMOUS) return LoginStep::AskBoth;
    return failureOf(code);
}

LoginNext FtpLoad::askForLogin(bool& firstTry) {
    HTFTPLogin& login = connection_->login;
    login.user.reset();
    login.password.reset();
    auto answer = HTPromptUsernameAndPassword("Enter username and password for " + login.host, {});
    firstTry = false;
    if (!answer || answer->user.empty() || answer->password.empty()) return Outcome::Failed;
    login.user = answer->user;
    login.password = answer->password;
    return HTFTP_send_cmd("USER", *login.user) ? LoginNext(LoginStep::UserReply) : Outcome::Failed;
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

bool FtpLoad::get_listen_socket() {
    HTFTPDataConnection& data = *connection_->data;
    data.socket.close();
    auto made = HTSocket();
    if (!made) return false;
    auto local = connection_->control.localEndpoint();
    if (!local || !made->bind({local->address, 0})) return false;
    auto listening = made->localEndpoint();
    if (!listening || !made->listen(1)) return false;
    auto octets = listening->address.octets();
    portArgument_ = kernel::format("%d,%d,%d,%d,%d,%d", octets[0], octets[1], octets[2], octets[3],
                                   listening->port / BYTE, listening->port % BYTE);
    data.socket = std::move(*made);
    return true;
}

Outcome FtpLoad::HTFTP_get_data_con() {
    const HTFTPDataConnection& data = *connection_->data;
    if (data.transferType) {
        if (!HTFTP_send_cmd("TYPE", *data.transferType)) return Outcome::Failed;
        int code = HTFTP_get_response();
        if (!isPositive(code)) return failureOf(code);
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

Outcome FtpLoad::openDataConnection() {
    HTFTPDataConnection& data = *connection_->data;
    data.socket.close();
    data.isUsed = false;
    if (!HTFTP_send_cmd("PASV")) return Outcome::Failed;
    int code = HTFTP_get_response();
    bool passive = false;
    if (code == reply::PASSIVE) {
        auto port = passivePort();
        if (!port) return Outcome::Failed;
        // The server's own address is not taken: it could send the data connection anywhere.
        int before = request_.messageId;
        passive = HTDoConnect({connection_->server.address, *port}, data.socket);
        if (!passive) request_.messageId = before;
    } else if (code == reply::NOT_LOGGED_IN) {
        return Outcome::Failed;
    } else if (isTransient(code)) {
        return Outcome::Transient;
    }
    if (passive) {
        data.mode = DataMode::Passive;
        return Outcome::Done;
    }

    if (!get_listen_socket() || !HTFTP_send_cmd("PORT", portArgument_)) return Outcome::Failed;
    code = HTFTP_get_response();
    if (isPositive(code)) {
        data.mode = DataMode::Listening;
        return Outcome::Done;
    }
    return failureOf(code);
}

bool FtpLoad::sendTransferCommand(std::string_view command, std::string_view argument) {
    HTFTPDataConnection& data = *connection_->data;
    if (data.isUsed && openDataConnection() != Outcome::Done) {
        failWith(MSG_FTP_NO_DATA_CONNECTION);
        return false;
    }
    data.isUsed = true;
    return HTFTP_send_cmd(command, argument);
}

Outcome FtpLoad::HTFTP_switch_to_port() {
    HTFTPDataConnection& data = *connection_->data;
    if (data.mode != DataMode::Passive) return Outcome::Failed;
    data.socket.close();
    if (!get_listen_socket() || !HTFTP_send_cmd("PORT", portArgument_)) return Outcome::Failed;
    if (!isPositive(HTFTP_get_response())) return Outcome::Failed;
    data.mode = DataMode::Listening;
    data.isUsed = false;
    return Outcome::Done;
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

Outcome FtpLoad::acceptDataConnection() {
    HTFTPDataConnection& data = *connection_->data;
    if (data.mode != DataMode::Listening) return Outcome::Done;
    auto accepted = HTDoAccept();
    if (!accepted) return Outcome::Failed;
    data.socket = std::move(*accepted);
    data.mode = DataMode::Accepted;
    return Outcome::Done;
}

// The control connection when it has something to read, else the data connection; Failed after an error, a halt or
// the wait.
Ready FtpLoad::HTFTP_select() {
    HTFTPDataConnection& data = *connection_->data;
    if (!data.socket || !connection_->control) return Ready::Failed;
    if (connection_->input->hasBuffered()) return Ready::Control;
    const std::array<const net::Socket*, 2> sockets = {&connection_->control, &data.socket};
    // Waited for in short steps, so that a halt need not sit out the whole wait.
    for (auto waited = kernel::Milliseconds(0); waited < TRANSFER_WAIT; waited += POLL_INTERVAL) {
        auto ready = net::select(sockets, net::Readiness::Readable, POLL_INTERVAL);
        if (!ready) {
            setMessage(HTSocketErrorMessage(ready.error()));
            return Ready::Failed;
        }
        if (!ready->empty()) return ready->front() == 0 ? Ready::Control : Ready::Data;
        if (userHalt) {
            setMessage(HTSocketErrorMessage(net::Error::Interrupted));
            return Ready::Failed;
        }
    }
    setMessage(MSG_FTP_PERMANENT_ERROR);
    return Ready::Failed;
}

Outcome FtpLoad::HTFTP_get_server_type() {
    const Outcome outcome = guessServerType();
    if (outcome != Outcome::Done) return outcome;
    if (auto name = nameOf(connection_->listing.type)) {
        const char* guess = connection_->typeUnsure ? "FTP......... This might be a %s server\n"
                                                    : "FTP......... We are talking to a %s server\n";
        HTTrace(kernel::format(guess, *name));
    }
    return Outcome::Done;
}

Outcome FtpLoad::guessServerType() {
    HTFTPConnection& connection = *connection_;
    if (!HTFTP_send_cmd("SYST")) return Outcome::Failed;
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
            if (!connection.typeUnsure) return Outcome::Done;
        }
    }

    if (!HTFTP_send_cmd("PWD")) return Outcome::Failed;
    if (!isPositive(HTFTP_get_response())) return Outcome::Failed;
    std::string_view text = connection.reply.text;
    size_t open = text.find('"');
    size_t close = open == text.npos ? open : text.find('"', open + 1);
    if (close == text.npos) {
        connection.listing.type = ServerType::Generic;
        return Outcome::Done;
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
    return Outcome::Done;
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

Outcome FtpLoad::changeInto(std::span<const std::string> parts, bool replacesWelcome) {
    for (const std::string& part : parts) {
        if (!HTFTP_send_cmd("CWD", part)) return Outcome::Failed;
        int code = HTFTP_get_response();
        if (!isPositive(code)) return failureOf(code);
        connection_->location.push_back(part);
        if (replacesWelcome) connection_->welcome = HTFTP_welcomeMessage(connection_->reply.text);
    }
    return Outcome::Done;
}

Outcome FtpLoad::listDirectory() {
    if (acceptDataConnection() != Outcome::Done) return Outcome::Failed;
    std::string path = HTUnEscape(HTParse(HTAnchor_address(request_.anchor), "", PARSE_PATH | PARSE_PUNCTUATION));
    SocketSource source(connection_->data->socket, CarriageReturn::EndsLine);
    int status = HTFTPBrowseDirectory(request_, path, connection_->listing, connection_->welcome,
                                      listingReader(source, connection_->listing));
    // Some servers send the listing's reply only once the client has closed the data connection.
    connection_->data->socket.close();
    // A listing given up on leaves the server with data that nobody reads, and a reply that may never come.
    return status == HT_LOADED && !source.lineTooLong ? Outcome::Done : Outcome::Failed;
}

Outcome FtpLoad::HTFTP_get_dir(const std::vector<std::string>& path) {
    if (!path.empty()) {
        if (!HTFTP_send_cmd("CWD", joined(path))) return Outcome::Failed;
        int code = HTFTP_get_response();
        if (isPositive(code)) {
            connection_->location.insert(connection_->location.end(), path.begin(), path.end());
            connection_->welcome = HTFTP_welcomeMessage(connection_->reply.text);
        } else if (isTransient(code)) {
            return Outcome::Transient;
        } else if (Outcome stepped = changeInto(path, true); stepped != Outcome::Done) {
            return stepped;
        }
    }

    bool transferReplied = false;
    for (;;) {
        if (!sendTransferCommand(connection_->listing.useList ? "LIST" : "NLST")) return Outcome::Failed;
        int code = HTFTP_get_response();
        if (code == reply::OPENING_DATA) {
            // A server that neither answers nor sends within the wait is given up: the reply it owes may only come
            // after data that nobody reads.
            const Ready ready = HTFTP_select();
            if (ready == Ready::Failed) return Outcome::Failed;
            if (ready == Ready::Control) {
                code = HTFTP_get_response();
                transferReplied = true;
                if (code == reply::CANNOT_OPEN_DATA) {
                    if (HTFTP_switch_to_port() != Outcome::Done) return Outcome::Failed;
                    transferReplied = false;
                    continue;
                }
                if (!isPositive(code)) return failureOf(code);
            }
        } else if (code != reply::DATA_ALREADY_OPEN) {
            return failureOf(code);
        }
        break;
    }
    if (listDirectory() != Outcome::Done) return Outcome::Failed;
    if (transferReplied) return Outcome::Done;
    return outcomeOf(HTFTP_get_response());
}

Outcome FtpLoad::HTFTP_get_file(std::vector<std::string> path) {
    HTFTPDataConnection& data = *connection_->data;
    std::string name = joined(path);
    bool stepByStep = false;
    bool transferReplied = false;
    if (!sendTransferCommand("RETR", name)) return Outcome::Failed;
    for (;;) {
        int code = HTFTP_get_response();
        if (code == reply::OPENING_DATA) {
            const Ready ready = HTFTP_select();
            if (ready == Ready::Failed) return Outcome::Failed;
            if (ready == Ready::Data) break;
            code = HTFTP_get_response();
            transferReplied = true;
            if (code == reply::CANNOT_OPEN_DATA) {
                if (HTFTP_switch_to_port() != Outcome::Done || !sendTransferCommand("RETR", name)) {
                    return Outcome::Failed;
                }
                transferReplied = false;
                continue;
            }
            if (isPositive(code)) break;
            return failureOf(code);
        }
        if (code == reply::DATA_ALREADY_OPEN) break;
        if (isTransient(code)) return Outcome::Transient;
        if (stepByStep || path.size() < 2) {
            data.isDirectory = true;
            return Outcome::Transient;
        }
        stepByStep = true;
        name = path.back();
        path.pop_back();
        if (changeInto(path, false) != Outcome::Done || !sendTransferCommand("RETR", name)) return Outcome::Failed;
    }

    if (acceptDataConnection() != Outcome::Done) return Outcome::Failed;
    if (HTParseSocket(data.format, data.socket, request_) != HT_LOADED) return Outcome::Failed;
    // Some servers send the transfer's reply only once the client has closed the data connection.
    data.socket.close();
    if (transferReplied) return Outcome::Done;
    return outcomeOf(HTFTP_get_response());
}

Outcome FtpLoad::HTFTP_logout() {
    if (!HTFTP_send_cmd("QUIT")) return Outcome::Failed;
    return outcomeOf(HTFTP_get_response());
}

std::optional<LoadState> FtpLoad::advance(LoadState state) {
    switch (state) {
        case LoadState::Login: return logIn();
        case LoadState::DataConnection: return openData();
        case LoadState::Transfer: return transfer();
        case LoadState::Close: return close();
        case LoadState::Idle:
        case LoadState::Kept:
        case LoadState::Abort: return std::nullopt;
    }
    return std::nullopt;
}

LoadState FtpLoad::logIn() {
    if (HTFTP_login() == Outcome::Done) return LoadState::DataConnection;
    failWith(MSG_FTP_LOGIN_FAILED);
    return LoadState::Abort;
}

LoadState FtpLoad::openData() {
    if (HTFTP_get_data_con() == Outcome::Done) return LoadState::Transfer;
    failWith(MSG_FTP_NO_DATA_CONNECTION);
    return LoadState::Abort;
}

// A name that cannot be retrieved gets a second attempt as a directory.
LoadState FtpLoad::transfer() {
    constexpr int ATTEMPTS = 2;
    HTFTPConnection& connection = *connection_;
    Outcome outcome = Outcome::Transient;
    for (int attempt = 0; attempt < ATTEMPTS && outcome == Outcome::Transient; ++attempt) {
        auto path = HTFTP_cd();
        if (!path) {
            failWith(MSG_FTP_CANNOT_CHANGE_DIRECTORY);
            outcome = Outcome::Failed;
            break;
        }
        if (!connection.data->isDirectory) {
            outcome = HTFTP_get_file(*path);
            continue;
        }
        if (connection.listing.type == ServerType::Unknown && HTFTP_get_server_type() != Outcome::Done) {
            failWith(MSG_FTP_INVALID_RESPONSE);
            outcome = Outcome::Failed;
            break;
        }
        outcome = HTFTP_get_dir(*path);
    }
    switch (outcome) {
        case Outcome::Done: return LoadState::Close;
        case Outcome::Transient: failWith(MSG_FTP_DIRECTORY_REFUSED); break;
        case Outcome::Failed: failWith(MSG_FTP_FILE_REFUSED); break;
    }
    return LoadState::Abort;
}

LoadState FtpLoad::close() {
    connection_->data.reset();
    if (ftpState().sessionMode) return LoadState::Kept;
    if (HTFTP_logout() == Outcome::Done) return LoadState::Idle;
    failWith(MSG_FTP_CANNOT_LOGOUT);
    return LoadState::Abort;
}

int FtpLoad::run() {
    connection_ = HTFTP_init_con();
    if (!connection_) {
        failWith(MSG_FTP_NO_CONTROL_CONNECTION);
        return HT_FAILED;
    }
    LoadState& state = connection_->loadState;
    if (state == LoadState::Idle) state = LoadState::Login;
    while (auto next = advance(state)) state = *next;
    if (state == LoadState::Kept) {
        // The next load of the session starts with its data connection.
        state = LoadState::DataConnection;
        FtpThreadState& thread = ftpState();
        while (thread.sessions.size() >= MOST_KEPT_CONNECTIONS) thread.sessions.pop_back();
        thread.sessions.push_front(std::move(connection_));
        return HT_LOADED;
    }
    if (state == LoadState::Abort) {
        failWith(MSG_FTP_PERMANENT_ERROR);
        return HT_FAILED;
    }
    return request_.messageId == MSG_NONE ? HT_LOADED : HT_FAILED;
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
