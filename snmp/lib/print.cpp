#include "snmp/lib/print.h"

#include <cstdlib>

#include "platform/kernel/lookup.h"
#include "platform/kernel/system.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/mib_tree.h"
#include "snmp/lib/value_text.h"

namespace snmp {
namespace {

constexpr char SNMP_PRINT[] = "SNMP_PRINT";

constexpr const char* RESULT_NAMES[] = {
    "SNMP_RC_OK",
    "SNMP_RC_NOK",
    "SNMP_RC_NOT_FOUND",
    "SNMP_RC_DUPLICATE",
    "SNMP_RC_OUT_OF_MEMORY",
    "SNMP_RC_OUT_OF_BUFFER",
    "SNMP_RC_OUT_OF_VARBINDS",
    "SNMP_RC_EXCEEDED_LIMITS",
    "SNMP_RC_INVALID_TRAP_TYPE",
    "SNMP_RC_INVALID_OID",
    "SNMP_RC_INVALID_VALUE",
    "SNMP_RC_INVALID_VALUE_REP",
    "SNMP_RC_DECODE_ERROR",
    "SNMP_RC_ENCODE_ERROR",
    "SNMP_RC_NOT_AUTHENTICATED",
    "SNMP_RC_INVALID_RESET_TYPE",
    "SNMP_RC_NO_CONNECTION",
    "SNMP_RC_WRONG_SUBAGENT",
    "SNMP_RC_TIMEOUT",
    "SNMP_RC_INVALID_SUBAGENT_TYPE",
    "SNMP_RC_INVALID_SNMP_DOMAIN",
    "SNMP_RC_INVALID_PDU_TYPE",
    "SNMP_RC_NEED_RESPONSE",
    "SNMP_RC_NEED_OPEN_FIRST",
    "SNMP_RC_HIGH_PRIOR_REGISTERED",
    "SNMP_RC_VIEW_SELECT_NO_SUPPORT",
    "SNMP_RC_BULK_SELECT_NO_SUPPORT",
    "SNMP_RC_COMMUNITY_NO_SUPPORT",
    "SNMP_RC_CSET_SELECT_NO_SUPPORT",
    "SNMP_RC_INVALID_ASCII_NVT",
};

constexpr const char* ERROR_STATUS_NAMES[] = {
    "noError",
    "tooBig",
    "noSuchName",
    "badValue",
    "readOnly",
    "genErr",
    "noAccess",
    "wrongType",
    "wrongLength",
    "wrongEncoding",
    "wrongValue",
    "noCreation",
    "inconsistentValue",
    "resourceUnavailable",
    "commitFailed",
    "undoFailed",
    "authorizationError",
    "notWritable",
    "inconsistentName",
};

constexpr const char* GENERIC_TRAP_NAMES[] = {
    "coldStart", "warmStart", "linkDown", "linkUp", "authenticationFailure", "egpNeighborLoss", "enterpriseSpecific",
};

constexpr const char* UNIVERSAL_TYPE_NAMES[] = {
    "None/Unknowm", "BOOLEAN, non SNMP SMI type", "INTEGER", "BIT_STRING", "OCTET_STRING", "NULL", "OBJECT_IDENTIFIER",
};

constexpr const char* APPLICATION_TYPE_NAMES[] = {
    "IpAddress", "Counter32", "Gauge32", "TimeTicks", "Opaque", "NsapAddress", "Counter64", "UInteger32",
};

constexpr const char* CONTEXT_TYPE_NAMES[] = {"noSuchObject", "noSuchInstance", "endOfMibView"};

constexpr const char* TC_NAMES[] = {
    "None/Unknown", "DisplayString",  "PhysAddress",          "MacAddress",
    "TruthValue",   "TestAndIncr",    "AutonomousType",       "InstancePointer",
    "RowStatus",    "TimeStamp",      "TimeInterval",         "DateAndTime",
    "FddiTime",     "FddiResourceId", "FddiSMTStationIdType", "FddiMACLongAddressType",
    "Index",        "DLCI",
};

constexpr unsigned TAG_NUMBER = 0x1F;
constexpr unsigned UNIVERSAL_CLASS = 0x00;
constexpr unsigned APPLICATION_CLASS = 0x40;
constexpr unsigned CONTEXT_CLASS = 0x80;

constexpr std::size_t OCTETS_PER_DUMP_LINE = 16;

template <typename Index>
const char* nameAt(std::span<const char* const> names, Index index, const char* otherwise) {
    const char* const* name = kernel::entryAt(names, index);
    return name ? *name : otherwise;
}

// None for constructed and private tags.
const char* typeName(SmiType type) {
    const auto tag = static_cast<unsigned>(type);
    const unsigned number = tag & TAG_NUMBER;
    switch (tag & ~TAG_NUMBER) {
        case UNIVERSAL_CLASS: return nameAt(UNIVERSAL_TYPE_NAMES, number, "*** no SNMP SMI type ***");
        case APPLICATION_CLASS: return nameAt(APPLICATION_TYPE_NAMES, number, "*** no SNMP APPL type ***");
        case CONTEXT_CLASS: return nameAt(CONTEXT_TYPE_NAMES, number, "*** no SNMP CONTEXT type ***");
        default: return nullptr;
    }
}

void printTypeNames(const snmp_container& value) {
    const char* name = typeName(value.smi_type);
    if (!name) return;
    kernel::print("%s ", name);
    if (value.tc_type != TcType::None) {
        kernel::print("(%s) ", nameAt(TC_NAMES, value.tc_type, "*** No SNMP TC type  ***"));
    }
}

}  // namespace

// Neither a date nor a real machine name, so that every build prints the same.
const char version[] = "SNMPv1 BASE - 0.14i, Compiled  at  on builder";

const char* snmp_get_ptr_to_snmp_rc_text(int code) {
    return nameAt(RESULT_NAMES, std::llabs(code), "SNMP_RC_Unknown yet");
}

const char* snmp_get_ptr_to_error_text(ErrorStatus status) {
    return nameAt(ERROR_STATUS_NAMES, status, "*** Unknown error-status ***");
}

std::string snmp_ipaddr_to_string(IpAddress address) {
    return dottedText(address) + " ('" + hexText(address) + "'h)";
}

void snmp_print_request_in(const snmp_pdu* pdu) {
    if (!pdu) {
        kernel::print("No PDU data\n");
        return;
    }
    kernel::print("request:        %d\n", pdu->requestId);
    kernel::print("error-status:   %s (%d)\n", snmp_get_ptr_to_error_text(pdu->errorStatus), pdu->errorStatus);
    kernel::print("error-index:    %d\n", pdu->errorIndex);
    snmp_print_varBinds(pdu->varBinds);
}

void snmp_print_trap_in(const snmp_trap_pdu* trap) {
    if (!trap) {
        kernel::print("No TRAP PDU data\n");
        return;
    }
    printTrapFields(*trap, SNMP_PRINT);
    snmp_print_varBinds(trap->varBinds);
}

void printTrapFields(const snmp_trap_pdu& trap, const char* module) {
    const auto enterprise = snmp_oid_to_string(trap.enterprise);
    if (!enterprise) reportError(module, "Out of memory");
    kernel::print("enterprise oid: %s\n", enterprise.value_or("*** can't print ***"));
    kernel::print("agentAddess:    %s\n", snmp_ipaddr_to_string(trap.agentAddress));
    kernel::print("generic-trap:   %s ('%8.8x'h)\n",
                  nameAt(GENERIC_TRAP_NAMES, trap.genericTrap, "*** unknownTrapType ***"), trap.genericTrap);
    kernel::print("specific-trap:  %d ('%8.8x'h)\n", trap.specificTrap, trap.specificTrap);
    kernel::print("time-stamp:     %s\n", snmp_timeTicks_to_string(trap.timeStamp));
}

void snmp_print_value(const snmp_container* value) {
    if (!value) {
        kernel::print("No ptr to container\n");
    } else {
        printTypeNames(*value);
        if (const auto text = snmp_value_to_string_format(*value)) {
            kernel::print("%s\n", text->c_str());
        } else {
            kernel::print("***can't print***");
        }
    }
    kernel::flushOutput();
}

void snmp_print_varBinds(std::span<const snmp_varbind> bindings) {
    for (const snmp_varbind& binding : bindings) {
        kernel::print("varBind oid:    ");
        snmp_print_value(&binding.oid);
        if (const auto name = snmp_oid_to_name(binding.oid)) kernel::print("        name:   %s\n", name->c_str());
        kernel::print("        value:  ");
        snmp_print_value(&binding.value);
    }
    kernel::flushOutput();
}

void snmp_print_version() {
    kernel::print("%s\n", version);
}

void dump_bfr(kernel::ByteSpan octets, const char* label) {
    kernel::print("Dump of %u byte %s:\n  ", octets.size(), label);
    for (std::size_t i = 0; i < octets.size(); ++i) {
        kernel::print("%2.2x%s", octets[i], (i + 1) % OCTETS_PER_DUMP_LINE == 0 ? "\n  " : " ");
    }
    kernel::print("\n");
}

}  // namespace snmp
