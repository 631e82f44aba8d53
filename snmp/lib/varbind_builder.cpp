#include "snmp/lib/varbind_builder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <new>

#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/mib_tree.h"

namespace snmp {
namespace {

constexpr char SNMPMGR[] = "SNMPMGR";

std::string_view withoutLeadingDot(std::string_view text) {
    if (text.starts_with('.')) text.remove_prefix(1);
    return text;
}

// The text without a final dot, if it is made of digits and single dots between them.
std::optional<std::string> cleanDotted(std::string_view text) {
    const bool valid =
        text.find_first_not_of("0123456789.") == text.npos && text.find("..") == text.npos && !text.starts_with('.');
    if (!valid) return std::nullopt;
    if (text.ends_with('.')) text.remove_suffix(1);
    return std::string(text);
}

std::nullopt_t invalidVariable() {
    kernel::print("not a valid variable.instance\n");
    return std::nullopt;
}

std::optional<snmp_container> makeOid(const std::string& dotted) {
    auto oid = snmp_create_oid_container(dotted);
    if (!oid) kernel::print("Error while making OID container from %s \n", dotted);
    return oid;
}

std::optional<Syntax> syntaxFromTree(const snmp_container& oid) {
    snmp_container info;
    if (snmp_get_value_info_for_oid(oid, info) != SNMP_RC_OK) return std::nullopt;
    return Syntax{info.smi_type, info.tc_type};
}

std::optional<snmp_container> makeContainer(kernel::ByteSpan data, Syntax syntax) {
    auto value = snmp_create_value_container(data, syntax.smi_type, syntax.tc_type);
    if (!value) kernel::print("error while making value container\n");
    return value;
}

template <typename Number>
std::optional<snmp_container> makeNumber(const std::string& text, Syntax syntax) {
    if (text.empty() || !std::ranges::all_of(text, kernel::isDigit)) {
        kernel::print("%s value is not numeric\n", text);
        return std::nullopt;
    }
    Number number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc{}) {
        kernel::print("%s value out of range\n", text);
        return std::nullopt;
    }
    return makeContainer(std::bit_cast<std::array<std::uint8_t, sizeof number>>(number), syntax);
}

std::optional<snmp_container> makeOidValue(const std::string& text, Syntax syntax) {
    const auto dotted = cleanDotted(withoutLeadingDot(text));
    if (dotted) return makeContainer(kernel::asBytes(*dotted), syntax);
    kernel::print("%s not a valid value oid", text);
    return std::nullopt;
}

}  // namespace

ResultCode VarBindBuilder::snmp_fill_varBind(snmp_varbind& binding, std::string_view variable,
                                             const std::optional<std::string>& value, SmiType type) try {
    const bool wantSyntax = value && type == SmiType::None;
    auto resolved = resolve(variable, wantSyntax);
    if (!resolved) return SNMP_RC_NOK;
    auto container = value ? makeValue(*value, wantSyntax ? resolved->syntax : Syntax{type}) : snmp_container{};
    if (!container) return SNMP_RC_NOK;
    binding = {std::move(resolved->oid), std::move(*container)};
    return SNMP_RC_OK;
} catch (const std::bad_alloc&) {
    reportError(SNMPMGR, "Out of memory");
    return SNMP_RC_NOK;
}

auto VarBindBuilder::resolve(std::string_view variable, bool wantSyntax) -> std::optional<Variable> {
    if (variable.empty()) return invalidVariable();
    if (!kernel::isAlpha(variable.front())) return resolveDotted(withoutLeadingDot(variable), wantSyntax);

    const std::string name(variable.substr(0, variable.find('.')));
    const auto instance = cleanDotted(withoutLeadingDot(variable.substr(name.size())));
    if (!instance) return invalidVariable();
    auto resolved = resolveName(name, wantSyntax);
    if (resolved && !instance->empty() && !snmp_expand_oid_container(resolved->oid, *instance)) return std::nullopt;
    return resolved;
}

auto VarBindBuilder::resolveName(const std::string& name, bool wantSyntax) -> std::optional<Variable> {
    for (const NameMatch match : {NameMatch::Exact, NameMatch::IgnoreCase}) {
        const auto oid = snmp_name_to_oid_container(name, match);
        if (!oid) continue;
        const auto syntax = wantSyntax ? syntaxFromTree(*oid) : Syntax{};
        if (!syntax) return std::nullopt;
        return Variable{*oid, *syntax};
    }

    const auto listed = table_.lookup_SNMP_name(name);
    if (!listed) {
        kernel::print("variable %s not found in any mib file\n", name);
        return std::nullopt;
    }
    const auto dotted = cleanDotted(*listed);
    if (!dotted) return invalidVariable();
    const auto oid = makeOid(*dotted);
    if (!oid) return std::nullopt;
    return Variable{*oid, wantSyntax ? syntaxFromFile(*dotted) : Syntax{}};
}

auto VarBindBuilder::resolveDotted(std::string_view text, bool wantSyntax) -> std::optional<Variable> {
    const auto dotted = cleanDotted(text);
    if (!dotted) return invalidVariable();
    const auto oid = makeOid(*dotted);
    if (!oid) return std::nullopt;
    if (!wantSyntax) return Variable{*oid, {}};

    if (const auto syntax = syntaxFromTree(*oid)) return Variable{*oid, *syntax};
    if (const Syntax syntax = syntaxFromFile(*dotted); syntax.smi_type != SmiType::None) return Variable{*oid, syntax};
    kernel::print("Object %s not found in any MIB\n", dotted->c_str());
    kernel::print("You must enter a valid variable type for SET operation.\n");
    return std::nullopt;
}

Syntax VarBindBuilder::syntaxFromFile(std::string_view oid) {
    return {table_.get_MIB_variable_smitype(oid), table_.get_MIB_variable_tctype(oid)};
}

std::optional<snmp_container> VarBindBuilder::makeValue(const std::string& text, Syntax syntax) {
    if (syntax.smi_type == SmiType::IpAddress) return makeAddress(text, syntax);
    switch (storageFormOf(syntax.smi_type)) {
        case ValueRep::Signed: return makeNumber<std::int32_t>(text, syntax);
        case ValueRep::Unsigned: return makeNumber<std::uint32_t>(text, syntax);
        case ValueRep::Octets: return makeContainer(kernel::asBytes(text), syntax);
        case ValueRep::Oid: return makeOidValue(text, syntax);
        default: kernel::print("Unrecognized SMI type\n"); return std::nullopt;
    }
}

std::optional<snmp_container> VarBindBuilder::makeAddress(const std::string& host, Syntax syntax) {
    // No host has the zero address, but it is a proper value: the default route, for one.
    const auto address = host == "0.0.0.0" ? IpAddress{} : application_.lookup_host(host);
    if (address) return makeContainer(*address, syntax);
    kernel::print("%s invalid ip address", host);
    return std::nullopt;
}

}  // namespace snmp
