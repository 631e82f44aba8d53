#include "platform/account/account.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/kernel/bytes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/profile/profile.h"

namespace account {
namespace {

constexpr std::string_view VERSION = "1.10";
constexpr std::string_view SETTINGS_NAME = "zorvat.ini";
constexpr std::string_view CONNECTION_PROFILE = "tcppelorin.ini";
constexpr std::string_view RESOLV = "RESOLV";
// The resolver file as it was before the first connection, and the mark that there was none.
constexpr std::string_view RESOLV_ORIGINAL = "RESOLV.ZVO";
constexpr std::string_view RESOLV_ABSENT = "RESOLV.ZVN";
constexpr std::string_view CONNECT_LOG = "connect.log";
constexpr std::string_view REQUEST_NAME = "REGISTER.REQ";
constexpr std::string_view RESPONSE_NAME = "REGISTER.RSP";
constexpr std::string_view USER_PREFIX = "User ";
constexpr int GOOD_RESULT_DIGITS = 7;

std::mutex passwordMutex;
std::string storedPassword;

std::string etcFile(std::string_view name) {
    return kernel::joinPath(kernel::getEnvironment("ETC").value_or("C:\\TCPIP\\ETC"), name);
}

profile::Profile settings() {
    return profile::Profile(settingsFile());
}

std::string textOf(std::string_view application, std::string_view key, size_t limit = std::string::npos) {
    std::string value = settings().text(application, key).value_or("");
    if (value.size() > limit) value.resize(limit);
    return value;
}

bool flagOf(std::string_view application, std::string_view key) {
    return settings().number(application, key).value_or(0) != 0;
}

int numberOf(std::string_view application, std::string_view key, int fallback) {
    return settings().number(application, key).value_or(fallback);
}

void put(std::string_view application, std::string_view key, std::string_view value) {
    (void)settings().setText(application, key, value);
}

void putNumber(std::string_view application, std::string_view key, long long value) {
    put(application, key, std::to_string(value));
}

std::string userSection(std::string_view userId) {
    return std::string(USER_PREFIX) + std::string(userId);
}

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), kernel::isControl);
}

}  // namespace

std::string settingsFile() {
    return etcFile(SETTINGS_NAME);
}
std::string tcpIpIniFile() {
    return etcFile(CONNECTION_PROFILE);
}
std::string requestFile() {
    return etcFile(REQUEST_NAME);
}
std::string responseFile() {
    return etcFile(RESPONSE_NAME);
}
std::string connectLogFile() {
    return etcFile(CONNECT_LOG);
}

void InitializeData(std::string_view) {}

void UnInitializeData() {
    std::lock_guard lock(passwordMutex);
    storedPassword.clear();
}

PhoneData RestorePhoneData() {
    return {.primary = textOf("Phone", "Primary", PHONE_NUMBER_LENGTH),
            .backup = textOf("Phone", "Backup", PHONE_NUMBER_LENGTH),
            .prefix = textOf("Phone", "Prefix", DIAL_PREFIX_LENGTH),
            .dialAtStart = flagOf("Phone", "DialAtStart"),
            .detailedTrace = flagOf("Phone", "DetailedTrace"),
            .pulse = flagOf("Phone", "Pulse")};
}

ModemData RestoreModemData() {
    const int port = numberOf("Modem", "Port", DEFAULT_PORT);
    return {.name = textOf("Modem", "Name", MODEM_TEXT_LENGTH),
            .init1 = textOf("Modem", "Init1", MODEM_TEXT_LENGTH),
            .init2 = textOf("Modem", "Init2", MODEM_TEXT_LENGTH),
            .speakerOff = flagOf("Modem", "SpeakerOff"),
            .speed = numberOf("Modem", "Speed", DEFAULT_SPEED),
            .port = static_cast<uint16_t>(port >= 1 && port <= 9 ? port : DEFAULT_PORT)};
}

