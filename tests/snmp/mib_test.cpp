#include <gtest/gtest.h>

#include "platform/kernel/sync.h"
#include "platform/kernel/system.h"
#include "snmp/lib/mib_tree.h"
#include "snmp/lib/print.h"
#include "snmp/lib/varbind_builder.h"
#include "tests/snmp/fixtures.h"
#include "tests/support/scratch_drive.h"

namespace snmp {
namespace {

constexpr char DESCRIPTIONS[] =
    "short 1.3.6.1.4.1.98.\r\n"
    "myVar 1.3.6.1.4.1.97. gauge\r\n"
    "myVar 1.3.6.1.4.1.99.1. Counter\r\n"
    "exact .1.3.6.1.4.1.99.20 display\r\n"
    "below 1.3.6.1.3.5. ticks\r\n"
    "odd 1.3.6.1.4.1.99.3. bits\r\n"
    "\x1Aghost 1.3.6.1.4.1.99.4. number";

class Mib : public testing::Test {
protected:
    void SetUp() override { snmp_init_mibtree(); }

    static void writeDescriptions() { support::putFile("C:\\TCPIP\\ETC\\MIB2.TBL", DESCRIPTIONS); }

    // The binding as "OID = type value", or the builder's complaint.
    std::string build(const char* variable, const std::optional<std::string>& value, SmiType type) {
        snmp_varbind binding;
        testing::internal::CaptureStdout();
        if (VarBindBuilder(application, table).snmp_fill_varBind(binding, variable, value, type) == SNMP_RC_OK) {
            kernel::print("%s = ", shown(binding.oid));
            snmp_print_value(&binding.value);
        }
        return testing::internal::GetCapturedStdout();
    }

    RecordingApplication application;
    MibTable table{application};
};

std::size_t countNodes(const mib_tree_node* node) {
    return node ? 1 + countNodes(node->firstChild) + countNodes(node->nextSibling) : 0;
}

TEST_F(Mib, TreeNamesOids) {
    EXPECT_EQ(countNodes(mib_tree), 488U);
    const std::pair<const char*, const char*> cases[] = {
        {"1.3.6.1.2.1.2.2.1.2.3", "ifDescr.3"},
        {"1.3.6.1.2.1.1", "system"},
        {"1.3.6.1.2.1.99.5", "mib-2.99.5"},
        {"1.3.6.1.4.1.32473.4.12.7.1.3.5", "saDescription.5"},
        {"1", "iso"},
        {"0.0", "0.0"},
    };
    for (const auto& [dotted, name] : cases) EXPECT_EQ(snmp_oid_to_name(oidOf(dotted)), name);
    EXPECT_EQ(shown(snmp_name_to_oid_container("null", NameMatch::Exact).value()), "0.0");
    EXPECT_FALSE(snmp_name_to_oid_container("sysdescr", NameMatch::Exact));
}

TEST_F(Mib, OnlyLeavesHaveValueInformation) {
    snmp_container value;
    EXPECT_EQ(snmp_get_value_info_for_oid(oidOf("1.3.6.1.2.1.2.2"), value), SNMP_RC_NOT_FOUND);
    EXPECT_EQ(snmp_get_value_info_for_oid(oidOf("1.3.6.1.3.1"), value), SNMP_RC_NOK);
    EXPECT_EQ(snmp_get_value_info_for_oid(oidOf("1.3.6.1.2.1.2.2.1.6.1"), value), SNMP_RC_OK);
    EXPECT_EQ(value.tc_type, TcType::PhysAddress);
    EXPECT_EQ(value.access, Access::ReadOnly);
}

TEST_F(Mib, FileIsTriedUntilItOpensAndMatchesWholeArcs) {
    EXPECT_FALSE(table.lookup_SNMP_name("myVar"));
    EXPECT_FALSE(table.lookup_SNMP_name("myVar"));
    writeDescriptions();
    kernel::sleep(MibTable::RETRY_INTERVAL * 2);
    EXPECT_EQ(table.lookup_SNMP_name("MYVAR"), "1.3.6.1.4.1.99.1.");
    EXPECT_FALSE(table.lookup_SNMP_name("short"));
    EXPECT_FALSE(table.lookup_SNMP_name("\x1Aghost"));

    EXPECT_EQ(table.lookup_SNMP_objectid("1.3.6.1.4.1.99.1.4.0"), "myVar.4.0");
    EXPECT_EQ(table.lookup_SNMP_objectid("1.3.6.1.4.1.99.20"), "exact.20");
    EXPECT_FALSE(table.lookup_SNMP_objectid("1.3.6.1.4.1.99.10.0"));
    EXPECT_EQ(table.get_MIB_variable_tctype("1.3.6.1.4.1.99.20.0"), TcType::DisplayString);
    EXPECT_EQ(table.get_MIB_variable_smitype("1.3.6.1.4.1.99.200.0"), SmiType::None);
}

TEST_F(Mib, BindingsFromTypedTexts) {
    writeDescriptions();
    constexpr char INVALID[] = "not a valid variable.instance\n";
    const struct {
        const char* variable;
        std::optional<std::string> value;
        const char* expected;
        SmiType type = SmiType::None;
    } cases[] = {
        {"SYSDESCR.0", {}, "1.3.6.1.2.1.1.1.0 = NULL \n"},
        {".1.3.6.1.2.1.1.", {}, "1.3.6.1.2.1.1 = NULL \n"},
        {"sysContact..0", {}, INVALID},
        {"sysContact.0x", {}, INVALID},
        {"-1", {}, INVALID},
        {"3.1", {}, "Error while making OID container from 3.1 \n"},
        {"nosuch.0", {}, "variable nosuch not found in any mib file\n"},
        {"1.3.6.1.2.1.1.5.0", "me", "1.3.6.1.2.1.1.5.0 = OCTET_STRING (DisplayString) me\n"},
        {"sysName.0", "7", "1.3.6.1.2.1.1.5.0 = Gauge32 7\n", SmiType::Gauge},
        {"myVar.2", "4294967295", "1.3.6.1.4.1.99.1.2 = Counter32 4294967295\n"},
        {"myVar.2", "4294967296", "4294967296 value out of range\n"},
        {"ifAdminStatus.1", "2147483648", "2147483648 value out of range\n"},
        {"ifAdminStatus.1", "-1", "-1 value is not numeric\n"},
        {"1.3.6.1.3.5.0", "1", "1.3.6.1.3.5.0 = TimeTicks 1 - 0.01 seconds\n"},
        {"1.3.7", "1", "Object 1.3.7 not found in any MIB\nYou must enter a valid variable type for SET operation.\n"},
        {"odd.0", "1", "Unrecognized SMI type\n"},
        {"system", "1", ""},
        {"sysObjectID.0", ".1.3.6", "1.3.6.1.2.1.1.2.0 = OBJECT_IDENTIFIER 1.3.6\n"},
        {"sysObjectID.0", "1..3", "1..3 not a valid value oid"},
        {"sysObjectID.0", "3.1", "error while making value container\n"},
        {"1.3", "gateway", "1.3 = IpAddress 10.1.2.3\n", SmiType::IpAddress},
        {"1.3", "0.0.0.0", "1.3 = IpAddress 0.0.0.0\n", SmiType::IpAddress},
        {"1.3", "nowhere", "nowhere invalid ip address", SmiType::IpAddress},
    };
    for (const auto& c : cases) EXPECT_EQ(build(c.variable, c.value, c.type), c.expected) << c.variable;
}

}  // namespace
}  // namespace snmp
