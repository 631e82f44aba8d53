// Turns what a user types, a variable and perhaps a value, into a binding for a request. What is wrong with the texts
// is said on standard output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "snmp/lib/application.h"
#include "snmp/lib/mib_table.h"

namespace snmp {

class VarBindBuilder {
public:
    VarBindBuilder(Application& application, MibTable& table) : application_(application), table_(table) {}

    // The variable is a name with an optional instance, or a dotted OID. Without a value the binding holds NULL;
    // without a type the value takes that of the compiled tree or of the description file.
    ResultCode snmp_fill_varBind(snmp_varbind& binding, std::string_view variable,
                                 const std::optional<std::string>& value = std::nullopt, SmiType type = SmiType::None);

private:
    // What is known about a variable. No syntax is looked up unless it is wanted.
    struct Variable {
        snmp_container oid;
        Syntax syntax;
    };

    std::optional<Variable> resolve(std::string_view variable, bool wantSyntax);
    std::optional<Variable> resolveName(const std::string& name, bool wantSyntax);
    std::optional<Variable> resolveDotted(std::string_view text, bool wantSyntax);
    Syntax syntaxFromFile(std::string_view oid);
    std::optional<snmp_container> makeValue(const std::string& text, Syntax syntax);
    std::optional<snmp_container> makeAddress(const std::string& host, Syntax syntax);

    Application& application_;
    MibTable& table_;
};

}  // namespace snmp
