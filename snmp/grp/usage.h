// Grivolt's usage texts.
#pragma once

#include "snmp/common/options.h"

namespace snmp::grivolt {

inline constexpr char GRIVOLT[] = "GRIVOLT";

void printShortUsage(const Options& options);
void printExtendedUsage(const Options& options);

}  // namespace snmp::grivolt
