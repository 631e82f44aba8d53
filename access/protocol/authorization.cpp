#include "access/protocol/authorization.h"

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/core/base64.h"
#include "access/core/request.h"
#include "access/core/strings.h"
#include "access/protocol/http.h"
#include "platform/kernel/format.h"
#include "platform/kernel/guarded.h"
#include "platform/kernel/text.h"

namespace www {

struct HTAAServer;

struct HTAARealm {
    std::string name;
    std::optional<Credentials> credentials;
};

struct HTAASetup {
    HTAAServer* server;
    Challenge challenge;
    bool justFailed = false;
};

struct HTAAServer {
    std::string host;
    int port;
    HTList<HTAASetup> setups;
    HTList<HTAARealm> realms;
};

struct HTAARequest {
    HTAASetup* setup = nullptr;
    HTAARealm* realm = nullptr;
};

namespace {

// The requests' setups and realms point into it, and are read under its lock.
kernel::Guarded<HTList<HTAAServer>> knownServers;

// The document's own place, not its proxy's: each site behind a proxy has its own passwords.
struct Place {
    std::string host;
    int port;
    std::string path;  // without the root '/'
};

Place placeOf(const HTRequest& request) {
    std::string address = HTAnchor_rawAddress(request.anchor);
    AddressParts parts = HTScan(address);
    std::string_view authority = parts.host.value_or("");
    authority.remove_prefix(authority.rfind('@') + 1);
    std::string_view host = takeUntil(authority, ":");
    int port = skipPrefix(authority, ":") ? kernel::leadingInt(authority) : 0;
    return {std::string(host), port > 0 ? port : HTTP_PORT, std::string(parts.absolute.value_or(""))};
}

HTAARequest& stateOf(HTRequest& request) {
    if (!request.authorization) request.authorization = std::make_shared<HTAARequest>();
    return *request.authorization;
}

HTAAServer* HTAAServer_lookup(HTList<HTAAServer>& servers, const Place& place) {
    for (HTAAServer& server : servers) {
        if (server.host == place.host && server.port == place.port) return &server;
    }
    return nullptr;
}

HTAAServer* HTAAServer_new(HTList<HTAAServer>& servers, const Place& place) {
    return &HTList_addObject(servers, {place.host, place.port});
}

HTAASetup* HTAASetup_lookup(HTList<HTAAServer>& servers, const Place& place) {
    HTAAServer* server = place.host.empty() ? nullptr : HTAAServer_lookup(servers, place);
    if (!server) return nullptr;
    for (HTAASetup& setup : server->setups) {
        if (HTAA_templateMatch(setup.challenge.protectionTemplate, place.path)) return &setup;
    }
    return nullptr;
}

HTAASetup* HTAASetup_new(HTList<HTAAServer>& servers, const Place& place, Challenge challenge) {
    HTAAServer* server = HTAAServer_lookup(servers, place);
    if (server) {
        HTAlert(messageText(MSG_RETRYING_WITH_AUTHORIZATION));
    } else {
        server = HTAAServer_new(servers, place);
    }
    if (challenge.protectionTemplate.empty()) challenge.protectionTemplate = make_template(place.path);
    return &HTList_addObject(server->setups, {server, std::move(challenge)});
}

void HTAASetup_updateSpecifics(HTAASetup& setup, Challenge challenge) {
    setup.challenge.schemes = std::move(challenge.schemes);
}

HTAARealm* HTAARealm_lookup(HTList<HTAARealm>& realms, std::string_view name) {
    auto found = std::ranges::find(realms, name, &HTAARealm::name);
    return found == realms.end() ? nullptr : &*found;
}

HTAARealm* HTAARealm_new(HTList<HTAARealm>& realms, const std::string& name) {
    HTAARealm* known = HTAARealm_lookup(realms, name);
    return known ? known : &HTList_addObject(realms, {name});
}

HTAAScheme HTAA_pickScheme(const HTAASetup& setup) {
    auto first = setup.challenge.schemes.lower_bound(HTAAScheme::Basic);
    return first == setup.challenge.schemes.end() ? HTAAScheme::None : first->first;
}

HTAARealm* realmOf(HTAASetup& setup) {
    auto specifics = setup.challenge.schemes.find(HTAA_pickScheme(setup));
    if (specifics == setup.challenge.schemes.end()) return nullptr;
    auto name = HTAssocList_lookup(specifics->second, "realm");
    return name ? HTAARealm_new(setup.server->realms, *name) : nullptr;
}

std::optional<std::string> compose_Basic_auth(HTAARequest& state) {
    if (!state.realm) state.realm = realmOf(*state.setup);
    if (!state.realm || !state.realm->credentials) return std::nullopt;
    return HTUU_encode(state.realm->credentials->user + ':' + state.realm->credentials->password);
}

bool HTAA_shouldRetryWithAuth(const HTAASetup& setup, HTAARealm& realm) {
    if (setup.justFailed && !HTConfirm("Authorization failed.  Retry?")) return false;
    std::string prompt = kernel::format(
        "%s %s at %s",
        realm.credentials ? "Authorization failed. Enter username for" : "Document is protected. Enter username for",
        realm.name, setup.server->host.empty() ? "??" : setup.server->host);
    realm.credentials = HTPromptUsernameAndPassword(prompt, {realm.credentials ? realm.credentials->user : "", ""});
    // A login without a name would only be refused again.
    if (realm.credentials && realm.credentials->user.empty()) realm.credentials.reset();
    return realm.credentials.has_value();
}

}  // namespace

std::optional<std::string> HTAA_composeAuth(HTRequest& request) {
    const auto servers = knownServers.lock();
    HTAARequest& state = stateOf(request);
    if (!state.setup) state.setup = HTAASetup_lookup(*servers, placeOf(request));
    if (!state.setup) return std::nullopt;
    state.setup->justFailed = false;

    HTAAScheme scheme = HTAA_pickScheme(*state.setup);
    if (scheme != HTAAScheme::Basic) {
        HTAlert(kernel::format("%s %s '%s'", "This client doesn't know how to compose authentication",
                               "information for scheme", HTAAScheme_name(scheme)));
        return std::nullopt;
    }
    auto credentials = compose_Basic_auth(state);
    if (!credentials) return std::nullopt;
    return kernel::format("%s %s", HTAAScheme_name(scheme), *credentials);
}

bool HTAA_retryWithAuth(HTRequest& request, Challenge challenge) {
    const auto servers = knownServers.lock();
    // The halt may have come while this thread waited for another one's dialog.
    if (userHalt || challenge.schemes.empty()) {
        HTAA_clearAuth(request);
        return false;
    }
    HTAARequest& state = stateOf(request);
    if (state.setup) {
        HTAASetup_updateSpecifics(*state.setup, std::move(challenge));
        state.setup->justFailed = true;
    } else {
        state.setup = HTAASetup_new(*servers, placeOf(request), std::move(challenge));
    }
    state.realm = realmOf(*state.setup);
    return state.realm && HTAA_shouldRetryWithAuth(*state.setup, *state.realm);
}

void HTAA_clearAuth(HTRequest& request) {
    request.authorization.reset();
}

std::string make_template(std::string_view path) {
    return std::string(path.substr(0, path.rfind('/') + 1)) + '*';
}

}  // namespace www
