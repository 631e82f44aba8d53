// The usage texts of the query tool.
#pragma once

#include "snmp/common/options.h"

namespace snmp::query {

inline constexpr char SNMP[] = "SNMP";

void printShortUsage(const Options& options);
void printExtendedUsage(const Options& options);

}  // namespace snmp::query
