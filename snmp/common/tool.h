// What the two SNMP tools have in common: the library and its sockets, one agent, and the request that is waiting for
// an answer. A tool adds its command line and its displays. Everything runs on the main thread.
#pragma once

#include <optional>

#include "snmp/common/options.h"
#include "snmp/common/transport.h"
#include "snmp/common/walk.h"
#include "snmp/lib/engine.h"
#include "snmp/lib/varbind_builder.h"

namespace snmp {

constexpr PduSet TRAPS = pduBit(PduType::Trap);
constexpr PduSet RESPONSES_AND_TRAPS = pduBit(PduType::GetResponse) | TRAPS;

class Tool : private Application {
public:
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

protected:
    explicit Tool(Options options) : options_(std::move(options)) {}

    // The steps of starting up. Each says why when it fails.
    bool initLibrary();
    bool resolveTarget();
    bool addCommunity(std::string_view name, const Manager& manager);
    bool addAclEntry(std::string_view name, PduSet privileges);
    bool startRequest(PduType type, std::size_t bindings, const char* module);

    Manager targetOnly() const;

    // Sends the request and waits for its response, or for all the responses of a walk. False when the agent could not
    // be reached.
    bool converse(const char* requestName);

    // Sends the walk's next request, whose OIDs the tool has set.
    bool sendWalkRequest();

    // Passes the datagram that has just arrived to the library.
    ResultCode processDatagram();

    void printDebugResponse(const snmp_pdu& response) const;
    // "Variable index 7 caused error-status: noSuchName (2)": what an agent answered instead of the values.
    static void printErrorStatus(const snmp_pdu& response);
    static void printTrapCommunity(const snmp_trap_pdu& trap);

    virtual ResultCode onResponse(const snmp_pdu& response) = 0;
    virtual void onTrap(const snmp_trap_pdu& trap) = 0;
    virtual void printMismatchedIds(std::int32_t request, std::int32_t response) const = 0;

    Options options_;
    Transport transport_{options_};
    MibTable mibTable_{*this};
    VarBindBuilder builder_{*this, mibTable_};
    snmp_pdu request_;          // The tool's own, so that no incoming datagram can change what a timeout resends.
    std::optional<Walk> walk_;  // Set for as long as a walk goes on.
    bool hadFailure_ = false;   // Something went wrong that did not end the run at once.

private:
    ResultCode send_snmp_message(const snmp_address& target, kernel::ByteSpan message) override;
    ResultCode handle_snmp_response(const snmp_pdu& response) override;
    ResultCode handle_snmp_trap(const snmp_trap_pdu& trap) override;
    std::optional<IpAddress> lookup_host(std::string_view host) override;
    int debug() const override { return options_.debug; }

    bool sendRequest(const char* requestName);
    bool resend(const char* requestName);
    bool generateRequest();
    bool takeAnswer();

    Engine engine_{*this};
    snmp_address target_;
    int resends_ = 0;  // Of the whole run.
    bool wasDelivered_ = false;
};

}  // namespace snmp
