// Prints the values of Grivolt's groups as labelled lists or as table rows.
#pragma once

#include <set>
#include <span>

#include "snmp/grp/groups.h"

namespace snmp::grivolt {

class Display {
public:
    // The values go with the group's fields in order. A group's headings are printed only the first time.
    void show(const GroupName& name, std::span<const snmp_container> values);

private:
    std::set<const Group*> headed_;
};

}  // namespace snmp::grivolt