TimeoutData RestoreTimeoutData() {
    return {.inactivity = std::max(0, numberOf("Timeouts", "Inactivity", 0)),
            .duration = std::max(0, numberOf("Timeouts", "Duration", 0)),
            .warning = std::max(0, numberOf("Timeouts", "Warning", 0))};
}

void SavePhoneData(const PhoneData& data) {
    put("Phone", "Primary", data.primary);
    put("Phone", "Backup", data.backup);
    put("Phone", "Prefix", data.prefix);
    putNumber("Phone", "DialAtStart", data.dialAtStart);
    putNumber("Phone", "DetailedTrace", data.detailedTrace);
    putNumber("Phone", "Pulse", data.pulse);
}

void SaveModemData(const ModemData& data) {
    put("Modem", "Name", data.name);
    put("Modem", "Init1", data.init1);
    put("Modem", "Init2", data.init2);
    putNumber("Modem", "SpeakerOff", data.speakerOff);
    putNumber("Modem", "Speed", data.speed);
    putNumber("Modem", "Port", data.port);
}

void SaveTimeoutData(const TimeoutData& data) {
    putNumber("Timeouts", "Inactivity", data.inactivity);
    putNumber("Timeouts", "Duration", data.duration);
    putNumber("Timeouts", "Warning", data.warning);
}

std::string RestoreSignUpNumber() {
    return textOf("Phone", "SignUp", PHONE_NUMBER_LENGTH);
}

void SaveSignUpNumber(std::string_view number) {
    put("Phone", "SignUp", number);
}

LastUser RestoreLastUserData() {
    return {textOf("LastUser", "Account", CREDENTIAL_LENGTH), textOf("LastUser", "UserId", CREDENTIAL_LENGTH)};
}

void SaveLastUserData(const LastUser& user) {
    put("LastUser", "Account", user.account.substr(0, CREDENTIAL_LENGTH));
    put("LastUser", "UserId", user.userId.substr(0, CREDENTIAL_LENGTH));
}

int QueryNumAccounts() {
    const auto applications = settings().applications();
    return static_cast<int>(std::count_if(applications.begin(), applications.end(),
                                          [](const std::string& name) { return name.starts_with(USER_PREFIX); }));
}

UserData RestoreUserData(std::string_view userId) {
    const std::string section = userSection(userId);
    const auto field = [&](std::string_view key) { return textOf(section, key, SERVER_NAME_LENGTH); };
    return {.configServer1 = field("ConfigServer1"),
            .configServer2 = field("ConfigServer2"),
            .news = field("News"),
            .gopher = field("Gopher"),
            .smtp = field("Smtp"),
            .pop = field("Pop"),
            .www = field("Www"),
            .mailDomain = field("MailDomain"),
            .accountNumber = field("AccountNumber"),
            .nameServer1 = field("NameServer1"),
            .nameServer2 = field("NameServer2"),
            .regServer1 = field("RegServer1"),
            .regServer2 = field("RegServer2"),
            .ftpServer1 = field("FtpServer1"),
            .ftpServer2 = field("FtpServer2"),
            .autoStart = textOf(section, "AutoStart")};
}

void SaveUserData(std::string_view userId, const UserData& data) {
    const std::string section = userSection(userId);
    const std::pair<std::string_view, const std::string*> fields[] = {{"ConfigServer1", &data.configServer1},
                                                                      {"ConfigServer2", &data.configServer2},
                                                                      {"News", &data.news},
                                                                      {"Gopher", &data.gopher},
                                                                      {"Smtp", &data.smtp},
                                                                      {"Pop", &data.pop},
                                                                      {"Www", &data.www},
                                                                      {"MailDomain", &data.mailDomain},
                                                                      {"AccountNumber", &data.accountNumber},
                                                                      {"NameServer1", &data.nameServer1},
                                                                      {"NameServer2", &data.nameServer2},
                                                                      {"RegServer1", &data.regServer1},
                                                                      {"RegServer2", &data.regServer2},
                                                                      {"FtpServer1", &data.ftpServer1},
                                                                      {"FtpServer2", &data.ftpServer2},
                                                                      {"AutoStart", &data.autoStart}};
    for (const auto& [key, value] : fields) put(section, key, *value);
}

