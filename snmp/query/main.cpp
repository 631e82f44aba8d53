// The query tool performs one SNMP operation against one agent: get, get-next, set, walk, or listening for traps.
#include <algorithm>
#include <cstdlib>

#include "platform/kernel/lookup.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "snmp/common/tool.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/print.h"
#include "snmp/query/display.h"
#include "snmp/query/usage.h"

namespace snmp::query {
namespace {

constexpr int DEFAULT_TIMEOUT_SECONDS = 3;
constexpr int EXIT_NO_LIBRARY = -1;

struct Operation {
    const char* keyword;
    PduType type;
    bool isWalk = false;
};

constexpr Operation OPERATIONS[] = {
    {"get", PduType::GetRequest},
    {"next", PduType::GetNextRequest},
    {"getnext", PduType::GetNextRequest},
    {"set", PduType::SetRequest},
    {"trap", PduType::Trap},
    {.keyword = "walk", .type = PduType::GetNextRequest, .isWalk = true},
};

struct Assignment {
    std::string name;
    SmiType type;
    std::string value;
};

SmiType get_var_type(std::string_view word) {
    return syntaxOfTypeWord(word).smi_type;
}

// Splits the arguments into groups of name, optional type word and value. Empty unless every name has its value.
std::vector<Assignment> parseAssignments(Arguments arguments) {
    std::vector<Assignment> assignments;
    while (!arguments.empty()) {
        const SmiType type = arguments.size() > 1 ? get_var_type(arguments[1]) : SmiType::None;
        const std::size_t valueAt = type == SmiType::None ? 1 : 2;
        if (valueAt >= arguments.size()) return {};
        assignments.push_back({arguments[0], type, arguments[valueAt]});
        arguments = arguments.subspan(valueAt + 1);
    }
    return assignments;
}

class QueryTool final : public Tool {
public:
    explicit QueryTool(std::string program) : Tool({std::move(program), DEFAULT_TIMEOUT_SECONDS}) {}

    int run(Arguments arguments);

private:
    bool perform(const std::optional<std::string>& keyword, Arguments variables);
    bool buildQuery(PduType type, Arguments variables);
    bool buildSet(Arguments arguments);
    bool startWalk();
    bool sendAndShow(const char* keyword);
    bool listenForTraps(Arguments variables);
    void registerCommunities(const Manager& manager, PduSet privileges);

    // Prints the complaint, if there is one, and the short usage. Always false.
    bool misuse(const std::string& complaint = "") const;

    ResultCode onResponse(const snmp_pdu& response) override;
    void onTrap(const snmp_trap_pdu& trap) override;
    void printMismatchedIds(std::int32_t request, std::int32_t response) const override;

