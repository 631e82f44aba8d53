// Where a walk over a subtree stands, and what each response means for it.
#pragma once

#include <cstdint>
#include <span>

#include "snmp/lib/message.h"

namespace snmp {

class Walk {
public:
    enum class Step { Row, LeftPrefix, EndOfMib, UnexpectedStatus, NotAscending };

    // A walk starts with its prefix saved as both.
    [[nodiscard]] bool savePrefix(const snmp_container& oid) { return snmp_copy_container_value(prefix_, oid); }
    [[nodiscard]] bool saveLast(const snmp_container& oid) { return snmp_copy_container_value(last_, oid); }

    // Goes by the first binding.
    Step judge(const snmp_pdu& response) const;

    // Moves on to the response's row. When that cannot be, it says why on standard output and gives false.
    [[nodiscard]] bool advance(const snmp_pdu& response);

    const snmp_container& prefix() const { return prefix_; }

    // The sub-identifiers of the latest row below the prefix.
    std::span<const std::uint32_t> index() const { return std::span(last_.subids).subspan(prefix_.subids.size()); }

    const snmp_container& last() const { return last_; }

private:
    snmp_container prefix_;
    snmp_container last_;
};

}  // namespace snmp