void RestoreInfoServerForUser(std::string_view userId, std::string& first, std::string& second) {
    const UserData data = RestoreUserData(userId);
    first = data.configServer1;
    second = data.configServer2;
}

std::string RestoreAutoStartForUser(std::string_view userId) {
    return RestoreUserData(userId).autoStart;
}

std::optional<std::string> RestoreWindowPosition() {
    auto position = settings().text("Window", "Position");
    if (position && position->empty()) return std::nullopt;
    return position;
}

void SaveWindowPosition(std::string_view position) {
    put("Window", "Position", position);
}

bool IsGoodAnswer(const request::InfoServerRecord& answer) {
    const std::string result = AnswerField(answer, answer::RESULT, answer::RESULT_WIDTH);
    return result.size() >= GOOD_RESULT_DIGITS &&
           std::all_of(result.begin(), result.begin() + GOOD_RESULT_DIGITS, [](char c) { return c == '0'; });
}

std::string AnswerField(const request::InfoServerRecord& answer, size_t offset, size_t width) {
    return answer.text(request::DATA_OFFSET + offset, width);
}

void SaveUserDataFromInfoServResponse(std::string_view userId, const request::InfoServerRecord& answer,
                                      std::string_view) {
    if (!IsGoodAnswer(answer) || userId.empty()) return;
    UserData data = RestoreUserData(userId);
    const std::pair<size_t, std::string*> wide[] = {
        {answer::NEWS, &data.news}, {answer::GOPHER, &data.gopher}, {answer::SMTP, &data.smtp},
        {answer::POP, &data.pop},   {answer::WWW, &data.www},       {answer::MAIL_DOMAIN, &data.mailDomain}};
    const std::pair<size_t, std::string*> narrow[] = {
        {answer::NAME_SERVER_1, &data.nameServer1},     {answer::NAME_SERVER_2, &data.nameServer2},
        {answer::CONFIG_SERVER_1, &data.configServer1}, {answer::CONFIG_SERVER_2, &data.configServer2},
        {answer::REG_SERVER_1, &data.regServer1},       {answer::REG_SERVER_2, &data.regServer2},
        {answer::FTP_SERVER_1, &data.ftpServer1},       {answer::FTP_SERVER_2, &data.ftpServer2}};
    const auto take = [&](size_t offset, size_t width, std::string* field) {
        std::string value = AnswerField(answer, offset, width);
        if (!hasControlCharacters(value)) *field = std::move(value);
    };
    for (const auto& [offset, field] : wide) take(offset, answer::WIDE, field);
    for (const auto& [offset, field] : narrow) take(offset, answer::NARROW, field);
    take(answer::ACCOUNT_NUMBER, request::RECORD_SIZE, &data.accountNumber);
    SaveUserData(userId, data);
}

void UpdateTcpIpIniFileForUser(std::string_view userId, int) {
    if (userId.empty()) return;
    const UserData data = RestoreUserData(userId);
    const profile::Profile connection(tcpIpIniFile());
    (void)connection.setText("CONNECTION", "CURRENT_CONNECTION", userId);
    (void)connection.setText(userId, "DEFAULT_NEWS", data.news);
    (void)connection.setText(userId, "DEFAULT_WWW", data.www);
    (void)connection.setText(userId, "LOGIN_ID", userId);
    (void)connection.setText(userId, "DOMAIN_NAME", data.mailDomain);
}

void UpdateTcpIpIniFileForCurrentUser(std::string_view, std::string_view password) {
    std::lock_guard lock(passwordMutex);
    storedPassword = password;
}

