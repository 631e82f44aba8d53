#include "snmp/grp/display.h"

#include <algorithm>

#include "platform/kernel/system.h"

namespace snmp::grivolt {
namespace {

constexpr int ADDRESS_WIDTH = 16;

void printHeadings(const Group& group) {
    kernel::print("%s", group.heading);
    if (group.layout != Layout::Rows) return;
    for (const Field& field : group.fields) kernel::print("%s", field.label);
    kernel::print("\n");
}

void printField(const Group& group, const Field& field, const snmp_container& value) {
    const std::string text = snmp_value_to_string_format(value, field.format).value_or("");
    if (group.layout == Layout::LabelledList) {
        kernel::print("%*s%s%s\n", group.labelWidth, field.label, group.separator, text);
    } else {
        const int width = text.size() > group.narrowLength ? ADDRESS_WIDTH : field.width;
        kernel::print("%*s%*s%s", field.indent, "", width, text, group.separator);
    }
}

}  // namespace

void Display::show(const GroupName& name, std::span<const snmp_container> values) {
    const Group& group = *name.group;
    if (headed_.insert(&group).second) printHeadings(group);
    const std::size_t count = std::min(values.size(), group.fields.size() - name.hiddenFields);
    for (std::size_t i = 0; i < count; ++i) printField(group, group.fields[i], values[i]);
    if (group.layout == Layout::Rows) kernel::print("\n");
}

}  // namespace snmp::grivolt
