#include "snmp/lib/container.h"

#include <gtest/gtest.h>

#include "snmp/lib/print.h"
#include "tests/snmp/fixtures.h"

namespace snmp {
namespace {

using namespace std::string_view_literals;

TEST(Container, DottedTexts) {
    const std::pair<const char*, std::size_t> cases[] = {{"1.3.6.1.2.1.1.1.0", 9},
                                                         {"", 1},
                                                         {".1.3.6", 3},
                                                         {"2.100", 2},
                                                         {"1.3.4294967295", 3},
                                                         {"1.3.4294967296", 0},
                                                         {"1.3..6", 0},
                                                         {"1.3.x", 0},
                                                         {"1.3.", 0},
                                                         {"..1", 0},
                                                         {"1.-3", 0},
                                                         {"3.1", 0},
                                                         {"1.40", 0}};
    for (const auto& [text, count] : cases) EXPECT_EQ(snmp_validate_and_count(text, FirstArcRule::On), count) << text;
    EXPECT_EQ(snmp_validate_and_count("3.1", FirstArcRule::Off), 2U);
}

TEST(Container, Comparison) {
    EXPECT_EQ(snmp_compare_oid_subids(oidOf("1.3.6.1"), oidOf("1.3.6"), 3), 0);
    EXPECT_EQ(snmp_compare_oid_subids(oidOf("1.3.6.1"), oidOf("1.3.6")), 1);
    EXPECT_EQ(snmp_compare_oid_subids(oidOf("1.3"), oidOf("1.3.6"), 3), -1);
    EXPECT_EQ(snmp_compare_oid_subids(oidOf("1.3.4294967295"), oidOf("1.3.6.1")), 1);
    EXPECT_EQ(snmp_compare_oid_subids(oidOf("1.3"), snmp_container{}), SNMP_RC_INVALID_OID);
}

TEST(Container, ARefusedValueLeavesTheOldOne) {
    snmp_container value = oidOf("1.3.6");
    EXPECT_FALSE(snmp_replace_container_value(value, kernel::asBytes("abc"), SmiType::Integer, TcType::None));
    EXPECT_FALSE(snmp_replace_container_value(value, kernel::asBytes("abcd"), SmiType{0x46}, TcType::None));
    EXPECT_FALSE(snmp_expand_oid_container(value, "1.x"));
    EXPECT_TRUE(snmp_expand_oid_container(value, "99.1"));
    EXPECT_EQ(shown(value), "1.3.6.99.1");
}

TEST(ValueText, ByTypeAndConvention) {
    const std::pair<snmp_container, const char*> cases[] = {
        {valueOf("\xff\xff", SmiType::Integer), "-1"},
        {valueOf("\xff\xff", SmiType::Gauge), "65535"},
        {valueOf("\x0a\x01\x02\xfe", SmiType::IpAddress), "10.1.2.254"},
        {valueOf("abc\r\n", SmiType::OctetString, TcType::DisplayString), "abc\r\n"},
        {valueOf("a\0b"sv, SmiType::OctetString, TcType::DisplayString), "a"},
        {valueOf("a\r", SmiType::OctetString, TcType::DisplayString), "'610d'h"},
        {valueOf("\x7f", SmiType::OctetString, TcType::DisplayString), "'7f'h"},
        {valueOf("\0\x04\xac"sv, SmiType::OctetString, TcType::PhysAddress), "00:04:ac"},
        {valueOf("", SmiType::Opaque), "''h"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(shown(value), text);
}

TEST(ValueText, Durations) {
    EXPECT_EQ(snmp_timeTicks_to_string(0), "0 - 0.0 seconds");
    EXPECT_EQ(snmp_timeTicks_to_string(6050), "6050 - 1 minutes, 0.50 seconds");
    EXPECT_EQ(snmp_timeTicks_to_string(8640105), "8640105 - 1 days, 0 hours, 0 minutes, 1.05 seconds");
    EXPECT_EQ(snmp_timeTicks_to_string(~0U), "4294967295 - 497 days, 2 hours, 27 minutes, 52.95 seconds");
}

TEST(Print, NumbersOutsideTheTables) {
    EXPECT_STREQ(snmp_get_ptr_to_snmp_rc_text(12), "SNMP_RC_DECODE_ERROR");
    EXPECT_STREQ(snmp_get_ptr_to_snmp_rc_text(INT32_MIN), "SNMP_RC_Unknown yet");
    EXPECT_STREQ(snmp_get_ptr_to_error_text(ErrorStatus{18}), "inconsistentName");
    EXPECT_STREQ(snmp_get_ptr_to_error_text(ErrorStatus{-1}), "*** Unknown error-status ***");
}

TEST(Print, TrapAndDump) {
    snmp_trap_pdu trap;
    trap.enterprise = oidOf("1.3.6");
    trap.agentAddress = {10, 1, 2, 3};
    trap.genericTrap = -1;
    trap.varBinds = {{oidOf("0.1"), valueOf("hi", SmiType::OctetString, TcType::DisplayString)}};
    testing::internal::CaptureStdout();
    snmp_print_trap_in(&trap);
    dump_bfr(Bytes(17, 0xAB), "packet");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "enterprise oid: 1.3.6\n"
              "agentAddess:    10.1.2.3 ('0a010203'h)\n"
              "generic-trap:   *** unknownTrapType *** ('ffffffff'h)\n"
              "specific-trap:  0 ('00000000'h)\n"
              "time-stamp:     0 - 0.0 seconds\n"
              "varBind oid:    OBJECT_IDENTIFIER 0.1\n"
              "        name:   0.1\n"
              "        value:  OCTET_STRING (DisplayString) hi\n"
              "Dump of 17 byte packet:\n  ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab\n  ab \n");
}

}  // namespace
}  // namespace snmp
