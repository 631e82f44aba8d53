#include "snmp/lib/engine.h"

#include <new>

#include "platform/kernel/system.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/mib_tree.h"

namespace snmp {
namespace {

constexpr char SNMP_MH[] = "SNMP_MH";
constexpr char SNMP_MG[] = "SNMP_MG";

ResultCode initHandler(snmp_message& incoming) try {
    incoming.request.varBinds.reserve(MAX_VARBINDS);
    incoming.trap.varBinds.reserve(MAX_VARBINDS);
    incoming.community.reserve(MAX_COMMUNITY_LENGTH);
    return SNMP_RC_OK;
} catch (const std::bad_alloc&) {
    reportError(SNMP_MH, "Out of Memory");
    return SNMP_RC_OUT_OF_MEMORY;
}

ResultCode initGenerator(snmp_message& outgoing, snmp_encoded_message& encoded) try {
    outgoing.request.varBinds.reserve(MAX_VARBINDS);
    encoded.buffer.resize(MAX_MESSAGE_SIZE);
    return SNMP_RC_OK;
} catch (const std::bad_alloc&) {
    reportError(SNMP_MG, "Out of Memory");
    return SNMP_RC_OUT_OF_MEMORY;
}

void reportDecodeFailure(ResultCode failure) {
    switch (failure) {
        case SNMP_RC_DECODE_ERROR: break;
        case SNMP_RC_OUT_OF_BUFFER:
        case SNMP_RC_OUT_OF_VARBINDS: reportError(SNMP_MH, "Out of buffer space"); break;
        case SNMP_RC_OUT_OF_MEMORY: reportError(SNMP_MH, "Out of memory"); break;
        default: reportError(SNMP_MH, "Error during decode"); break;
    }
}

bool isShortage(ResultCode rc) {
    return rc == SNMP_RC_OUT_OF_MEMORY || rc == SNMP_RC_OUT_OF_BUFFER || rc == SNMP_RC_OUT_OF_VARBINDS;
}

}  // namespace

std::string defaultCommunity() {
    return kernel::getEnvironment("SNMP_COMMUNITY").value_or("tamrix");
}

ResultCode Engine::snmp_init_snmpbase() {
    ResultCode result = SNMP_RC_OK;
    for (const ResultCode step : {initHandler(incoming_), snmp_init_mibtree(), initGenerator(outgoing_, encoded_),
                                  authorization_.snmp_init_authorization()}) {
        if (step != SNMP_RC_OK) result = step;
    }
    return result;
}

ResultCode Engine::snmp_process_message(const snmp_address& source, kernel::ByteSpan datagram) {
    incoming_.community.clear();
    incoming_.type = PduType::None;
    if (const ResultCode rc = snmp_decode_message(incoming_, datagram)) return handleDecodeFailure(source, rc);

    if (incoming_.version != SNMP_VERSION_1) {
        reportError(SNMP_MH, "Bad SNMP version");
        return SNMP_RC_NOK;
    }
    // Authentication traps are disabled, so a stranger gets no answer of any kind.
    if (const ResultCode rc = authorization_.snmp_auth_msg_v1(source, incoming_.community)) return rc;

    if (authorization_.snmp_acl_check_v1(pduBit(incoming_.type)) == SNMP_RC_OK && !isRequest(incoming_.type)) {
        return dispatch();
    }
    // The library holds no agent, so not even a community that is granted requests can be served.
    if (isRequest(incoming_.type)) refuse(source, ErrorStatus::NoSuchName);
    return SNMP_RC_NOK;
}

ResultCode Engine::handleDecodeFailure(const snmp_address& source, ResultCode failure) {
    reportDecodeFailure(failure);
    // Like every other answer, tooBig goes only to a request that authenticates: a stranger, or a forged source, gets
    // nothing.
    const bool deservesAnswer = isShortage(failure) && isRequest(incoming_.type) && !incoming_.community.empty() &&
                                incoming_.version == SNMP_VERSION_1 &&
                                authorization_.snmp_auth_msg_v1(source, incoming_.community) == SNMP_RC_OK;
    if (!deservesAnswer) return failure;
    if (refuse(source, ErrorStatus::TooBig) == SNMP_RC_OK) return SNMP_RC_OK;
    reportError(SNMP_MH, "Error sending tooBig");
    return failure;
}

// Turns the incoming request into its own answer.
ResultCode Engine::refuse(const snmp_address& source, ErrorStatus status) {
    snmp_pdu& answer = incoming_.request;
    incoming_.type = answer.type = PduType::GetResponse;
    answer.errorStatus = status;
    answer.errorIndex = 0;
    answer.varBinds.clear();
    return snmp_generate_message(source, incoming_);
}

ResultCode Engine::dispatch() {
    if (incoming_.type == PduType::GetResponse) return application_.handle_snmp_response(incoming_.request);
    incoming_.trap.community = incoming_.community;
    return application_.handle_snmp_trap(incoming_.trap);
}

ResultCode Engine::snmp_generate_request(const snmp_address& target, std::optional<std::string_view> community,
                                         const snmp_pdu& pdu) {
    if (encoded_.buffer.empty()) return SNMP_RC_OUT_OF_MEMORY;
    if (!isRequestOrResponse(pdu.type)) return SNMP_RC_INVALID_PDU_TYPE;
    outgoing_.community = community ? std::string(*community) : defaultCommunity();
    outgoing_.type = pdu.type;
    outgoing_.request = pdu;
    return snmp_generate_message(target, outgoing_);
}

ResultCode Engine::snmp_generate_message(const snmp_address& target, const snmp_message& message) {
    if (const ResultCode rc = snmp_encode_message(encoded_, message)) {
        reportError(SNMP_MG, "Failed to encode message");
        return rc;
    }
    return application_.send_snmp_message(target, encoded_.octets);
}

}  // namespace snmp
