#include "snmp/common/tool.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "platform/kernel/system.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/print.h"
#include "snmp/lib/value_text.h"

namespace snmp {
namespace {

constexpr int MAX_RESENDS = 3;
constexpr IpAddress ONE_HOST_MASK = {0xFF, 0xFF, 0xFF, 0xFF};

// The failure is told as "rc=%d (%s) from ..." with the code and its text.
bool succeeded(ResultCode rc, const char* failure) {
    if (rc != SNMP_RC_OK) kernel::print(failure, rc, snmp_get_ptr_to_snmp_rc_text(rc));
    return rc == SNMP_RC_OK;
}

std::int32_t following(std::int32_t requestId) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(requestId) + 1);
}

// The clock's seconds, but never an id that this run has used: a late answer to one group must not pass for the next's.
std::int32_t freshRequestId(std::int32_t previous) {
    const std::time_t now = std::time(nullptr);
    const auto fromClock = static_cast<std::int32_t>(now == -1 ? 1 : now);
    return previous == 0 ? fromClock : std::max(fromClock, following(previous));
}

void printDebugRequest(const snmp_pdu& request) {
    kernel::print("community:      %s\n", MASKED_COMMUNITY);
    snmp_print_request_in(&request);
}

}  // namespace

bool Tool::initLibrary() {
    if (options_.debug) snmp_print_version();
    return succeeded(engine_.snmp_init_snmpbase(), "rc=%d (%s) from init_snmpbase()\n");
}

bool Tool::resolveTarget() {
    const auto host = lookup_host(options_.host);
    if (!host) {
        kernel::print("%s: error finding network address for %s", options_.program, options_.host);
        return false;
    }
    target_ = {.host = *host, .port = options_.port};
    return true;
}

bool Tool::addCommunity(std::string_view name, const Manager& manager) {
    const CommunityDescriptor community{.name = std::string(name), .managers = {manager}};
    return succeeded(engine_.authorization().snmp_add_community(community), "rc=%d (%s) from snmp_add_community\n");
}

bool Tool::addAclEntry(std::string_view name, PduSet privileges) {
    const AclDescriptor entry{.privileges = privileges, .name = std::string(name)};
    return succeeded(engine_.authorization().snmp_add_acl_entry(entry), "rc=%d (%s) from snmp_add_acl_entry\n");
}

Manager Tool::targetOnly() const {
    return {ONE_HOST_MASK, target_.host};
}

bool Tool::startRequest(PduType type, std::size_t bindings, const char* module) try {
    request_ = {
        .requestId = freshRequestId(request_.requestId), .type = type, .varBinds = std::vector<snmp_varbind>(bindings)};
    return true;
} catch (const std::bad_alloc&) {
    reportError(module, "out of memory");
    kernel::print("%s: not enough storage for request_out\n", options_.program);
    return false;
}

bool Tool::converse(const char* requestName) {
    if (!sendRequest(requestName)) return false;
    while (true) {
        switch (const WaitResult result = transport_.wait_for_message(target_.host)) {
            case WaitResult::Datagram:
                if (takeAnswer() && !walk_) return true;
                break;
            case WaitResult::OtherHost: break;
            case WaitResult::TimedOut:
                if (!resend(requestName)) return false;
                break;
            case WaitResult::SocketError: kernel::print("Error return from socket call:%d\n", result); return false;
        }
    }
}

// Whatever the agent's host sends counts as its answer, except the response to another request.
bool Tool::takeAnswer() {
    if (transport_.datagramSize() > MAX_MESSAGE_SIZE) {
        // What the buffer holds cannot be decoded, and asking again would only bring the same answer: the run ends.
        kernel::print("The answer of %d octets was too large for the buffer of %d octets\n", transport_.datagramSize(),
                      MAX_MESSAGE_SIZE);
        hadFailure_ = true;
        walk_.reset();
        return true;
    }
    wasDelivered_ = false;
    const ResultCode rc = processDatagram();
    if (rc == SNMP_RC_NOT_FOUND) return false;
    if (!succeeded(rc, "rc=%d (%s) from snmp_process_message\n") || !wasDelivered_) hadFailure_ = true;
    return true;
}

ResultCode Tool::processDatagram() {
    return engine_.snmp_process_message(transport_.source(), transport_.datagram());
}

bool Tool::sendRequest(const char* requestName) {
    if (options_.debug) {
        kernel::print("Prepared following %s request\n", requestName);
        printDebugRequest(request_);
    }
    return generateRequest();
}

bool Tool::resend(const char* requestName) {
    if (resends_ == MAX_RESENDS) {
        kernel::print("No response with %d retries\n", MAX_RESENDS);
        return false;
    }
    ++resends_;
    request_.requestId = following(request_.requestId);
    return sendRequest(requestName);
}

bool Tool::sendWalkRequest() {
    request_.requestId = following(request_.requestId);
    if (options_.debug) {
        kernel::print("Prepared following walk GETNEXT request:\n");
        printDebugRequest(request_);
    }
    return generateRequest();
}

bool Tool::generateRequest() {
    return succeeded(engine_.snmp_generate_request(target_, options_.community, request_),
                     "rc=%d (%s) from snmp_generate_request\n");
}

void Tool::printDebugResponse(const snmp_pdu& response) const {
    if (!options_.debug) return;
    kernel::print("Display of SNMP response:\n");
    snmp_print_request_in(&response);
}

void Tool::printErrorStatus(const snmp_pdu& response) {
    kernel::print("Variable index %d caused error-status: %s (%d)\n", response.errorIndex,
                  snmp_get_ptr_to_error_text(response.errorStatus), response.errorStatus);
}

void Tool::printTrapCommunity(const snmp_trap_pdu& trap) {
    const std::string_view text = trap.community.substr(0, trap.community.find('\0'));
    kernel::print("community:      %s ('%s'h)\n", text, hexText(kernel::asBytes(trap.community)));
}

ResultCode Tool::send_snmp_message(const snmp_address& target, kernel::ByteSpan message) {
    return transport_.send(target, message) ? SNMP_RC_OK : SNMP_RC_NOK;
}

ResultCode Tool::handle_snmp_response(const snmp_pdu& response) {
    if (response.requestId != request_.requestId) {
        if (options_.debug) {
            kernel::print("request and response ids do not match,");
            printMismatchedIds(request_.requestId, response.requestId);
        }
        printDebugResponse(response);
        return SNMP_RC_NOT_FOUND;
    }
    wasDelivered_ = true;
    const bool endsWalkNormally = walk_ && response.errorStatus == ErrorStatus::NoSuchName;
    if (response.errorStatus != ErrorStatus::NoError && !endsWalkNormally) hadFailure_ = true;
    return onResponse(response);
}

ResultCode Tool::handle_snmp_trap(const snmp_trap_pdu& trap) {
    wasDelivered_ = true;
    onTrap(trap);
    kernel::flushOutput();
    return SNMP_RC_OK;
}

std::optional<IpAddress> Tool::lookup_host(std::string_view host) {
    return findHost(host);
}

}  // namespace snmp
