#include <filesystem>
#include <thread>

#include "access/core/anchor.h"
#include "access/core/front_end.h"
#include "access/protocol/http.h"
#include "access/protocol/load.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "platform/net/socket.h"
#include "tests/fuzz/access/page_front_end.h"

namespace {

// The reply comes over a loopback connection of the target's own, as a server's would.
struct Loopback {
    Loopback() {
        // Plain text and pictures keep a copy in a temporary file, which each run removes.
        if (!kernel::getEnvironment("TMP"))
            kernel::setEnvironment("TMP", std::filesystem::temp_directory_path().string());
        if (auto socket = net::Socket::tcp()) listener = std::move(*socket);
        if (listener && listener.bind({net::LOOPBACK, 0}) && listener.listen()) {
            if (auto local = listener.localEndpoint()) endpoint = *local;
        }
    }

    net::Socket listener;
    net::Endpoint endpoint{};
};

// Every question is cancelled and no redirection is followed, so the reply leads to no further connection.
constexpr std::string_view ADDRESS = "http://127.0.0.1/page.html";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    static NullPageFrontEnd pages;
    static Loopback loopback;
    std::string_view reply = kernel::asText({data, size});
    // A cancelled question halts its load, as the user's Stop does; the front end clears that before the next one.
    userHalt = false;

    auto client = net::Socket::tcp();
    if (!client || !client->connect(loopback.endpoint)) return 0;
    auto server = loopback.listener.accept();
    if (!server) return 0;
    std::jthread answer([&] {
        [[maybe_unused]] auto sent = server->sendAll(reply);
        server->close();
    });

    HTRequest request;
    HTBindAnchor(HTAnchor_findAddress(ADDRESS), request);
    request.physical = ADDRESS;
    request.outputFormat = WWW_PRESENT;
    request.redirections = MOST_REDIRECTIONS;
    HTTP_readReply(request, *client);
    // What the reader left unread ends the answer.
    client->close();
    answer.join();
    if (!request.localFile.empty()) kernel::removeFile(request.localFile);
    return 0;
}
