// Zorvat, the account library: the dialer's settings, the user's account data, the stack's connection profile and
// resolver file, the connect log and the reachability test. Its settings live in one profile in ETC, "zorvat.ini".
// Any thread may call; a password is kept in this process's memory only and never reaches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/format.h"
#include "platform/kernel/sync.h"
#include "platform/request/request.h"

namespace account {

inline constexpr size_t PHONE_NUMBER_LENGTH = 80;
inline constexpr size_t DIAL_PREFIX_LENGTH = 20;
inline constexpr size_t MODEM_TEXT_LENGTH = 80;
inline constexpr size_t CREDENTIAL_LENGTH = 8;
inline constexpr size_t SERVER_NAME_LENGTH = 64;
inline constexpr int DEFAULT_SPEED = 9600;
inline constexpr int DEFAULT_PORT = 1;

struct PhoneData {
    std::string primary;
    std::string backup;
    std::string prefix;
    bool dialAtStart = false;
    bool detailedTrace = false;
    bool pulse = false;
};

struct ModemData {
    std::string name;
    std::string init1;
    std::string init2;
    bool speakerOff = false;
    int32_t speed = DEFAULT_SPEED;
    uint16_t port = DEFAULT_PORT;
};

// Seconds; 0 switches a limit off.
struct TimeoutData {
    int32_t inactivity = 0;
    int32_t duration = 0;
    int32_t warning = 0;
};

struct LastUser {
    std::string account;
    std::string userId;
};

// The provider's settings for one user, as the configuration server last gave them.
struct UserData {
    std::string configServer1, configServer2;
    std::string news, gopher, smtp, pop, www, mailDomain, accountNumber;
    std::string nameServer1, nameServer2, regServer1, regServer2, ftpServer1, ftpServer2;
    std::string autoStart;
};

// --- Settings

// "zorvat.ini" in ETC.
std::string settingsFile();
// "tcppelorin.ini" in ETC: the connection profile that the browser reads.
std::string tcpIpIniFile();

void InitializeData(std::string_view title);
void UnInitializeData();
PhoneData RestorePhoneData();
ModemData RestoreModemData();
TimeoutData RestoreTimeoutData();
void SavePhoneData(const PhoneData& data);
void SaveModemData(const ModemData& data);
void SaveTimeoutData(const TimeoutData& data);
// The built-in number that "register" dials without one.
std::string RestoreSignUpNumber();
void SaveSignUpNumber(std::string_view number);

LastUser RestoreLastUserData();
void SaveLastUserData(const LastUser& user);
int QueryNumAccounts();
UserData RestoreUserData(std::string_view userId);
void SaveUserData(std::string_view userId, const UserData& data);
void RestoreInfoServerForUser(std::string_view userId, std::string& first, std::string& second);
std::string RestoreAutoStartForUser(std::string_view userId);

// Saved as "x y width height" from the lower left corner.
std::optional<std::string> RestoreWindowPosition();
void SaveWindowPosition(std::string_view position);

// --- The configuration server's answer

// Offsets within the answer's data area.
namespace answer {
inline constexpr size_t RESULT = 0, RESULT_WIDTH = 8;
inline constexpr size_t NEWS = 263, GOPHER = 328, SMTP = 393, POP = 458, WWW = 523, WIDE = 65;
inline constexpr size_t NAME_SERVER_1 = 588, NAME_SERVER_2 = 608, CONFIG_SERVER_1 = 628, CONFIG_SERVER_2 = 648;
inline constexpr size_t REG_SERVER_1 = 668, REG_SERVER_2 = 688, FTP_SERVER_1 = 708, FTP_SERVER_2 = 728, NARROW = 20;
inline constexpr size_t MAIL_DOMAIN = 748;
inline constexpr size_t MESSAGES = 813, MESSAGE_WIDTH = 254, MESSAGE_COUNT = 8;
inline constexpr size_t DOWNLOAD_FLAG = 2845;
inline constexpr size_t ACCOUNT_NUMBER = 2847;
}  // namespace answer

// The answer is good when its result text starts with seven "0".
bool IsGoodAnswer(const request::InfoServerRecord& answer);
// Text fields of the answer, bounded by the next field and the record.
std::string AnswerField(const request::InfoServerRecord& answer, size_t offset, size_t width);

// An answer that is not good changes nothing, nor does a field that holds control characters.
void SaveUserDataFromInfoServResponse(std::string_view userId, const request::InfoServerRecord& answer,
                                      std::string_view account);
void UpdateTcpIpIniFileForUser(std::string_view userId, int flag);
// Held in memory for the stack's use; "" forgets it.
void UpdateTcpIpIniFileForCurrentUser(std::string_view userId, std::string_view password);
bool HasStoredPassword();
// Nonzero when RESOLV in ETC was rewritten. The first rewrite keeps the original for RestoreOriginalResolvFile.
int UpdateResolvFileForUser(std::string_view userId, int flag);
void RestoreOriginalResolvFile();
void CreateUserIconIfNeeded(std::string_view userId);
void SetRegisteringFlag();

// --- Registration records

// "REGISTER.REQ" and "REGISTER.RSP" in ETC.
std::string requestFile();
std::string responseFile();
int GetRequest(request::InfoServerRecord& record, std::string_view kind);
int ReturnResponse(const request::InfoServerRecord& record);

// --- Reachability

// 0 when neither answered, 1 for a, 2 for b. An empty address never answers.
int PingAddresses(std::string_view a, std::string_view b, int& count, std::stop_token stop = {});

// --- Connect log, "connect.log" in ETC

std::string connectLogFile();
int InitLogging();
bool IsLoggingEnabled();
void SetLoggingEnabled(bool enabled);
void logLine(std::string_view text);
// The line gets a time stamp. Received text belongs in the arguments, never in the pattern.
template <class... Arguments>
void LogConnect(std::string_view pattern, const Arguments&... arguments) {
    logLine(kernel::format(pattern, arguments...));
}

// --- Threads

// Asks the thread to stop, which ends its waits, and joins it; true when it ran.
bool KillAndCleanUpThread(kernel::Thread& thread);

// --- Texts for traces

std::string GetVersion();
std::string GetProcessorType();
std::string GetCodePage();
int GetMemoryMegabytes();
std::string GetIniFileName();
std::string GetTcpIpIniFileName();

std::string StringToLower(std::string_view text);
std::string RemoveTrailingBlanks(std::string_view text);

}  // namespace account