    void showResponse(const snmp_pdu& response);
    bool requestNextRow(const snmp_pdu& response);
};

int QueryTool::run(Arguments arguments) {
    bool understood = !arguments.empty() && takeOptions(arguments, options_);
    std::optional<std::string> keyword;
    if (understood && !arguments.empty()) {
        keyword = arguments.front();
        arguments = arguments.subspan(1);
        understood = takeOptions(arguments, options_);
    }
    if (!understood) {
        printExtendedUsage(options_);
        return EXIT_FAILURE;
    }
    if (!initLibrary()) return EXIT_NO_LIBRARY;
    return perform(keyword, arguments) ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool QueryTool::perform(const std::optional<std::string>& keyword, Arguments variables) {
    if (!resolveTarget() || !keyword) return misuse();
    const Operation* operation = kernel::findEntry(OPERATIONS, *keyword, &Operation::keyword);
    if (!operation) return misuse("unsupported operation " + *keyword);
    if (operation->type == PduType::Trap) return listenForTraps(variables);

    const bool isSet = operation->type == PduType::SetRequest;
    if (!(isSet ? buildSet(variables) : buildQuery(operation->type, variables))) return false;
    if (operation->isWalk && !startWalk()) return false;
    return sendAndShow(operation->keyword);
}

bool QueryTool::misuse(const std::string& complaint) const {
    if (!complaint.empty()) kernel::print("%s: %s", options_.program, complaint);
    printShortUsage(options_);
    return false;
}

bool QueryTool::buildQuery(PduType type, Arguments variables) {
    if (variables.empty()) return misuse("Must pass at least one variable name\n");
    if (!startRequest(type, variables.size(), SNMP)) return false;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (builder_.snmp_fill_varBind(request_.varBinds[i], variables[i]) != SNMP_RC_OK) {
            return misuse("Varbind creation failed with varname " + variables[i] + "\n");
        }
    }
    return true;
}

bool QueryTool::buildSet(Arguments arguments) {
    const std::vector<Assignment> assignments = parseAssignments(arguments);
    if (assignments.empty()) return misuse("set function requires variable name/value pair(s)\n");
    if (!startRequest(PduType::SetRequest, assignments.size(), SNMP)) return false;
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const auto& [name, type, value] = assignments[i];
        if (builder_.snmp_fill_varBind(request_.varBinds[i], name, value, type) != SNMP_RC_OK) {
            kernel::print("%s: varBind creation failed for name/value pair %s %s\n", options_.program, name, value);
            return false;
        }
    }
    return true;
}

bool QueryTool::startWalk() {
    if (request_.varBinds.size() > 1) kernel::print("Warning: only one variable name is used for WALK\n");
    request_.varBinds.resize(1);
    const snmp_container& prefix = request_.varBinds.front().oid;
    walk_.emplace();
    if (walk_->savePrefix(prefix) && walk_->saveLast(prefix)) return true;
    reportError(SNMP, "Quit, can't save oid\n");
    return false;
}

// A failure is printed but ends nothing.
void QueryTool::registerCommunities(const Manager& manager, PduSet privileges) {
    if (addCommunity(options_.community, manager)) addAclEntry(options_.community, privileges);
    if (addCommunity(ANY_COMMUNITY, manager)) addAclEntry(ANY_COMMUNITY, TRAPS);
}

bool QueryTool::sendAndShow(const char* keyword) {
    registerCommunities(targetOnly(), RESPONSES_AND_TRAPS);
    if (!transport_.openRequestSocket(SocketErrors::DebugOnly)) {
        kernel::print("Could not get socket for request\n");
        return false;
    }
    if (!transport_.openTrapSocket(SocketErrors::DebugOnly) && options_.debug) {
        kernel::print("Could not bind to trap socket\nSo cannot receive traps\n");
    }
    return converse(keyword) && !hadFailure_;
}

// Comes back only with a failure.
bool QueryTool::listenForTraps(Arguments variables) {
    if (!variables.empty()) return misuse("no variables allowed with trap\n");
    registerCommunities(EVERY_HOST, TRAPS);
    if (!transport_.openTrapSocket(SocketErrors::DebugOnly)) {
        kernel::print("Could not get trap socket\nso cannot receive traps\n");
        return false;
    }
    WaitResult result;
    while ((result = transport_.wait_for_message(std::nullopt)) == WaitResult::Datagram) processDatagram();
    kernel::print("Quit, rc=%d from wait_for_message()\n", result);
    return false;
}

ResultCode QueryTool::onResponse(const snmp_pdu& response) {
    if (!walk_) {
        showResponse(response);
        return SNMP_RC_OK;
    }

    const Walk::Step step = walk_->judge(response);
    if (step == Walk::Step::LeftPrefix) {
        printEndOfPrefix(walk_->prefix());
        walk_.reset();
        return SNMP_RC_OK;
    }
    showResponse(response);
    if (step == Walk::Step::EndOfMib) {
        kernel::print("Done: noSuchName, assume endOfMibView\n");
        walk_.reset();
        return SNMP_RC_OK;
    }
    if (requestNextRow(response)) return SNMP_RC_OK;
    walk_.reset();
    return SNMP_RC_NOK;
}

bool QueryTool::requestNextRow(const snmp_pdu& response) {
    if (!walk_->advance(response)) return false;
    request_.varBinds.front().oid = walk_->last();
    return sendWalkRequest();
}

void QueryTool::showResponse(const snmp_pdu& response) {
    printDebugResponse(response);
    if (options_.debug) kernel::print("\n");
    if (response.errorStatus == ErrorStatus::NoError) {
        printBindings(response.varBinds, mibTable_);
    } else if (!walk_) {
        printErrorStatus(response);
    }
}

void QueryTool::onTrap(const snmp_trap_pdu& trap) {
    kernel::print("\n\n                Display of SNMP trap\n\n");
    printTrapCommunity(trap);
    printTrapFields(trap, SNMP);
    if (!trap.varBinds.empty()) kernel::print("varBinds:\n");
    printBindings(trap.varBinds, mibTable_);
}

void QueryTool::printMismatchedIds(std::int32_t request, std::int32_t response) const {
    kernel::print(" request: %u, response: %u\n", request, response);
}

}  // namespace
}  // namespace snmp::query

int main(int argc, char** argv) {
    return snmp::query::QueryTool(kernel::fileName(argv[0])).run(kernel::argumentsOf(argc, argv));
}
