// The two SNMP pages: contact, location and MIB2.TBL; trap destinations and communities.
#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/list_page.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

using namespace ui::layout;

constexpr std::size_t MAX_MIB_NAME_LENGTH = 24;
constexpr std::size_t MAX_SYNTAX_LENGTH = 8;
constexpr std::size_t MAX_COMMUNITY_LENGTH = 16;
constexpr const char* HEADING = "Configure   SNMP";

// The widths of the first two of a list's three columns.
struct ColumnWidths {
    std::size_t mibName, asn1Name, community, network;
};

ColumnWidths columnWidths() {
    constexpr ColumnWidths IAA{32, 35, 50, 54};
    constexpr ColumnWidths HIGH_RESOLUTION{20, 27, 20, 21};
    constexpr ColumnWidths STANDARD{20, 20, 17, 17};
    if (library.iaa_display) return IAA;
    return !systemInfo.hasStandardAdapter() && systemInfo.hasHighResolutionDisplay() ? HIGH_RESOLUTION : STANDARD;
}

std::string mibLine(const mib_entry& entry) {
    const ColumnWidths widths = columnWidths();
    return joinColumns({{entry.name, widths.mibName}, {entry.asn1_name, widths.asn1Name}, {entry.syntax}});
}

std::string communityLine(const pwsrc_entry& entry) {
    const ColumnWidths widths = columnWidths();
    return joinColumns({{entry.community, widths.community}, {entry.network, widths.network}, {entry.mask}});
}

// A list group whose lines stand in columns under `headings`.
ui::Item tableGroup(std::string title, std::string explanation, std::string headings, ui::Id id) {
    ui::Item table = listGroup(std::move(title), std::move(explanation), id);
    table.items.back() = table.items.back().with(ui::Style::FixedPitch);
    table.items.insert(table.items.end() - 1, label(std::move(headings)).with(ui::Style::FixedPitch));
    return table;
}

// --- MIB2.TBL

constexpr EntryField<mib_entry> MIB_FIELDS[] = {
    {IDC_MIB_NAME, &mib_entry::name, MAX_MIB_NAME_LENGTH, check_no_space_proc},
    {IDC_MIB_ASN1, &mib_entry::asn1_name, MAX_MIB_NAME_LENGTH, check_no_space_proc},
    {IDC_MIB_SYNTAX, &mib_entry::syntax, MAX_SYNTAX_LENGTH},
};

std::optional<Refusal> checkMibEntry(const EntryEdit<mib_entry>& edit) {
    if (edit.duplicatesAnother()) return Refusal{IDC_MIB_NAME, "You are not allowed to enter duplicate textual names."};
    return checkNoGap<mib_entry>(MIB_FIELDS, edit.entry);
}

ui::Reply cfg_mib_edit_proc(EntryEdit<mib_entry>& edit, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<mib_entry> FORM{MIB_FIELDS, checkMibEntry, "Edit/Change MIB2.TBL Entry",
                                               "CANCEL MIB2.TBL Entry"};
    mib_entry& working_mib = edit.entry;
    if (message.id == ui::WM_INITDLG) {
        ui::List(dialog, IDC_MIB_SYNTAX)
            .setItems({"Number", "Internet", "Counter", "Gauge", "Ticks", "String", "Display", "Object"});
        if (!working_mib.name.empty() && working_mib.syntax.empty()) working_mib.syntax = "Counter";
    }
    return FORM.handle(edit, dialog, message);
}

ui::Item mibLayout(bool adding) {
    return addOrEditLayout(
        adding, IDD_MIB_ADD, IDD_MIB_EDIT, "MIB2.TBL Entry",
        {grid(2, {label("Textual Name"), entry(IDC_MIB_NAME).chars(ENTRY_DIALOG_FIELD_WIDTH), label("ASN1 Notation"),
                  entry(IDC_MIB_ASN1), label("Syntax"), comboBox(IDC_MIB_SYNTAX)})});
}

constexpr EntryKind<mib_entry> MIB_ENTRIES{
    .list = IDC_MIB_ENTRIES,
    .line = mibLine,
    .layout = mibLayout,
    .procedure = cfg_mib_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this MIB2.TBL entry?",
    .deleteCaption = "DELETE MIB2.TBL Entry",
};

// --- SNMPTRAP.DST

