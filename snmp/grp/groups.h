// The MIB groups that Grivolt knows: which variables each asks for, and how they are laid out.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "snmp/lib/value_text.h"

namespace snmp::grivolt {

// Scalars are fetched with one GetRequest, a table with a GetNextRequest for each row.
enum class Kind { Scalars, Table };

enum class Layout { LabelledList, Rows };

struct Field {
    std::string_view variable;
    const char* label = "";  // Beside the value in a list; in rows, the next piece of the column headings.
    int width = 0;           // The least width of a cell.
    ValueFormat format = ValueFormat::Normal;
    int indent = 0;
};

constexpr std::size_t UNLIMITED = std::numeric_limits<std::size_t>::max();

struct Group {
    const char* heading;
    Kind kind;
    Layout layout;
    std::span<const Field> fields;
    const char* separator;                 // After a label, or after a cell.
    int labelWidth = 0;                    // Lists only.
    std::size_t narrowLength = UNLIMITED;  // Rows only: a longer text gets a cell as wide as an address.
};

struct GroupName {
    const char* name;
    const Group* group;
    std::size_t hiddenFields = 0;  // This many at the end are fetched but not shown.
};

// In the order in which the groups are run.
std::span<const GroupName> groupNames();

}  // namespace snmp::grivolt
