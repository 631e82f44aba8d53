// The texts of the SNMP vocabulary, and the routines that print PDUs, bindings and values on standard output.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "snmp/lib/message.h"

namespace snmp {

extern const char version[];

// The sign of the code does not matter.
const char* snmp_get_ptr_to_snmp_rc_text(int code);
const char* snmp_get_ptr_to_error_text(ErrorStatus status);

// "10.1.2.3 ('0a010203'h)"
std::string snmp_ipaddr_to_string(IpAddress address);

// Given nothing, these three print a line that says so.
void snmp_print_request_in(const snmp_pdu* pdu);
void snmp_print_trap_in(const snmp_trap_pdu* trap);
void snmp_print_value(const snmp_container* value);

void snmp_print_varBinds(std::span<const snmp_varbind> bindings);
void snmp_print_version();
void dump_bfr(kernel::ByteSpan octets, const char* label);

// The lines from the enterprise to the time-stamp. Trouble is reported in the name of the given module.
void printTrapFields(const snmp_trap_pdu& trap, const char* module);

}  // namespace snmp
