// The configuration-server thread, which fetches the user's settings once a connection is up, and the registration
// thread, which relays a sign-up record over the modem line.
#include <chrono>
#include <cstring>

#include "dialer/engine/session.h"
#include "platform/kernel/text.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;
namespace field = account::answer;

// Offsets within the configuration request's data area.
constexpr size_t REQUEST_GATEWAY = 0, REQUEST_USER = 45, REQUEST_VERSION = 54, REQUEST_SYSTEM = 71;
constexpr size_t REQUEST_TRANSACTION = 88;
constexpr size_t REGISTRATION_TEXT = 269;
constexpr size_t MESSAGE_LENGTH = 253;
constexpr int DOWNLOAD_BYTES = 365'000;
// The download's rate by the first digit of the connect speed: 14,400, 9,600 or 2,400 bps.
struct LineRate {
    char firstDigit;
    int bytesPerSecond;
};
constexpr LineRate LINE_RATES[] = {{'1', 1440}, {'9', 960}, {'2', 240}};
constexpr std::string_view LOGIN_MESSAGE_TITLE = "Corvane Internet Dialer - login message";
constexpr std::string_view TRANSACTION_ID = "TRANSACTION ID";
constexpr int NO_FLAGS = 0;
// What PingAddresses found.
constexpr int NONE_ANSWERED = 0, SECOND_ANSWERED = 2;
// What the account library is told the stack's files are rewritten for.
constexpr int TCPIP_INI_FROM_ANSWER = 1;
constexpr int RESOLVER_FROM_ANSWER = 0;
constexpr char DOWNLOAD_WANTED = 'Y';
constexpr auto DOWNLOAD_DELAY = 1s;

// The answer's fields as the detailed trace shows them.
struct AnswerLine {
    const char* pattern;
    size_t offset, width;
};
constexpr AnswerLine ANSWER_LINES[] = {
    {"account number: %s", field::ACCOUNT_NUMBER, request::RECORD_SIZE},
    {"mail domain server: %s", field::MAIL_DOMAIN, field::WIDE},
    {"news server: %s", field::NEWS, field::WIDE},
    {"gopher server: %s", field::GOPHER, field::WIDE},
    {"smtp server: %s", field::SMTP, field::WIDE},
    {"pop server: %s", field::POP, field::WIDE},
    {"www server: %s", field::WWW, field::WIDE},
    {"name server 1: %s", field::NAME_SERVER_1, field::NARROW},
    {"name server 2: %s", field::NAME_SERVER_2, field::NARROW},
    {"config server 1: %s", field::CONFIG_SERVER_1, field::NARROW},
    {"config server 2: %s", field::CONFIG_SERVER_2, field::NARROW},
    {"reg server 1: %s", field::REG_SERVER_1, field::NARROW},
    {"reg server 2: %s", field::REG_SERVER_2, field::NARROW},
    {"FTP server 1: %s", field::FTP_SERVER_1, field::NARROW},
    {"FTP server 2: %s", field::FTP_SERVER_2, field::NARROW},
};

void setBlockAddress(request::ServerAddressBlock& block, std::string_view address) {
    std::memset(block.address, 0, sizeof block.address);
    std::memcpy(block.address, address.data(), std::min(address.size(), sizeof block.address - 1));
}

std::string resultText(const request::InfoServerRecord& answer) {
    return account::AnswerField(answer, field::RESULT, field::RESULT_WIDTH);
}

}  // namespace

std::string downloadEstimate(std::string_view connectText) {
    const std::string_view text = kernel::trimLeft(connectText, " \r\n");
    for (const LineRate& rate : LINE_RATES) {
        if (text.empty() || text.front() != rate.firstDigit) continue;
        const int minutes = (DOWNLOAD_BYTES / rate.bytesPerSecond + SECONDS_PER_MINUTE - 1) / SECONDS_PER_MINUTE;
        return kernel::format("should take approximately %d minutes.", minutes);
    }
    return "may take 3 to 20 minutes.";
}

