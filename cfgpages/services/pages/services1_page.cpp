// The first services page: the code page, the FTP users, this machine's names and the name servers.
#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/list_page.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

using namespace ui::layout;

constexpr std::size_t MAX_CREDENTIAL_LENGTH = 30;
constexpr const char* NO_CODE_PAGE = "none";
// Narrow enough for the notebook to fit a screen of 640 pels; longer names scroll.
constexpr int NAMESERVER_LIST_CHARS = 30;
constexpr int NAME_FIELD_CHARS = 15;

// --- FTP users

constexpr EntryField<ftp_user_entry> FTP_USER_FIELDS[] = {
    {IDC_FTP_NAME, &ftp_user_entry::name, MAX_CREDENTIAL_LENGTH, check_no_space_proc},
    {IDC_FTP_PASSWORD, &ftp_user_entry::password, MAX_CREDENTIAL_LENGTH, check_no_space_proc},
    {IDC_FTP_READ, &ftp_user_entry::readDirectories, MAX_DIRECTORIES_LENGTH},
    {IDC_FTP_WRITE, &ftp_user_entry::writeDirectories, MAX_DIRECTORIES_LENGTH},
};

std::optional<Refusal> checkFtpUser(const EntryEdit<ftp_user_entry>& edit) {
    if (edit.entry.name.empty()) {
        return Refusal{IDC_FTP_NAME,
                       "The FTP USERNAME field is required and must be entered to retain this FTP User entry."};
    }
    if (edit.duplicatesAnother()) return Refusal{IDC_FTP_NAME, "You are not allowed to enter duplicate usernames."};
    if (!edit.entry.lacksPassword()) return std::nullopt;
    return Refusal{IDC_FTP_PASSWORD,
                   "The FTP PASSWORD field is required for all usernames except \"anonymous\" (all lower case)."};
}

ui::Reply cfg_ftp_user_edit_proc(EntryEdit<ftp_user_entry>& edit, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<ftp_user_entry> FORM{FTP_USER_FIELDS, checkFtpUser, "Edit/Change FTP User",
                                                    "FTP User Edit/Change CANCEL"};
    ftp_user_entry& working_ftp_user = edit.entry;
    if (message.id == ui::WM_INITDLG) {
        ui::Button(dialog, IDC_FTP_DENY_READ).check(working_ftp_user.denyRead);
        ui::Button(dialog, IDC_FTP_DENY_WRITE).check(working_ftp_user.denyWrite);
    } else if (message.id == ui::WM_COMMAND) {
        working_ftp_user.denyRead = ui::Button(dialog, IDC_FTP_DENY_READ).isChecked();
        working_ftp_user.denyWrite = ui::Button(dialog, IDC_FTP_DENY_WRITE).isChecked();
    }
    return FORM.handle(edit, dialog, message);
}

ui::Item accessGroup(const char* access, ui::Id directories, ui::Id deny) {
    return group(
        kernel::format("Directory access for %s", access),
        {entry(directories), checkBox(deny, kernel::format("Deny %s access to directories listed.", access)),
         label(kernel::format(
             "Note: Checking this box gives %s access to ANY drive or directory NOT explicitly listed.", access))});
}

ui::Item ftpUserLayout(bool adding) {
    ui::Item layout = addOrEditLayout(adding, IDD_FTP_USER_ADD, IDD_FTP_USER_EDIT, "FTP User",
                                      {grid(2, {label("Username"), entry(IDC_FTP_NAME), label("Password"),
                                                entry(IDC_FTP_PASSWORD).with(ui::Style::Masked)}),
                                       accessGroup("read", IDC_FTP_READ, IDC_FTP_DENY_READ),
                                       accessGroup("write", IDC_FTP_WRITE, IDC_FTP_DENY_WRITE)});
    if (adding) layout.text = "FTP User - Insert After";
    return layout;
}

constexpr EntryKind<ftp_user_entry> FTP_USERS{
    .list = IDC_FTP_USERS,
    .line = [](const ftp_user_entry& user) { return user.name; },
    .layout = ftpUserLayout,
    .procedure = cfg_ftp_user_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this FTP username and password?",
    .deleteCaption = "DELETE FTP User",
};

// --- Name servers

constexpr EntryField<nameserver_entry> NAMESERVER_FIELDS[] = {
    {IDC_NAMESERVER_ADDRESS, &nameserver_entry::address, MAX_ADDRESS_LENGTH, check_address_field_proc}};

std::optional<Refusal> checkNameserver(const EntryEdit<nameserver_entry>& edit) {
    if (!edit.entry.address.empty()) return std::nullopt;
    return Refusal{IDC_NAMESERVER_ADDRESS,
                   "The NAMESERVER ADDRESS field is required and must be entered to retain the nameserver statement."};
}

