// Grivolt asks one SNMP agent for whole MIB groups and prints them.
#include <algorithm>
#include <cstdlib>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "snmp/common/tool.h"
#include "snmp/grp/display.h"
#include "snmp/grp/usage.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/mib_tree.h"
#include "snmp/lib/print.h"

namespace snmp::grivolt {
namespace {

constexpr int DEFAULT_TIMEOUT_SECONDS = 6;

class GroupTool final : public Tool {
public:
    explicit GroupTool(std::string program) : Tool({std::move(program), DEFAULT_TIMEOUT_SECONDS}) {}

    bool run(Arguments arguments);

private:
    bool checkGroupNames(Arguments names) const;
    bool registerCommunities();
    bool openSocket();
    bool runGroup(const GroupName& name);
    bool buildRequest(const Group& group);
    void startWalk();

    ResultCode onResponse(const snmp_pdu& response) override;
    void onTrap(const snmp_trap_pdu& trap) override;
    void printMismatchedIds(std::int32_t request, std::int32_t response) const override;

    void showScalars(const snmp_pdu& response);
    void showRowAndGoOn(const snmp_pdu& response);
    void printDebugPrefix() const;
    void endGroup();

    const GroupName* current_ = nullptr;
    std::vector<snmp_container> columns_;  // The OIDs of the table being walked.
    Display display_;
};

bool GroupTool::run(Arguments arguments) {
    if (!takeOptions(arguments, options_) || arguments.empty()) {
        printExtendedUsage(options_);
        return false;
    }
    if (!checkGroupNames(arguments) || !initLibrary() || !resolveTarget()) {
        printShortUsage(options_);
        return false;
    }
    if (!registerCommunities() || !openSocket()) return false;

    for (const GroupName& name : groupNames()) {
        const bool wanted = std::ranges::count(arguments, std::string_view(name.name)) != 0;
        if (wanted && !runGroup(name)) return false;
    }
    return !hadFailure_;
}

bool GroupTool::checkGroupNames(Arguments names) const {
    for (const std::string& name : names) {
        if (std::ranges::count(groupNames(), name, &GroupName::name) == 0) {
            kernel::print("unknown group: %s\n", name);
            return false;
        }
    }
    return true;
}

bool GroupTool::registerCommunities() {
    if (!addCommunity(options_.community, targetOnly()) || !addAclEntry(options_.community, RESPONSES_AND_TRAPS)) {
        return false;
    }
    // The run can do without the wildcard, which only lets in traps of other communities.
    return !addCommunity(ANY_COMMUNITY, targetOnly()) || addAclEntry(ANY_COMMUNITY, TRAPS);
}

bool GroupTool::openSocket() {
    if (transport_.openRequestSocket(SocketErrors::Shown)) return true;
    kernel::print("%s: unable to create socket", options_.program);
    return false;
}

bool GroupTool::runGroup(const GroupName& name) {
    current_ = &name;
    if (!buildRequest(*name.group)) return false;
    if (name.group->kind == Kind::Table) startWalk();
    return converse(name.name);
}

bool GroupTool::buildRequest(const Group& group) {
    const bool isTable = group.kind == Kind::Table;
    if (!startRequest(isTable ? PduType::GetNextRequest : PduType::GetRequest, group.fields.size(), GRIVOLT)) {
        return false;
    }
    for (std::size_t i = 0; i < group.fields.size(); ++i) {
        const std::string variable = std::string(group.fields[i].variable) + (isTable ? "" : ".0");
        if (builder_.snmp_fill_varBind(request_.varBinds[i], variable) != SNMP_RC_OK) {
            kernel::print("%s:Varbind creation failed with varname %s\n", options_.program, variable);
            printShortUsage(options_);
            return false;
        }
    }
    return true;
}

void GroupTool::startWalk() {
    columns_.clear();
    for (const snmp_varbind& binding : request_.varBinds) columns_.push_back(binding.oid);

    Walk walk;
    if (!walk.savePrefix(columns_.front())) {
        reportError(GRIVOLT, "Quit, can't save oid on getnext");
    } else if (!walk.saveLast(columns_.front())) {
        reportError(GRIVOLT, "Quit, can't save oid on getnext\n");
    } else {
        walk_ = std::move(walk);
    }
    if (!walk_) hadFailure_ = true;
}

ResultCode GroupTool::onResponse(const snmp_pdu& response) {
    if (!walk_) {
        showScalars(response);
        // A version 1 agent that lacks one variable of the group answers for none of them, and the list shows every
        // label empty: the answer says why.
        if (response.errorStatus != ErrorStatus::NoError) printErrorStatus(response);
        endGroup();
        return SNMP_RC_OK;
    }

    const Walk::Step step = walk_->judge(response);
    if (step == Walk::Step::LeftPrefix) printDebugPrefix();
    printDebugResponse(response);
    if (step == Walk::Step::LeftPrefix || step == Walk::Step::EndOfMib) {
        endGroup();
    } else if (walk_->advance(response)) {
        showRowAndGoOn(response);
    } else {
        walk_.reset();
        return SNMP_RC_NOK;
    }
    return SNMP_RC_OK;
}

void GroupTool::showScalars(const snmp_pdu& response) {
    std::vector<snmp_container> values;
    values.reserve(response.varBinds.size());
    for (const snmp_varbind& binding : response.varBinds) values.push_back(binding.value);
    if (values.size() < request_.varBinds.size()) hadFailure_ = true;
    display_.show(*current_, values);
}

// For a cell that it lacks, an agent answers with whatever comes next in its MIB. So a value counts only under the OID
// of its own cell, and that OID is also where the column goes on.
void GroupTool::showRowAndGoOn(const snmp_pdu& response) {
    const auto index = walk_->index();
    std::vector<snmp_container> values(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        snmp_container& cell = request_.varBinds[i].oid;
        cell = columns_[i];
        cell.subids.insert(cell.subids.end(), index.begin(), index.end());
        if (i < response.varBinds.size() && snmp_compare_oid_subids(response.varBinds[i].oid, cell) == 0) {
            values[i] = response.varBinds[i].value;
        }
    }
    display_.show(*current_, values);
    sendWalkRequest();  // If this fails, the timeout tries again.
}

void GroupTool::printDebugPrefix() const {
    if (!options_.debug) return;
    kernel::print("Requested name:%s:", snmp_oid_to_name(walk_->prefix()).value_or(""));
    kernel::print("Requested oid:%s:", snmp_oid_to_string(walk_->prefix()).value_or(""));
}

void GroupTool::endGroup() {
    kernel::print("\nEnd of group %s -----------------\n", current_->name);
    walk_.reset();
}

void GroupTool::onTrap(const snmp_trap_pdu& trap) {
    kernel::print("Display of SNMP trap:\n");
    printTrapCommunity(trap);
    snmp_print_trap_in(&trap);
}

void GroupTool::printMismatchedIds(std::int32_t request, std::int32_t response) const {
    kernel::print("request:%d,response:%d\n", request, response);
}

}  // namespace
}  // namespace snmp::grivolt

int main(int argc, char** argv) {
    snmp::grivolt::GroupTool tool(kernel::fileName(argv[0]));
    return tool.run(kernel::argumentsOf(argc, argv)) ? EXIT_SUCCESS : EXIT_FAILURE;
}