constexpr EntryField<trap_entry> TRAP_FIELDS[] = {
    {IDC_TRAP_HOST, &trap_entry::host, MAX_HOST_NAME_LENGTH, check_no_space_proc}};

std::optional<Refusal> checkTrap(const EntryEdit<trap_entry>& edit) {
    if (!edit.entry.host.empty()) return std::nullopt;
    return Refusal{IDC_TRAP_HOST, "The HOST field is required and must be entered to retain this SNMPTRAP.DST entry."};
}

ui::Reply cfg_trap_edit_proc(EntryEdit<trap_entry>& trap_host, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<trap_entry> FORM{TRAP_FIELDS, checkTrap, "Edit/Change SNMPTRAP.DST Entry",
                                                "CANCEL SNMPTRAP.DST Entry"};
    return FORM.handle(trap_host, dialog, message);
}

ui::Item trapLayout(bool adding) {
    const bool dbcs = library.dbcs_display;
    return addOrEditLayout(adding, dbcs ? IDD_TRAP_ADD_DBCS : IDD_TRAP_ADD, dbcs ? IDD_TRAP_EDIT_DBCS : IDD_TRAP_EDIT,
                           "SNMPTRAP.DST Entry",
                           {grid(2, {label("Host"), entry(IDC_TRAP_HOST).chars(ENTRY_DIALOG_FIELD_WIDTH), gap(),
                                     label("(<IP Address or Hostname>)")})});
}

constexpr EntryKind<trap_entry> TRAPS{
    .list = IDC_TRAPS,
    .line = [](const trap_entry& trap) { return trap.host; },
    .layout = trapLayout,
    .procedure = cfg_trap_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this SNMPTRAP.DST entry?",
    .deleteCaption = "DELETE SNMPTRAP.DST Entry",
    .duplicateWarning = "The following SNMPTRAP.DST Entry was dropped because it was a duplicate entry:\n\n%s\n",
};

// --- PW.SRC

constexpr EntryField<pwsrc_entry> COMMUNITY_FIELDS[] = {
    {IDC_COMMUNITY_NAME, &pwsrc_entry::community, MAX_COMMUNITY_LENGTH, check_no_space_proc},
    {IDC_COMMUNITY_NETWORK, &pwsrc_entry::network, MAX_ADDRESS_LENGTH, check_address_field_proc},
    {IDC_COMMUNITY_MASK, &pwsrc_entry::mask, MAX_ADDRESS_LENGTH, check_address_field_proc},
};

std::optional<Refusal> checkCommunity(const EntryEdit<pwsrc_entry>& edit) {
    if (!edit.duplicatesAnother()) return checkNoGap<pwsrc_entry>(COMMUNITY_FIELDS, edit.entry);
    return Refusal{IDC_COMMUNITY_NAME,
                   "You are not allowed to enter duplicate                                  community names."};
}

ui::Reply cfg_pwsrc_edit_proc(EntryEdit<pwsrc_entry>& working_pwsrc, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<pwsrc_entry> FORM{COMMUNITY_FIELDS, checkCommunity, "Edit/Change PW.SRC Entry",
                                                 "CANCEL PW.SRC Entry"};
    return FORM.handle(working_pwsrc, dialog, message);
}

ui::Item communityLayout(bool adding) {
    return addOrEditLayout(adding, IDD_PWSRC_ADD, IDD_PWSRC_EDIT, "PW.SRC Entry",
                           {grid(2, {label("Community Name"), entry(IDC_COMMUNITY_NAME).chars(ENTRY_DIALOG_FIELD_WIDTH),
                                     label("Desired Network"), entry(IDC_COMMUNITY_NETWORK), label("SNMP Mask"),
                                     entry(IDC_COMMUNITY_MASK)})});
}

constexpr EntryKind<pwsrc_entry> COMMUNITIES{
    .list = IDC_COMMUNITIES,
    .line = communityLine,
    .layout = communityLayout,
    .procedure = cfg_pwsrc_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this PW.SRC entry?",
    .deleteCaption = "DELETE PW.SRC Entry",
};

// --- The pages

constexpr ServiceText TEXTS[] = {
    {IDC_CONTACT, &services_data::contact, MAX_TEXT_LENGTH, nullptr},
    {IDC_LOCATION, &services_data::location, MAX_TEXT_LENGTH, nullptr},
};