bool HasStoredPassword() {
    std::lock_guard lock(passwordMutex);
    return !storedPassword.empty();
}

int UpdateResolvFileForUser(std::string_view userId, int) {
    const UserData data = RestoreUserData(userId);
    std::string content;
    for (const std::string* server : {&data.nameServer1, &data.nameServer2})
        if (!server->empty() && !hasControlCharacters(*server)) content += "nameserver " + *server + "\n";
    if (content.empty()) return 0;
    const std::string resolv = etcFile(RESOLV);
    const std::string original = etcFile(RESOLV_ORIGINAL);
    const std::string absent = etcFile(RESOLV_ABSENT);
    if (!kernel::fileExists(original) && !kernel::fileExists(absent)) {
        const auto kept = kernel::fileExists(resolv) ? kernel::copyFile(resolv, original, kernel::IfExists::Fail)
                                                     : kernel::replaceFile(absent, "");
        if (!kept) return 0;
    }
    return kernel::replaceFile(resolv, content) ? 1 : 0;
}

void RestoreOriginalResolvFile() {
    const std::string resolv = etcFile(RESOLV);
    const std::string original = etcFile(RESOLV_ORIGINAL);
    const std::string absent = etcFile(RESOLV_ABSENT);
    if (kernel::fileExists(original)) {
        (void)kernel::moveFile(original, resolv, kernel::IfExists::Replace);
    } else if (kernel::fileExists(absent)) {
        (void)kernel::removeFile(resolv);
        (void)kernel::removeFile(absent);
    }
}

void CreateUserIconIfNeeded(std::string_view) {}
void SetRegisteringFlag() {}

int GetRequest(request::InfoServerRecord& record, std::string_view) {
    auto content = kernel::readFile(requestFile());
    if (!content || content->size() != request::RECORD_SIZE) return 1;
    std::copy(content->begin(), content->end(), record.bytes.begin());
    return 0;
}

int ReturnResponse(const request::InfoServerRecord& record) {
    const std::string_view bytes(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    return kernel::replaceFile(responseFile(), bytes, true) ? 0 : 1;
}

int InitLogging() {
    if (!IsLoggingEnabled()) return 0;
    return kernel::appendFile(connectLogFile(), "") ? 0 : 1;
}

bool IsLoggingEnabled() {
    return numberOf("Logging", "Enabled", 1) != 0;
}

void SetLoggingEnabled(bool enabled) {
    putNumber("Logging", "Enabled", enabled);
}

void logLine(std::string_view text) {
    if (!IsLoggingEnabled()) return;
    (void)kernel::appendFile(connectLogFile(), kernel::formatTime("%Y-%m-%d %H:%M:%S  ") + std::string(text) + "\n");
}

bool KillAndCleanUpThread(kernel::Thread& thread) {
    const bool ran = thread.isRunning();
    thread.requestStop();
    thread.join();
    thread = kernel::Thread();
    return ran;
}

std::string GetVersion() {
    return std::string(VERSION);
}

std::string GetProcessorType() {
#if defined(__x86_64__)
    return "x86-64";
#elif defined(__aarch64__)
    return "ARM64";
#else
    return "unknown processor";
#endif
}

std::string GetCodePage() {
    return "850";
}

int GetMemoryMegabytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    constexpr long BYTES_PER_MEGABYTE = kernel::KIBIBYTE * kernel::KIBIBYTE;
    return pages > 0 && pageSize > 0 ? static_cast<int>(pages / (BYTES_PER_MEGABYTE / pageSize)) : 0;
}

std::string GetIniFileName() {
    return settingsFile();
}

std::string GetTcpIpIniFileName() {
    return tcpIpIniFile();
}

std::string StringToLower(std::string_view text) {
    return kernel::toLower(text);
}

std::string RemoveTrailingBlanks(std::string_view text) {
    return std::string(kernel::trimRight(text, " "));
}

}  // namespace account