ui::Reply cfg_nameserver_edit_proc(EntryEdit<nameserver_entry>& nameserver_address, ui::Window dialog,
                                   ui::Message& message) {
    static constexpr EntryForm<nameserver_entry> FORM{NAMESERVER_FIELDS, checkNameserver, "Edit/Change Nameserver",
                                                      "Edit/Change Nameserver CANCEL"};
    return FORM.handle(nameserver_address, dialog, message);
}

ui::Item nameserverLayout(bool adding) {
    const bool dbcs = library.dbcs_display;
    return addOrEditLayout(adding, dbcs ? IDD_NAMESERVER_ADD_DBCS : IDD_NAMESERVER_ADD,
                           dbcs ? IDD_NAMESERVER_EDIT_DBCS : IDD_NAMESERVER_EDIT, "Nameserver",
                           {row({label("Nameserver Address"), entry(IDC_NAMESERVER_ADDRESS).chars(MAX_ADDRESS_LENGTH),
                                 label("(<IP Address>)")})});
}

constexpr EntryKind<nameserver_entry> NAMESERVERS{
    .list = IDC_NAMESERVERS,
    .line = [](const nameserver_entry& server) { return server.address; },
    .layout = nameserverLayout,
    .procedure = cfg_nameserver_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this nameserver statement?",
    .deleteCaption = "DELETE Nameserver",
    .duplicateWarning = "The following Nameserver Entry was dropped because it was a duplicate entry:\n\n%s\n",
};

// --- The page

constexpr ServiceText TEXTS[] = {
    {IDC_HOST_NAME, &services_data::hostName, MAX_HOST_NAME_LENGTH},
    {IDC_DOMAIN, &services_data::domain, MAX_TEXT_LENGTH},
    {IDC_CODE_PAGE, &services_data::codePage, MAX_CODE_PAGE_LENGTH, nullptr},
};

class ServicesPage1 final : public ListPage {
public:
    ServicesPage1()
        : ListPage("\n********** SERVICES PAGE 1 WM_DESTROY **********\n", "Save changes from services page 1. \n",
                   TabKey::LeavesList, /*hasKeysHelp=*/true) {}

private:
    std::vector<ListEditor*> lists() override { return {&working_ftp_user_list, &nameServers_}; }
    void loadFromModel(ui::Window) override { cfg_services_init_working_services(tcp_data->services); }
    void fill(ui::Window page) override { cfg_services_init_proc(page); }
    void retain(ui::Window page) override { cfg_services_retain_proc(page, tcp_data->services); }

    void loadDefaults(ui::Window) override {
        init_services(working_services);
        cfg_services_init_working_services(working_services);
    }

    void cfg_services_init_working_services(const services_data& source) {
        working_services = source;
        if (source.codePage.value.empty()) working_services.codePage.value = NO_CODE_PAGE;
        working_ftp_user_list.load(source.ftpUsers.value);
        nameServers_.load(source.nameServers.value);
    }

    void cfg_services_init_proc(ui::Window page) {
        fillLists(page);
        ui::List(page, IDC_CODE_PAGE).setItems({NO_CODE_PAGE, "TCPDECMU", "TCP8859"});
        showTexts(page, TEXTS, working_services);
    }

    void cfg_services_retain_proc(ui::Window page, services_data& model) const {
        working_ftp_user_list.retain(page, model.ftpUsers.value);
        nameServers_.retain(page, model.nameServers.value);
        retainTexts(page, TEXTS, model);
    }

    services_data working_services;
    EntryList<ftp_user_entry> working_ftp_user_list{FTP_USERS, tcp_data->services.ftpUsers.changed};
    EntryList<nameserver_entry> nameServers_{NAMESERVERS, tcp_data->services.nameServers.changed};
};

}  // namespace

ui::Reply cfg_services_proc(ui::Window page, ui::Message& message) {
    return library.page<ServicesPage1>().handle(page, message);
}

ui::Item services1Layout(ui::Id id, int) {
    const ui::Item codePage = row({label("CODEPAGE"), comboBox(IDC_CODE_PAGE).chars(MAX_ADDRESS_LENGTH),
                                   label("(Name of codepage dll)"), stretch()});
    const ui::Item resolver =
        group("RESOLV", {
                            grid(2, {label("This Machine's Hostname"), entry(IDC_HOST_NAME).chars(NAME_FIELD_CHARS),
                                     label("Domain Name"), entry(IDC_DOMAIN).chars(NAME_FIELD_CHARS)}),
                            label("Domain Nameserver(s) (address) "),
                            list(IDC_NAMESERVERS).chars(NAMESERVER_LIST_CHARS).with(ui::Style::Grow),
                        });
    return pageLayout(
        id, "Configure Services (FTP, HOSTNAME, RESOLV)", "Configure   Services   (FTP, DOMAIN NAME SERVICES)",
        "Page 1 of 3",
        {codePage, row({listGroup("TRUSERS", "(FTP Access Protection)", IDC_FTP_USERS), resolver.with(ui::Style::Grow)})
                       .with(ui::Style::Grow)},
        listButtons());
}

}  // namespace cfgpages::services