class SnmpPage1 final : public ListPage {
public:
    SnmpPage1()
        : ListPage("********** SNMP PAGE 1 WM_DESTROY **********\n", "Save changes from snmp page 1. \n",
                   TabKey::KeepsList) {}

private:
    std::vector<ListEditor*> lists() override { return {&working_mib_list}; }
    void retain(ui::Window page) override { cfg_services4_retain_proc(page, *tcp_data); }

    void loadFromModel(ui::Window) override {
        cfg_services4_init_working_services(tcp_data->services);
        cfg_snmp_init_working_snmp(tcp_data->snmp);
    }

    void loadDefaults(ui::Window) override {
        snmp_data defaults;
        init_services4(working_services);
        init_snmp(defaults);
        cfg_snmp_init_working_snmp(defaults);
    }

    void fill(ui::Window page) override {
        cfg_services4_init_proc(page);
        cfg_snmp_init_proc(page);
    }

    void cfg_services4_init_working_services(const services_data& source) { working_services = source; }
    void cfg_snmp_init_working_snmp(const snmp_data& source) { working_mib_list.load(source.mib_entries); }
    void cfg_services4_init_proc(ui::Window page) const { showTexts(page, TEXTS, working_services); }
    void cfg_snmp_init_proc(ui::Window page) { fillLists(page); }

    void cfg_services4_retain_proc(ui::Window page, tcpip_data& model) const {
        retainTexts(page, TEXTS, model.services);
        working_mib_list.retain(page, model.snmp.mib_entries);
    }

    services_data working_services;
    EntryList<mib_entry> working_mib_list{MIB_ENTRIES, tcp_data->snmp.mib_changed};
};

class SnmpPage2 final : public ListPage {
public:
    SnmpPage2()
        : ListPage("\n********** SNMP PAGE 2 WM_DESTROY **********\n", "Save changes from snmp page 2. \n",
                   TabKey::KeepsList) {}

private:
    std::vector<ListEditor*> lists() override { return {&traps_, &working_pwsrc_list}; }
    void loadFromModel(ui::Window) override { cfg_services5_init_working_services(tcp_data->snmp); }
    void loadDefaults(ui::Window) override { init_snmp2(working_snmp); }
    void fill(ui::Window page) override { cfg_services5_init_proc(page); }
    void retain(ui::Window page) override { cfg_services5_retain_proc(page, tcp_data->snmp); }

    void cfg_services5_init_working_services(const snmp_data& source) { working_snmp = source; }

    void cfg_services5_init_proc(ui::Window page) {
        traps_.load(working_snmp.traps);
        working_pwsrc_list.load(working_snmp.communities);
        fillLists(page);
    }

    void cfg_services5_retain_proc(ui::Window page, snmp_data& model) const {
        traps_.retain(page, model.traps);
        working_pwsrc_list.retain(page, model.communities);
    }

    snmp_data working_snmp;
    EntryList<trap_entry> traps_{TRAPS, tcp_data->snmp.trap_changed};
    EntryList<pwsrc_entry> working_pwsrc_list{COMMUNITIES, tcp_data->snmp.community_changed};
};

}  // namespace

ui::Reply cfg_services4_proc(ui::Window page, ui::Message& message) {
    return library.page<SnmpPage1>().handle(page, message);
}

ui::Reply cfg_services5_proc(ui::Window page, ui::Message& message) {
    return library.page<SnmpPage2>().handle(page, message);
}

ui::Item snmp1Layout(ui::Id id, int) {
    return pageLayout(
        id, "Configure SNMP", HEADING, "Page 1 of 2",
        {grid(2, {label("SYSCONTACT"), entry(IDC_CONTACT), label("SYSLOCATION"), entry(IDC_LOCATION)}),
         tableGroup("MIB2.TBL File", "(Defines mapping between an object's ASN.1 notation and its textual notation)",
                    mibLine({"Textual Name", "ASN.1 Name", "Syntax"}), IDC_MIB_ENTRIES)},
        listButtons());
}

ui::Item snmp2Layout(ui::Id id, int) {
    return pageLayout(id, "Configure Services (SNMP)", HEADING, "Page 2 of 2",
                      {listGroup("SNMPTRAP.DST", "(Destination hosts to receive TRAP messages)", IDC_TRAPS),
                       tableGroup("PW.SRC File", "(Community names for SNMP Agent)",
                                  communityLine({"Community Name", "Desired Network", "SNMP Mask"}), IDC_COMMUNITIES)},
                      listButtons());
}

}  // namespace cfgpages::services
