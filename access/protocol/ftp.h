// The FTP client: one control connection for each load, logged in anonymously or as the user that the address names,
// with a data connection that is passive first and active when the server refuses. Files go into format negotiation;
// directories become listing pages. It runs on the thread of the load; what it keeps between loads is that thread's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "access/protocol/line_reader.h"

namespace www {

struct HTRequest;

inline constexpr uint16_t FTP_PORT = 21;

// Gives a load status.
int HTLoadFTP(HTRequest& request);

// In session mode the calling thread keeps up to four logged-in connections and reuses them. Nothing in the browser
// switches it on.
void HTFTP_enable_session();
// True when every kept connection closed; false when there were none.
bool HTFTP_disable_session();

struct HTFTPLogin {
    std::string host;  // without user and port
    uint16_t port = FTP_PORT;
    std::optional<std::string> user;
    std::optional<std::string> password;
};

// True when the address holds user information.
bool HTFTP_parseLogin(std::string_view address, HTFTPLogin& login);
// The argument of TYPE that a ";type=" parameter asks for.
std::optional<std::string> HTFTP_parseType(std::string_view path);

struct HTFTPReply {
    int code = 0;
    std::string text;  // its lines, joined by line feeds
};

// Nothing when the reply has no code or the data ends before the reply does. `endless` tells that the lines of a reply
// went on past LONGEST_LINE together, none of them too long.
std::optional<HTFTPReply> HTFTP_readReply(ByteSource& source, bool& endless);
inline std::optional<HTFTPReply> HTFTP_readReply(ByteSource& source) {
    bool endless = false;
    return HTFTP_readReply(source, endless);
}
// The text of a multi-line reply without its codes; empty for any other reply.
std::string HTFTP_welcomeMessage(std::string_view reply);

}  // namespace www
