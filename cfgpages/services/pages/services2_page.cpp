// The second services page: the hosts that ping monitors, remote printing and remote execution.
#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/list_page.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

using namespace ui::layout;

constexpr std::size_t MAX_PRINTER_LENGTH = 25;
constexpr std::size_t MAX_PORT_COUNT_DIGITS = 2;

constexpr EntryField<pinghost_entry> PINGHOST_FIELDS[] = {
    {IDC_PINGHOST_ADDRESS, &pinghost_entry::address, MAX_ADDRESS_LENGTH, check_address_field_proc},
    {IDC_PINGHOST_DESCRIPTION, &pinghost_entry::description, MAX_TEXT_LENGTH, check_no_space_proc},
};

std::optional<Refusal> checkPinghost(const EntryEdit<pinghost_entry>& edit) {
    if (edit.entry.address.empty()) {
        return Refusal{IDC_PINGHOST_ADDRESS,
                       "The HOST IP ADDRESS field is required and must be entered to retain this PINGHOST entry."};
    }
    if (edit.duplicatesAnother()) return Refusal{IDC_PINGHOST_ADDRESS, DUPLICATE_HOST_TEXT};
    return std::nullopt;
}

ui::Reply cfg_pinghost_edit_proc(EntryEdit<pinghost_entry>& working_pinghost, ui::Window dialog, ui::Message& message) {
    static constexpr EntryForm<pinghost_entry> FORM{PINGHOST_FIELDS, checkPinghost, "Edit/Change PINGHOST Entry",
                                                    "CANCEL PINGHOST Entry"};
    return FORM.handle(working_pinghost, dialog, message);
}

ui::Item pinghostLayout(bool adding) {
    return addOrEditLayout(
        adding, IDD_PINGHOST_ADD, IDD_PINGHOST_EDIT, "PINGHOST",
        {grid(2, {label("Host IP Address"), entry(IDC_PINGHOST_ADDRESS).chars(ENTRY_DIALOG_FIELD_WIDTH),
                  label("Description"), entry(IDC_PINGHOST_DESCRIPTION)})});
}

constexpr EntryKind<pinghost_entry> PINGHOSTS{
    .list = IDC_PINGHOSTS,
    .line = [](const pinghost_entry& host) { return host.address; },
    .layout = pinghostLayout,
    .procedure = cfg_pinghost_edit_proc,
    .deleteQuestion = "Do you really want to DELETE this PINGHOST entry?",
    .deleteCaption = "DELETE PINGHOST Entry",
};

constexpr ServiceText TEXTS[] = {
    {IDC_PRINT_SERVER, &services_data::remotePrintServer, MAX_TEXT_LENGTH},
    {IDC_PRINTER, &services_data::remotePrinter, MAX_PRINTER_LENGTH},
    {IDC_REMOTE_USER, &services_data::remoteUser, MAX_LOGIN_LENGTH},
    {IDC_REMOTE_PASSWORD, &services_data::remotePassword, MAX_LOGIN_LENGTH},
};

class ServicesPage2 final : public ListPage {
public:
    ServicesPage2()
        : ListPage("\n********** SERVICES PAGE 2 WM_DESTROY **********\n", "Save changes from services page 2. \n",
                   TabKey::LeavesList) {}

private:
    std::vector<ListEditor*> lists() override { return {&working_pinghost_list}; }
    void loadFromModel(ui::Window) override { cfg_services2_init_working_services(tcp_data->services); }
    void fill(ui::Window page) override { cfg_services2_init_proc(page); }
    void retain(ui::Window page) override { cfg_services2_retain_proc(page, tcp_data->services); }

    void loadDefaults(ui::Window) override {
        init_services2(working_services);
        cfg_services2_init_working_services(working_services);
    }

    void cfg_services2_init_working_services(const services_data& source) {
        working_services = source;
        working_pinghost_list.load(source.pingHosts.value);
    }

    void cfg_services2_init_proc(ui::Window page) {
        fillLists(page);
        ui::List(page, IDC_PINGHOSTS).select(0);
        showTexts(page, TEXTS, working_services);
        showText(page, IDC_LPD_PORTS, std::to_string(working_services.lpdPortCount.value), MAX_PORT_COUNT_DIGITS,
                 check_number_field_proc);
    }

    void cfg_services2_retain_proc(ui::Window page, services_data& model) const {
        working_pinghost_list.retain(page, model.pingHosts.value);
        retainTexts(page, TEXTS, model);
        if (const auto count = kernel::parseNumber(page.item(IDC_LPD_PORTS).text())) model.lpdPortCount.update(*count);
    }

    services_data working_services;
    EntryList<pinghost_entry> working_pinghost_list{PINGHOSTS, tcp_data->services.pingHosts.changed};
};

}  // namespace

ui::Reply cfg_services2_proc(ui::Window page, ui::Message& message) {
    return library.page<ServicesPage2>().handle(page, message);
}

ui::Item services2Layout(ui::Id id, int) {
    const ui::Item fields = grid(2, {
                                        label("Remote Print Server"),
                                        entry(IDC_PRINT_SERVER),
                                        label("Remote Print Server's Printer"),
                                        entry(IDC_PRINTER),
                                        label("Maximum number of LPD Ports"),
                                        entry(IDC_LPD_PORTS),
                                        label("Username for REXEC & Remote Printing"),
                                        entry(IDC_REMOTE_USER),
                                        label("Password for REXEC Users"),
                                        entry(IDC_REMOTE_PASSWORD).with(ui::Style::Masked),
                                    });
    return pageLayout(id, "Configure Services (PINGHOST, LPR, REXEC)", "Configure   Services   (PINGHOST, LPR, REXEC)",
                      "Page 2 of 3", {listGroup("PINGHOST.LST", "(Hosts to be monitored)", IDC_PINGHOSTS), fields},
                      listButtons());
}

}  // namespace cfgpages::services