void Session::PingConfigServers(std::string& first, std::string& second, std::stop_token stop) {
    int count = 0;
    int answered = account::PingAddresses(first, second, count, stop);
    int pings = count;
    if (answered == NONE_ANSWERED) {
        if (account::PingAddresses(destinationAddress(), "", count, stop) == NONE_ANSWERED) {
            ShowDialerError(
                "The dial gateway could not be pinged.  TCP/IP may not be installed properly or "
                "CONFIG.SYS may have been modified.\n\nCheck that there is a DEVICE=drive:\\path\\INET.SYS "
                "statement in your CONFIG.SYS file.");
            return;
        }
        pings += count;
        answered = account::PingAddresses(first, second, count, stop);
        pings += count;
        if (answered == NONE_ANSWERED) TraceLine("<Config servers could not be pinged.>");
    }
    if (answered == SECOND_ANSWERED) std::swap(first, second);
    if (pings > 1) TraceDetail("%d pings to reach %s", pings, first);
}

void Session::ShowLoginMessages(const request::InfoServerRecord& answer, std::stop_token stop) {
    for (size_t k = 0; k < field::MESSAGE_COUNT && !stop.stop_requested(); ++k) {
        const std::string message =
            account::AnswerField(answer, field::MESSAGES + k * field::MESSAGE_WIDTH, field::MESSAGE_WIDTH);
        if (!message.empty()) ShowLoginMessage(message, stop);
    }
}

void Session::ShowLoginMessage(std::string_view text, std::stop_token stop) {
    front_.showBox(text.substr(0, MESSAGE_LENGTH), LOGIN_MESSAGE_TITLE, stop);
}

void Session::InfoServerThread(std::stop_token stop) {
    const Credentials given = credentials();
    std::string first, second;
    account::RestoreInfoServerForUser(given.userId, first, second);
    PingConfigServers(first, second, stop);

    request::ServerAddressBlock block;
    request::InfoServerRecord query, answer;
    setBlockAddress(block, first);
    block.value = request::SERVER_BLOCK_VALUE;
    block.request = &query;
    buildConfigurationRequest(query, given.userId);
    const bool good = askConfigServers(block, answer, first, second, stop);
    if (stop.stop_requested()) {
        infoRunning_ = false;
        return;
    }
    storeConfiguration(answer, given);
    if (!good) {
        TraceLine(kernel::format("<second Configuration Server unavailable '%s'>", resultText(answer)));
    } else {
        TraceLine("received config server response");
        traceConfiguration(answer);
        account::CreateUserIconIfNeeded(given.userId);
        ShowLoginMessages(answer, stop);
        if (answer.bytes[request::DATA_OFFSET + field::DOWNLOAD_FLAG] == DOWNLOAD_WANTED &&
            kernel::sleep(DOWNLOAD_DELAY, stop))
            offerDownload(stop);
    }
    infoRunning_ = false;
}

void Session::buildConfigurationRequest(request::InfoServerRecord& query, std::string_view userId) {
    query.setKind(request::KIND_CONFIGURATION);
    query.setValue(request::CONFIGURATION_VALUE);
    constexpr size_t data = request::DATA_OFFSET;
    query.setText(data + REQUEST_GATEWAY, destinationAddress(), REQUEST_USER - REQUEST_GATEWAY);
    query.setText(data + REQUEST_USER, userId, REQUEST_VERSION - REQUEST_USER);
    query.setText(data + REQUEST_VERSION, account::GetVersion(), REQUEST_SYSTEM - REQUEST_VERSION);
    query.setText(data + REQUEST_SYSTEM, SYSTEM_VERSION.text(), REQUEST_TRANSACTION - REQUEST_SYSTEM);
    query.setText(data + REQUEST_TRANSACTION, TRANSACTION_ID, TRANSACTION_ID.size() + 1);
}

