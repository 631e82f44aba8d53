#include "access/protocol/ftp.h"
#include "platform/kernel/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    TextSource source(input);
    while (auto reply = HTFTP_readReply(source)) HTFTP_welcomeMessage(reply->text);
    HTFTP_welcomeMessage(input);
    HTFTP_parseType(input);
    HTFTPLogin login;
    HTFTP_parseLogin("ftp://" + std::string(input) + "/", login);
    return 0;
}
