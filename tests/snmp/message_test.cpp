#include "snmp/lib/message.h"

#include <gtest/gtest.h>

#include "snmp/lib/mib_tree.h"
#include "tests/snmp/fixtures.h"

namespace snmp {
namespace {

constexpr char SYS_DESCR[] = "1.3.6.1.2.1.1.1.0";

class Message : public testing::Test {
protected:
    void SetUp() override { snmp_init_mibtree(); }

    ResultCode decode(const Bytes& datagram) { return snmp_decode_message(decoded, datagram); }

    // Wraps a value that the encoder could not produce in a response for 1.3.
    ResultCode decodeValue(const std::string& hex) {
        Bytes octets = fromHex("06 01 2b " + hex);
        const auto wrap = [&](std::uint8_t tag, const std::string& before) {
            Bytes whole = fromHex("00 00 " + before);
            whole.insert(whole.end(), octets.begin(), octets.end());
            whole[0] = tag;
            whole[1] = whole.size() - 2;
            octets = whole;
        };
        wrap(0x30, "");
        wrap(0x30, "");
        wrap(0xA2, "02 01 01 02 01 00 02 01 00");
        wrap(0x30, "02 01 00 04 01 63");
        return decode(octets);
    }

    const snmp_container& value() const { return decoded.request.varBinds.at(0).value; }

    snmp_message decoded;
};

TEST_F(Message, GetRequestOctets) {
    EXPECT_EQ(hexText(encode(messageOf(PduType::GetRequest, "abcdef", {{oidOf(SYS_DESCR), {}}})), " "),
              "30 26 02 01 00 04 06 61 62 63 64 65 66 a0 19 02 01 01 02 01 00 02 01 00 "
              "30 0e 30 0c 06 08 2b 06 01 02 01 01 01 00 05 00");
}

TEST_F(Message, TrapWithEveryTypeSurvivesARoundTrip) {
    snmp_message trap = messageOf(PduType::Trap, "c");
    for (const SmiType type :
         {SmiType::Integer, SmiType::OctetString, SmiType::Null, SmiType::ObjectIdentifier, SmiType::IpAddress,
          SmiType::Counter, SmiType::Gauge, SmiType::TimeTicks, SmiType::Opaque, SmiType::EndOfMibView}) {
        trap.trap.varBinds.push_back({oidOf("1.3"), valueOf("1.39", type)});
    }
    trap.trap.agentAddress = {10, 1, 2, 3};
    trap.trap.genericTrap = 6;
    trap.trap.specificTrap = -7;
    trap.trap.timeStamp = ~0U;
    ASSERT_EQ(decode(encode(trap)), SNMP_RC_OK);
    EXPECT_EQ(encode(decoded), encode(trap));

    trap.version = 1;
    EXPECT_TRUE(encode(trap).empty());
}

TEST_F(Message, Limits) {
    const snmp_varbind binding{oidOf("1.3"), {}};
    EXPECT_EQ(decode(encode(messageOf(PduType::GetResponse, std::string(255, 'c'), {256, binding}))), SNMP_RC_OK);
    EXPECT_EQ(decode(encode(messageOf(PduType::GetResponse, std::string(256, 'c')))), SNMP_RC_OUT_OF_BUFFER);
    EXPECT_EQ(decode(encode(messageOf(PduType::GetResponse, "c", {257, binding}))), SNMP_RC_OUT_OF_VARBINDS);

    snmp_encoded_message encoded{Bytes(MAX_MESSAGE_SIZE), {}};
    const snmp_varbind huge{oidOf("1.3"), valueOf(std::string(MAX_MESSAGE_SIZE - 50, 'x'), SmiType::OctetString)};
    EXPECT_EQ(snmp_encode_message(encoded, messageOf(PduType::SetRequest, "c", {huge})), SNMP_RC_OUT_OF_BUFFER);
}

TEST_F(Message, NothingOfAnEarlierMessageShowsThrough) {
    const auto respond = [&](const char* oid, const snmp_container& sent) {
        EXPECT_EQ(decode(encode(messageOf(PduType::GetResponse, "c", {{oidOf(oid), sent}}))), SNMP_RC_OK);
        return value().tc_type;
    };
    EXPECT_EQ(respond(SYS_DESCR, valueOf("text", SmiType::OctetString)), TcType::DisplayString);
    EXPECT_EQ(respond("1.3.99", valueOf("text", SmiType::OctetString)), TcType::None);
    EXPECT_EQ(respond(SYS_DESCR, valueOf("\1", SmiType::Integer)), TcType::None);

    ASSERT_EQ(decodeValue("40 04 01 02 03 04"), SNMP_RC_OK);
    ASSERT_EQ(decodeValue("40 01 09"), SNMP_RC_OK);
    EXPECT_EQ(shown(value()), "9.0.0.0");

    ASSERT_EQ(decode(fromHex("30 11 02 01 00 04 01 63 a2 09 02 01 01 02 01 00 02 01 00")), SNMP_RC_OK);
    EXPECT_TRUE(decoded.request.varBinds.empty()) << "a PDU may end without a list";
}

TEST_F(Message, BadValuesFailTheMessage) {
    for (const char* hex : {"46 01 01", "40 05 01 02 03 04 05", "05 01 00", "80 01 00", "04 02 00", ""}) {
        EXPECT_EQ(decodeValue(hex), SNMP_RC_DECODE_ERROR) << hex;
    }
}

}  // namespace
}  // namespace snmp
