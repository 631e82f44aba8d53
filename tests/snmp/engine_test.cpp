#include "snmp/lib/engine.h"

#include <gtest/gtest.h>

#include "tests/snmp/fixtures.h"

namespace snmp {
namespace {

constexpr snmp_address AGENT{.host = {10, 0, 0, 7}, .port = 161};
constexpr snmp_address STRANGER{.host = {10, 0, 1, 7}, .port = 161};
constexpr Manager AGENTS{{255, 255, 255, 0}, {10, 0, 0, 0}};

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(engine.snmp_init_snmpbase(), SNMP_RC_OK);
        Authorization& access = engine.authorization();
        access.snmp_add_community({.name = "ours", .managers = {AGENTS}});
        access.snmp_add_acl_entry({.privileges = pduBit(PduType::GetResponse), .name = "ours"});
        access.snmp_add_acl_entry({.privileges = pduBit(PduType::Trap), .name = "any_community"});
        access.snmp_add_community({.name = "any_community", .managers = {AGENTS}});
    }

    ResultCode receive(const snmp_address& source, const snmp_message& message) {
        return engine.snmp_process_message(source, encode(message));
    }

    static Bytes refusal(ErrorStatus status) {
        snmp_message answer = messageOf(PduType::GetResponse, "ours");
        answer.request.errorStatus = status;
        return encode(answer);
    }

    RecordingApplication application;
    Engine engine{application};
};

TEST_F(EngineTest, OnlyGrantedPdusOfKnownHostsAreDelivered) {
    EXPECT_EQ(receive(AGENT, messageOf(PduType::GetResponse, "ours")), SNMP_RC_OK);
    EXPECT_EQ(receive(AGENT, messageOf(PduType::Trap, "other")), SNMP_RC_OK);
    EXPECT_EQ(receive(AGENT, messageOf(PduType::Trap, "ours")), SNMP_RC_NOK);
    EXPECT_EQ(receive(AGENT, messageOf(PduType::GetResponse, "other")), SNMP_RC_NOK);
    EXPECT_EQ(receive(STRANGER, messageOf(PduType::GetResponse, "ours")), SNMP_RC_NOT_AUTHENTICATED);
    EXPECT_EQ(receive(STRANGER, messageOf(PduType::GetRequest, "ours")), SNMP_RC_NOT_AUTHENTICATED);

    snmp_message later = messageOf(PduType::GetResponse, "ours");
    later.version = 1;
    EXPECT_EQ(receive(AGENT, later), SNMP_RC_NOK);
    EXPECT_EQ(application.delivered, "response;trap other;");
    EXPECT_TRUE(application.sent.empty());
}

TEST_F(EngineTest, ARequestIsRefusedWithNoSuchName) {
    EXPECT_EQ(receive(AGENT, messageOf(PduType::SetRequest, "ours", {{oidOf("1.3"), {}}})), SNMP_RC_NOK);
    EXPECT_EQ(application.sent, std::vector<Bytes>{refusal(ErrorStatus::NoSuchName)});
}

TEST_F(EngineTest, TooBigAnswersOnlyAnAuthenticRequest) {
    snmp_message request = messageOf(PduType::GetRequest, "ours", {300, {oidOf("1.3"), {}}});
    EXPECT_EQ(receive(AGENT, request), SNMP_RC_OK);
    EXPECT_EQ(receive(STRANGER, request), SNMP_RC_OUT_OF_VARBINDS);
    request.version = 1;
    EXPECT_EQ(receive(AGENT, request), SNMP_RC_OUT_OF_VARBINDS);
    EXPECT_EQ(application.sent, std::vector<Bytes>{refusal(ErrorStatus::TooBig)});

    request.version = SNMP_VERSION_1;
    application.sendResult = SNMP_RC_NOK;
    EXPECT_EQ(receive(AGENT, request), SNMP_RC_OUT_OF_VARBINDS);
}

TEST_F(EngineTest, BadRegistrationsChangeNothing) {
    Authorization& access = engine.authorization();
    EXPECT_EQ(access.snmp_add_community({.name = "ours", .managers = {EVERY_HOST}}), SNMP_RC_DUPLICATE);
    EXPECT_EQ(access.snmp_add_community({.domain = Domain::None, .name = "x", .managers = {AGENTS}}), SNMP_RC_NOK);
    EXPECT_EQ(access.snmp_add_acl_entry({.name = "ours"}), SNMP_RC_DUPLICATE);
    EXPECT_EQ(access.snmp_add_acl_entry({.acl_type = AclType::None, .name = "x"}), SNMP_RC_NOK);
    EXPECT_EQ(access.community_count(), 2U);
    EXPECT_EQ(access.snmp_auth_msg_v1(STRANGER, "ours"), SNMP_RC_NOT_AUTHENTICATED);
}

TEST_F(EngineTest, RequestsTakeTheDefaultCommunityAndNoTraps) {
    snmp_pdu pdu;
    pdu.requestId = 1;
    pdu.type = PduType::GetRequest;
    EXPECT_EQ(engine.snmp_generate_request(AGENT, std::nullopt, pdu), SNMP_RC_OK);
    pdu.type = PduType::Trap;
    EXPECT_EQ(engine.snmp_generate_request(AGENT, "ours", pdu), SNMP_RC_INVALID_PDU_TYPE);
    EXPECT_EQ(application.sent, std::vector<Bytes>{encode(messageOf(PduType::GetRequest, defaultCommunity()))});
}

}  // namespace
}  // namespace snmp
