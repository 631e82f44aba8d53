// The third services page: the telnet password, the news server, HOSTS and RHOSTS.
#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/list_page.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

using namespace ui::layout;

// --- HOSTS

constexpr EntryField<host_entry> HOST_FIELDS[] = {
    {IDC_HOSTS_ADDRESS, &host_entry::address, MAX_ADDRESS_LENGTH, check_address_field_proc},
    {IDC_HOSTS_NAME, &host_entry::name, MAX_HOST_NAME_LENGTH, check_no_space_proc},
    {IDC_HOSTS_ALIASES, &host_entry::aliases, MAX_TEXT_LENGTH},
    {IDC_HOSTS_COMMENT, &host_entry::comment, MAX_TEXT_LENGTH},
};

std::optional<Refusal> checkHost(const EntryEdit<host_entry>& edit) {
    const host_entry& host = edit.entry;
    if (host.address.empty()) {
        return Refusal{IDC_HOSTS_ADDRESS,
                       "The IP ADDRESS field is required and must be entered to retain this HOSTS entry."};
    }
    if (edit.duplicatesAnother()) return Refusal{IDC_HOSTS_ADDRESS, DUPLICATE_HOST_TEXT};
    // They would be read back as the host name.
    if (host.name.empty() && !(host.aliases.empty() && host.comment.empty())) {
        return Refusal{IDC_HOSTS_NAME, "The HOSTNAME field is required for a HOSTS entry with aliases or a comment."};
    }
    return std::nullopt;
}

ui::Reply cfg_host_edit_proc(EntryEdit<host_entry>& working_host, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<host_entry> FORM{HOST_FIELDS, checkHost, "Edit/Change HOSTS Entry",
                                                "CANCEL HOSTS Entry"};
    return FORM.handle(working_host, dialog, message);
}

ui::Item hostLayout(bool adding) {
    return addOrEditLayout(adding, IDD_HOST_ADD, IDD_HOST_EDIT, "HOSTS Entry",
                           {grid(2, {label("IP Address"), entry(IDC_HOSTS_ADDRESS).chars(ENTRY_DIALOG_FIELD_WIDTH),
                                     label("Hostname"), entry(IDC_HOSTS_NAME), label("Aliases"),
                                     entry(IDC_HOSTS_ALIASES), label("Comment"), entry(IDC_HOSTS_COMMENT)})});
}

constexpr EntryKind<host_entry> HOSTS{
    .list = IDC_HOSTS,
    .line = [](const host_entry& host) { return host.address; },
    .layout = hostLayout,
    .procedure = cfg_host_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this HOSTS entry?",
    .deleteCaption = "DELETE HOSTS Entry",
};

// --- RHOSTS

constexpr EntryField<rhost_entry> RHOST_FIELDS[] = {
    {IDC_RHOST_HOST, &rhost_entry::host, MAX_HOST_NAME_LENGTH, check_no_space_proc},
    {IDC_RHOST_DOMAIN, &rhost_entry::domain, MAX_TEXT_LENGTH, check_no_space_proc},
    {IDC_RHOST_USER, &rhost_entry::user, MAX_TEXT_LENGTH, check_no_space_proc},
};

std::optional<Refusal> checkRemoteHost(const EntryEdit<rhost_entry>& edit) {
    if (edit.duplicatesAnother()) return Refusal{IDC_RHOST_HOST, DUPLICATE_HOST_TEXT};
    // The user would be read back as the trusted host.
    if (edit.entry.qualifiedHost().empty() && !edit.entry.user.empty()) {
        return Refusal{IDC_RHOST_HOST, "A HOSTNAME or a DOMAIN NAME is required for an RHOSTS entry with a user."};
    }
    return std::nullopt;
}

