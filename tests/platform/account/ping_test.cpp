#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <stop_token>

#include "platform/account/account.h"
#include "platform/kernel/handle.h"

namespace account {
namespace {

// An echo needs a datagram ICMP socket, which the host may keep from this user, or the right to open a raw one.
bool mayPing() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        if (kernel::Handle(::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP))) return true;
    }
    return false;
}

TEST(Ping, TellsWhichAddressAnswered) {
    if (!mayPing() && !std::getenv("CI")) GTEST_SKIP() << "this user may open no ICMP socket";
    const std::pair<std::string_view, std::string_view> addresses[] = {
        {"127.0.0.1", ""}, {"", "127.0.0.1"}, {"x.y", "127.0.0.1"}};
    const int answered[] = {1, 2, 2};
    for (size_t i = 0; i < std::size(addresses); ++i) {
        int count = 0;
        EXPECT_EQ(PingAddresses(addresses[i].first, addresses[i].second, count, {}), answered[i]) << i;
        EXPECT_EQ(count, 1) << i;
    }

    int count = 0;
    EXPECT_EQ(PingAddresses("", "not an address", count, {}), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace account
