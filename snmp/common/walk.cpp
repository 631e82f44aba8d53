#include "snmp/common/walk.h"

#include "platform/kernel/system.h"
#include "snmp/lib/value_text.h"

namespace snmp {

Walk::Step Walk::judge(const snmp_pdu& response) const {
    if (response.varBinds.empty()) return Step::UnexpectedStatus;
    const snmp_container& received = response.varBinds.front().oid;
    if (snmp_compare_oid_subids(received, prefix_, prefix_.size_in_use()) != 0) return Step::LeftPrefix;
    if (response.errorStatus == ErrorStatus::NoSuchName) return Step::EndOfMib;
    if (response.errorStatus != ErrorStatus::NoError) return Step::UnexpectedStatus;
    return snmp_compare_oid_subids(received, last_) > 0 ? Step::Row : Step::NotAscending;
}

bool Walk::advance(const snmp_pdu& response) {
    switch (judge(response)) {
        case Step::Row:
            if (saveLast(response.varBinds.front().oid)) return true;
            kernel::print("Quit, can't save oid\n");
            return false;
        case Step::NotAscending:
            kernel::print("Quit, GETNEXT: OID Received (%s) <= OID requested (%s)\n",
                          snmp_oid_to_string(response.varBinds.front().oid).value_or(""),
                          snmp_oid_to_string(last_).value_or(""));
            return false;
        default: kernel::print("Quit, unexpected error_status\n"); return false;
    }
}

}  // namespace snmp