ui::Reply cfg_rhost_edit_proc(EntryEdit<rhost_entry>& working_rhost, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<rhost_entry> FORM{RHOST_FIELDS, checkRemoteHost, "Edit/Change RHOSTS Entry",
                                                 "CANCEL RHOSTS Entry"};
    return FORM.handle(working_rhost, dialog, message);
}

ui::Item remoteHostLayout(bool adding) {
    return addOrEditLayout(
        adding, IDD_RHOST_ADD, IDD_RHOST_EDIT, "RHOSTS Entry",
        {grid(2, {label("Hostname"), entry(IDC_RHOST_HOST).chars(ENTRY_DIALOG_FIELD_WIDTH), label("Domain Name"),
                  entry(IDC_RHOST_DOMAIN), label(" User"), entry(IDC_RHOST_USER)})});
}

constexpr EntryKind<rhost_entry> RHOSTS{
    .list = IDC_RHOSTS,
    .line = [](const rhost_entry& entry) { return entry.qualifiedHost(); },
    .layout = remoteHostLayout,
    .procedure = cfg_rhost_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this RHOSTS entry?",
    .deleteCaption = "DELETE RHOSTS Entry",
};

// --- The page

constexpr ServiceText TEXTS[] = {
    {IDC_TELNET_PASSWORD, &services_data::telnetPassword, MAX_LOGIN_LENGTH},
    {IDC_NEWS_SERVER, &services_data::newsServer, MAX_TEXT_LENGTH},
};

class ServicesPage3 final : public ListPage {
public:
    ServicesPage3()
        : ListPage("\n********** SERVICES PAGE 3 WM_DESTROY **********\n", "Save changes from services page 3. \n",
                   TabKey::KeepsList) {}

private:
    std::vector<ListEditor*> lists() override { return {&working_host_list, &working_rhost_list}; }
    void loadFromModel(ui::Window) override { cfg_services3_init_working_services(tcp_data->services); }
    void fill(ui::Window page) override { cfg_services3_init_proc(page); }
    void retain(ui::Window page) override { cfg_services3_retain_proc(page, tcp_data->services); }

    void loadDefaults(ui::Window) override {
        init_services3(working_services);
        cfg_services3_init_working_services(working_services);
    }

    void cfg_services3_init_working_services(const services_data& source) {
        working_services = source;
        working_host_list.load(source.hosts.value);
        working_rhost_list.load(source.remoteHosts.value);
    }

    void cfg_services3_init_proc(ui::Window page) {
        fillLists(page);
        showTexts(page, TEXTS, working_services);
    }

    void cfg_services3_retain_proc(ui::Window page, services_data& model) const {
        retainTexts(page, TEXTS, model);
        working_host_list.retain(page, model.hosts.value);
        working_rhost_list.retain(page, model.remoteHosts.value);
    }

    services_data working_services;
    EntryList<host_entry> working_host_list{HOSTS, tcp_data->services.hosts.changed};
    EntryList<rhost_entry> working_rhost_list{RHOSTS, tcp_data->services.remoteHosts.changed};
};

}  // namespace

ui::Reply cfg_services3_proc(ui::Window page, ui::Message& message) {
    return library.page<ServicesPage3>().handle(page, message);
}

ui::Item services3Layout(ui::Id id, int) {
    const ui::Item fields = grid(2, {label("Telnet Password"), entry(IDC_TELNET_PASSWORD).with(ui::Style::Masked),
                                     label(" Quillark Server"), entry(IDC_NEWS_SERVER)});
    const ui::Item lists = row({listGroup("HOSTS", "(Resolve host names when nameserver is unavailable)", IDC_HOSTS),
                                listGroup("RHOSTS", "(Hosts authorized to use RSH server)", IDC_RHOSTS)});
    return pageLayout(id, "Configure Services (TELNET, NETRC)", "Configure   Services   (TELNET, HOSTS, RHOSTS)",
                      "Page 3 of 3", {fields, lists.with(ui::Style::Grow)}, listButtons());
}

}  // namespace cfgpages::services
