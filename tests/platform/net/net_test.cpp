#include <gmock/gmock.h>

#include "platform/net/resolver.h"
#include "platform/net/socket.h"
#include "tests/support/hex.h"
#include "tests/support/scripted_server.h"

namespace net {
namespace {

using namespace std::chrono_literals;

TEST(Socket, ARefusalIsNotTakenForAConnection) {
    auto status = Socket::tcp()->connect({LOOPBACK, support::closedPort()}, 10s);
    EXPECT_EQ(static_cast<int>(status.error()), 10061);
}

TEST(Socket, ConversesAndSurvivesAPeerThatLeaves) {
    support::ScriptedServer server([](support::Connection& client) { client.send(client.readLine() + "!"); });
    Socket socket = *Socket::tcp();
    ASSERT_TRUE(socket.connect(server.endpoint(), 10s));
    EXPECT_FALSE(*socket.wait(Readiness::Readable, 5ms));
    EXPECT_TRUE(socket.sendAll("hi\r\n"));
    std::array<char, 8> reply{};
    EXPECT_EQ(*socket.receive(reply), 3u);
    EXPECT_STREQ(reply.data(), "hi!");
    while (socket.sendAll("more")) {
    }
    EXPECT_TRUE(socket.send("more").failedWith(Error::BrokenPipe));
}

TEST(Socket, SelectNamesTheReadyOnesAndEndsOnAStopRequest) {
    Socket quiet = *Socket::udp(), busy = *Socket::udp();
    busy.bind({LOOPBACK, 0});
    quiet.sendTo(kernel::asBytes("x"), *busy.localEndpoint());
    const Socket* both[] = {&quiet, &busy};
    EXPECT_THAT(*select(both, Readiness::Readable, 10s), testing::ElementsAre(1));
    kernel::Thread waiter([&](const std::stop_token& stop) {
        EXPECT_TRUE(quiet.wait(Readiness::Readable, kernel::FOREVER, stop).failedWith(Error::Interrupted));
    });
}

TEST(Socket, SaysWhenADatagramWasCut) {
    Socket sender = *Socket::udp(), receiver = *Socket::udp();
    receiver.bind({LOOPBACK, 0});
    for (const size_t size : {600u, 512u}) {
        sender.sendTo(kernel::Bytes(size, 7), *receiver.localEndpoint());
        const Datagram datagram = *receiver.receiveFrom(512);
        EXPECT_EQ(datagram.data.size(), 512u);
        EXPECT_EQ(datagram.size, size);
        EXPECT_EQ(datagram.wasCut(), size > 512) << size;
    }
}

// Knows only the name "beta.test".
void serveNames(Socket& socket, const std::stop_token& stop) {
    while (socket.wait(Readiness::Readable, kernel::FOREVER, stop)) {
        auto [message, client, size] = *socket.receiveFrom(512);
        bool isKnown = kernel::asText(message).find("beta") != std::string_view::npos;
        message.resize(kernel::asText(message).find('\0', 12) + 5);
        auto header = support::fromHex(isKnown ? "8180 0001 0001 0000 0000" : "8183 0001 0000 0000 0000");
        std::ranges::copy(header, message.begin() + 2);
        if (isKnown) kernel::append(message, support::fromHex("C00C 0001 0001 0000003C 0004 7F000007"));
        socket.sendTo(message, client);
    }
}

TEST(Resolver, AsksTheGivenNameServer) {
    Socket socket = *Socket::udp();
    socket.bind({LOOPBACK, 0});
    kernel::Thread server([&](const std::stop_token& stop) { serveNames(socket, stop); });
    setNameServer(*socket.localEndpoint());
    auto entry = lookUpHost("beta.test");
    EXPECT_EQ(entry->name, "beta.test");
    EXPECT_EQ(entry->addresses.at(0).text(), "127.0.0.7");
    EXPECT_TRUE(lookUpHost("gamma.test").failedWith(LookupError::HostNotFound));
    setNameServer(std::nullopt);
}

TEST(Resolver, KnowsLocalNamesAndDottedForms) {
    EXPECT_EQ(lookUpHost("localhost")->addresses.at(0), LOOPBACK);
    EXPECT_EQ(lookUpService("snmp", "udp"), 161);
    EXPECT_EQ(Address::parse("127.1"), LOOPBACK);
    for (auto text : {"", "1.2.3.256", "1.2.3.4 x", "3com"}) EXPECT_FALSE(Address::parse(text)) << text;
}

}  // namespace
}  // namespace net