bool Session::askConfigServers(request::ServerAddressBlock& block, request::InfoServerRecord& answer,
                               std::string_view first, std::string_view second, std::stop_token stop) {
    const auto ask = [&](std::string_view server) {
        TraceDetail("sending config server request to %s", server);
        return request::tcpip_request_and_wait(block, answer, NO_FLAGS, stop) == request::ANSWERED &&
               account::IsGoodAnswer(answer);
    };
    if (ask(first)) return true;
    if (stop.stop_requested()) return false;
    TraceLine(kernel::format("<first Configuration Server unavailable '%s'>", resultText(answer)));
    setBlockAddress(block, second);
    answer.clear();
    return ask(second);
}

void Session::storeConfiguration(const request::InfoServerRecord& answer, const Credentials& given) {
    account::SaveUserDataFromInfoServResponse(given.userId, answer, given.account);
    account::UpdateTcpIpIniFileForUser(given.userId, TCPIP_INI_FROM_ANSWER);
    if (account::UpdateResolvFileForUser(given.userId, RESOLVER_FROM_ANSWER) != 0) {
        resolverUpdated_ = true;
        TraceDetail("resolv files updated");
    } else if (!resolverUpdated_) {
        TraceDetail("resolv files not updated");
    }
}

void Session::traceConfiguration(const request::InfoServerRecord& answer) {
    if (!detailedTrace()) return;
    front_.enableTraceUpdates(false);
    TraceDetail("TCP/IP INI file defaults updated.");
    for (const AnswerLine& line : ANSWER_LINES)
        TraceDetail(line.pattern, account::AnswerField(answer, line.offset, line.width));
    front_.enableTraceUpdates(true);
}

void Session::offerDownload(std::stop_token stop) {
    TraceDetail("ASSIST.EXE download program");
    if (!startDownload(stop)) return;
    front_.showBox(
        "The Dialer and Customer Assistance programs need to be refreshed in order to take advantage of new "
        "features. The programs are being downloaded automatically from the Internet.  Once the download is "
        "complete, you will be informed and the programs will be reinstalled.\n\nThe entire process is automated "
        "and " +
            downloadEstimate(connectText_),
        PROGRAM_TITLE, stop);
}

bool Session::startDownload(std::stop_token stop) {
    {
        auto helpers = helpers_.lock();
        if (stop.stop_requested() || helpers->ending) return false;
        if (auto started = startProgram_("ASSIST.EXE", {"download", "program"})) {
            helpers->download.emplace(std::move(*started));
            return true;
        }
    }
    TraceLine("Auto-download program could not be started.");
    return false;
}

void Session::endDownload() {
    {
        auto helpers = helpers_.lock();
        if (!helpers->download) return;
        helpers->download->terminate();
        helpers->download.reset();
    }
    TraceDetail("auto-download process ended");
}

void Session::RegistrationThread(std::stop_token stop) {
    SetStatus(StatusCode::Connected, "Sending on-line registration...");
    TraceLine("<Sending on-line registration...>");
    request::InfoServerRecord record;
    if (account::GetRequest(record, "Registration") == 0) {
        request::InfoServerRecord copy = record;
        request::AsyncChannel channel{line_.port(), &copy};
        const int sent = request::async_request(channel, record, stop);
        TraceDetail("async_request rc = %d", sent);
        if (sent == 0 && record.kind() == request::KIND_ACCEPTED) {
            copy.setText(request::DATA_OFFSET, record.text(REGISTRATION_TEXT), request::RECORD_SIZE);
            const int received = request::get_async_response(channel, record, stop);
            TraceDetail("async_response rc = %d '%s'", received, record.text(request::DATA_OFFSET));
            SetStatus(StatusCode::Connected, received == 0 ? "Received response." : "Request failed.");
        } else {
            SetStatus(StatusCode::Connected, "Request failed.");
        }
        (void)account::ReturnResponse(record);
    }
    // Done before no longer running, so that whoever finds the thread ended also finds whether it finished.
    registrationDone_ = true;
    registrationRunning_ = false;
    front_.closeMainWindow();
}

}  // namespace dialer
