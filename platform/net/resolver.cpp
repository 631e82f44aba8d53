#include "platform/net/resolver.h"

#include <netdb.h>
#include <resolv.h>

#include <mutex>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/net/host_address.h"

namespace net {
namespace {

constexpr int SECONDS_PER_TRY = 3;
constexpr int TRIES = 2;
constexpr size_t ANSWER_SIZE = 4096;

std::mutex serverMutex;
std::optional<Endpoint> processServer;

struct ResolverSettings {
    std::string domain;
    std::vector<Endpoint> servers;
};

ResolverSettings currentSettings() {
    ResolverSettings settings;
    if (std::scoped_lock lock(serverMutex); processServer) return {.servers = {*processServer}};
    auto etc = kernel::getEnvironment("ETC");
    if (!etc) return settings;
    for (const auto& line : kernel::readLines(kernel::joinPath(*etc, "RESOLV")).valueOr({})) {
        auto words = kernel::splitWords(line);
        if (words.size() < 2) continue;
        if (words[0] == "domain") settings.domain = words[1];
        if (auto server = Address::parse(words[1]); server && words[0] == "nameserver") {
            settings.servers.push_back({*server, NAME_SERVER_PORT});
        }
    }
    return settings;
}

Lookup readAnswer(kernel::ByteSpan answer) {
    ns_msg message;
    if (::ns_initparse(answer.data(), static_cast<int>(answer.size()), &message) != 0) return LookupError::NoRecovery;
    HostEntry entry;
    for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
        ns_rr record;
        if (::ns_parserr(&message, ns_s_an, i, &record) != 0) return LookupError::NoRecovery;
        if (ns_rr_type(record) != ns_t_a || ns_rr_rdlen(record) != NS_INADDRSZ) continue;
        entry.name = record.name;
        entry.addresses.push_back({static_cast<uint32_t>(::ns_get32(ns_rr_rdata(record)))});
    }
    if (entry.addresses.empty()) return LookupError::NoAddress;
    return entry;
}

Lookup askHost(const std::string& name) {
    addrinfo hints{.ai_flags = AI_CANONNAME, .ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* list = nullptr;
    switch (::getaddrinfo(name.c_str(), nullptr, &hints, &list)) {
        case 0: break;
        case EAI_NONAME: return LookupError::HostNotFound;
        case EAI_AGAIN: return LookupError::TryAgain;
        case EAI_NODATA:
        case EAI_ADDRFAMILY: return LookupError::NoAddress;
        default: return LookupError::NoRecovery;
    }
    HostEntry entry{.name = list->ai_canonname ? list->ai_canonname : name};
    for (const addrinfo* item = list; item; item = item->ai_next) {
        entry.addresses.push_back({ntohl(reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr)});
    }
    ::freeaddrinfo(list);
    return entry;
}

}  // namespace

Lookup lookUpHost(std::string_view name, Endpoint nameServer) {
    if (auto address = Address::parse(name)) return HostEntry{std::string(name), {*address}};
    struct __res_state state {};
    if (::res_ninit(&state) != 0) return LookupError::NoRecovery;
    state.nscount = 1;
    state.nsaddr_list[0] = HostAddress(nameServer).value;
    state.retrans = SECONDS_PER_TRY;
    state.retry = TRIES;

    kernel::Bytes answer(ANSWER_SIZE);
    int size = ::res_nquery(&state, std::string(name).c_str(), ns_c_in, ns_t_a, answer.data(), ANSWER_SIZE);
    int error = state.res_h_errno;
    ::res_nclose(&state);
    if (size < 0) return error > 0 ? static_cast<LookupError>(error) : LookupError::NoRecovery;
    answer.resize(std::min<size_t>(size, ANSWER_SIZE));
    return readAnswer(answer);
}

Lookup lookUpHost(std::string_view name) {
    if (name.empty() || kernel::contains(name, '\0')) return LookupError::HostNotFound;
    auto [domain, servers] = currentSettings();
    // No name server is expected to know the local host.
    if (servers.empty() || kernel::equalsIgnoreCase(name, "localhost")) return askHost(std::string(name));
    std::string fullName(name);
    if (!domain.empty() && !kernel::contains(name, '.') && !Address::parse(name)) fullName += '.' + domain;
    for (Endpoint server : servers) {
        if (auto answer = lookUpHost(fullName, server); !answer.failedWith(LookupError::TryAgain)) return answer;
    }
    return LookupError::TryAgain;
}

std::optional<std::string> lookUpName(Address address) {
    HostAddress host({address});
    std::array<char, NI_MAXHOST> name;
    if (::getnameinfo(host.generic(), host.size, name.data(), name.size(), nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return name.data();
}

void setNameServer(std::optional<Endpoint> server) {
    std::scoped_lock lock(serverMutex);
    processServer = server;
}

std::optional<uint16_t> lookUpService(std::string_view name, std::string_view protocol) {
    servent entry;
    servent* found = nullptr;
    std::array<char, ANSWER_SIZE> texts;
    ::getservbyname_r(std::string(name).c_str(), std::string(protocol).c_str(), &entry, texts.data(), texts.size(),
                      &found);
    if (!found) return std::nullopt;
    return ntohs(static_cast<uint16_t>(found->s_port));
}

}  // namespace net
