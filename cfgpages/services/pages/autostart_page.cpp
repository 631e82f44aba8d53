#include <map>
#include <ranges>

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

constexpr int PAGE_COUNT = 4;

// Stands for a control that a service does not have.
constexpr ui::Id NO_CONTROL = 0;

// The controls of one service.
struct ServiceRow {
    int page;
    ServiceField service;
    const char* program;
    const char* text;
    ui::Id start;
    ui::Id minimized = NO_CONTROL;
    ui::Id parameters = NO_CONTROL;
    ui::Id inetd = NO_CONTROL;
    ui::Id foreground = NO_CONTROL;
    bool SystemInfo::*kit = nullptr;
};

constexpr ServiceRow ROWS[] = {
    {1, &start_data::inetd, "inetd", "Enable this machine to start the inetd super server.", IDC_INETD_START},
    {1, &start_data::telnetd, "telnetd", "Enable other users to login to this machine.", IDC_TELNETD_START,
     IDC_TELNETD_MINIMIZED, IDC_TELNETD_PARAMETERS, IDC_TELNETD_INETD, IDC_TELNETD_FOREGROUND},
    {1, &start_data::ftpd, "ftpd", "Enable others to access your files by using FTP.", IDC_FTPD_START,
     IDC_FTPD_MINIMIZED, IDC_FTPD_PARAMETERS, IDC_FTPD_INETD, IDC_FTPD_FOREGROUND},
    {1, &start_data::tftpd, "tftpd", "Enable others to access your files by using TFTP.", IDC_TFTPD_START,
     IDC_TFTPD_MINIMIZED, IDC_TFTPD_PARAMETERS, IDC_TFTPD_INETD, IDC_TFTPD_FOREGROUND},
    {1, &start_data::rexecd, "rexecd", "Enable others to remotely execute commands.", IDC_REXECD_START,
     IDC_REXECD_MINIMIZED, IDC_REXECD_PARAMETERS, IDC_REXECD_INETD, IDC_REXECD_FOREGROUND},
    {2, &start_data::rshd, "rshd", "Enable others to remotely execute commands using rsh.", IDC_RSHD_START,
     IDC_RSHD_MINIMIZED, NO_CONTROL, IDC_RSHD_INETD, IDC_RSHD_FOREGROUND},
    {2, &start_data::lpd, "lpd", "Enable printer to accept network print jobs.", IDC_LPD_START, IDC_LPD_MINIMIZED,
     IDC_LPD_PARAMETERS, IDC_LPD_INETD, IDC_LPD_FOREGROUND},
    {2, &start_data::lprportd, "lprportd", "Enable this machine to redirect printer objects to remote printers.",
     IDC_LPRPORTD_START},
    {2, &start_data::nfsServer, "nfsd", "Enable this machine to function as an NFS server.", IDC_NFSD_START,
     IDC_NFSD_MINIMIZED, NO_CONTROL, NO_CONTROL, NO_CONTROL, &SystemInfo::nfs_installed},
    {2, &start_data::nfsClient, "nfsstart", "Enable this machine to mount remote file systems.", IDC_NFSSTART_START,
     NO_CONTROL, IDC_NFSSTART_PARAMETERS, NO_CONTROL, NO_CONTROL, &SystemInfo::nfs_installed},
    {3, &start_data::routed, "routed", "Enable automatic management of routing tables.", IDC_ROUTED_START,
     IDC_ROUTED_MINIMIZED, IDC_ROUTED_PARAMETERS},
    {3, &start_data::sendmail, "sendmail", "Enable this machine to receive mail from others.", IDC_SENDMAIL_START,
     IDC_SENDMAIL_MINIMIZED, IDC_SENDMAIL_PARAMETERS},
    {3, &start_data::mailApplication, "seravin", "Enable automatic starting of the Seravin application.",
     IDC_SERAVIN_START, IDC_SERAVIN_MINIMIZED, NO_CONTROL, NO_CONTROL, NO_CONTROL, &SystemInfo::seravin_installed},
    {3, &start_data::xServer, "tavrow", "Enable this machine to function as an X server.", IDC_TAVROW_START,
     IDC_TAVROW_MINIMIZED, IDC_TAVROW_PARAMETERS, NO_CONTROL, NO_CONTROL, &SystemInfo::tavrow_installed},
    {3, &start_data::talkd, "talkd", "Enable others to \"talk\" to you by using TALK.", IDC_TALKD_START,
     IDC_TALKD_MINIMIZED},
    {4, &start_data::portmap, "portmap", "Enable automatic starting of portmapper.", IDC_PORTMAP_START,
     IDC_PORTMAP_MINIMIZED},
    {4, &start_data::snmpd, "snmpd", "Enable this machine to function as an SNMP agent.", IDC_SNMPD_START,
     IDC_SNMPD_MINIMIZED},
};

ui::Window control(ui::Window page, ui::Id id) {
    return id == NO_CONTROL ? ui::Window() : page.item(id);
}
ui::Button button(ui::Window page, ui::Id id) {
    return ui::Button(control(page, id));
}
ui::Entry parametersField(ui::Window page, const ServiceRow& row) {
    return ui::Entry(control(page, row.parameters));
}

// Minimized and the parameters belong to a service's own start line.
void allowStartOptions(ui::Window page, const ServiceRow& row, bool allowed) {
    button(page, row.minimized).enable(allowed);
    parametersField(page, row).setReadOnly(!allowed);
}

void fillRow(ui::Window page, const ServiceRow& row, const Service& service) {
    const bool installed = !row.kit || systemInfo.*row.kit;
    const bool byInetd = service.via_inetd && !service.foreground;
    button(page, row.start).check(service.autostart);
    button(page, row.start).enable(installed);
    button(page, byInetd ? row.inetd : row.foreground).check();
    button(page, row.minimized).check(service.minimized && !byInetd);
    if (row.parameters != NO_CONTROL) showText(page, row.parameters, service.parameters, MAX_PARAMETERS_LENGTH);
    allowStartOptions(page, row, installed && !byInetd);
}

// A value whose control this dialog set does not have keeps what the model holds.
void retainRow(ui::Window page, const ServiceRow& row, Service& service) {
    if (const ui::Button start = button(page, row.start)) service.autostart = start.isChecked();
    if (const ui::Button minimized = button(page, row.minimized)) service.minimized = minimized.isChecked();
    if (const ui::Entry parameters = parametersField(page, row)) service.parameters = parameters.text();
    if (const ui::Button inetd = button(page, row.inetd)) {
        service.via_inetd = inetd.isChecked();
        service.foreground = !service.via_inetd;
    }
}

void cfg_start_init_working_data(const tcpip_data& model, start_data& working) {
    working = model.start;
}

void cfg_start_init(ui::Window page, const start_data& working, int number) {
    for (const ServiceRow& row : ROWS) {
        if (row.page == number) fillRow(page, row, working.*row.service);
    }
}

void cfg_start_get_data(ui::Window page, int number, tcpip_data& model) {
    for (const ServiceRow& row : ROWS) {
        if (row.page == number) retainRow(page, row, model.start.*row.service);
    }
    model.start_changed = true;
}

std::string withIconify(const std::string& parameters, bool wanted) {
    if (wanted)
        return contains(parameters, ICONIFY_OPTION) ? parameters : parameters + ' ' + std::string(ICONIFY_OPTION);
    std::string remaining;
    for (const std::string& word : kernel::splitWords(parameters)) {
        if (word != ICONIFY_OPTION) remaining += ' ' + word;
    }
    return remaining;
}

void followClick(ui::Window page, const ServiceRow& row, ui::Id clicked) {
    const ui::Entry parameters = parametersField(page, row);
    if (clicked == row.foreground) {
        allowStartOptions(page, row, true);
    } else if (clicked == row.inetd) {
        button(page, row.minimized).check(false);
        parameters.setText("");
        allowStartOptions(page, row, false);
    } else if (clicked == row.minimized && row.service == &start_data::xServer) {
        parameters.setText(withIconify(parameters.text(), button(page, row.minimized).isChecked()));
    }
}

class AutostartPages final : public Page {
public:
    AutostartPages()
        : Page({.destroyTrace = "\n********** AUTOSTART WM_DESTROY **********\n",
                .retainTrace = "Save changes from autostart page. \n"}) {}

private:
    int numberOf(ui::Window page) const { return numbers_.at(page.handle()); }

    void onCreate(ui::Window page) override { numbers_[page.handle()] = current_start_screen; }
    void onTurn(ui::Window, int number) override { current_start_screen = number; }
    void loadFromModel(ui::Window) override { cfg_start_init_working_data(*tcp_data, working_start); }

    void loadDefaults(ui::Window) override {
        tcp_data->start_changed = true;
        init_start(working_start);
    }

    void fill(ui::Window page) override { cfg_start_init(page, working_start, numberOf(page)); }
    void retain(ui::Window page) override { cfg_start_get_data(page, numberOf(page), *tcp_data); }

    void onControl(ui::Window page, const ui::Control& event) override {
        if (event.notice != ui::BN_CLICKED) return;
        for (const ServiceRow& row : ROWS) followClick(page, row, event.id);
    }

    void onHostMessage(ui::Window, ui::Message& message) override {
        if (message.id == notebook::WM_USERCLOSING_2) return retainForClosing(message.get(notebook::WM_USERCLOSING_2));
        retain_on_destroy = false;
        if (message.id == notebook::WM_USERDISCARD) library.discard = true;
        if (message.id == notebook::WM_USERCLOSING) runClosingChecks(message.get(notebook::WM_USERCLOSING));
    }

    void retainForClosing(const notebook::NumberedPage& page) {
        trace("\n********** AUTOSTART WM_USERCLOSING_2 \n");
        current_start_screen = page.number;
        cfg_start_get_data(page.window, page.number, *tcp_data);
    }

    void runClosingChecks(const notebook::Closing& closing) {
        trace("\n********** AUTOSTART WM_USERCLOSING \n");
        dropPending();
        library.noteClosing(closing);
        WindowOwner frame(library.hwndFrame);
        library.answerClosing(check_start(frame, tcp_data->start));
        trace("check_portmap \n");
        check_portmap(frame, tcp_data->start);
    }

    // Pending edits belong to the page that was turned to last.
    void onDestroy(ui::Window page) override {
        if (retain_on_destroy && numberOf(page) == current_start_screen) Page::onDestroy(page);
    }

    start_data working_start;
    bool retain_on_destroy = true;
    std::map<ui::Reply, int> numbers_;
};

// The other dialog sets lack the SNMP agent, and show two services on a page that does not serve them.
bool isShownOn(const ServiceRow& row, int number) {
    constexpr int PRINTING_PAGE = 2;
    constexpr int MAIL_PAGE = 3;
    if (!library.dbcs_display && !library.iaa_display) return row.page == number;
    if (row.service == &start_data::snmpd) return false;
    if (row.service == &start_data::talkd)
        return number == PRINTING_PAGE || (number == MAIL_PAGE && !library.dbcs_display);
    if (row.service == &start_data::lprportd && library.dbcs_display) return number == MAIL_PAGE;
    return row.page == number;
}

constexpr int GRID_COLUMNS = 4;
// Longer parameters scroll; a wider field would leave the notebook too wide for a screen of 640 pels.
constexpr int PARAMETERS_WIDTH = 16;

bool hasParameters(const ServiceRow& service) {
    return service.parameters != NO_CONTROL && !(library.dbcs_display && service.service == &start_data::rexecd);
}

ui::layout::Items rowLayout(const ServiceRow& service) {
    using namespace ui::layout;
    constexpr int INDENT = 20;
    return {
        checkBox(service.start, service.text).span(GRID_COLUMNS),
        row({gap(INDENT), label(kernel::format("(%s)", service.program))}),
        service.inetd == NO_CONTROL ? gap()
                                    : row({label("Start using"), radioButton(service.inetd, "inetd"),
                                           radioButton(service.foreground, "Foreground session")}),
        service.minimized == NO_CONTROL ? gap() : checkBox(service.minimized, "Minimized"),
        hasParameters(service) ? entry(service.parameters).chars(PARAMETERS_WIDTH) : gap(),
    };
}

}  // namespace

ui::Reply cfg_start_proc(ui::Window page, ui::Message& message) {
    return library.page<AutostartPages>().handle(page, message);
}

ui::Item autostartLayout(ui::Id id, int number) {
    using namespace ui::layout;
    const auto shown = [number](const ServiceRow& service) { return isShownOn(service, number); };
    // A page on which no service takes parameters has no heading for them.
    const bool withParameters = std::ranges::any_of(ROWS | std::views::filter(shown), hasParameters);
    Items cells = {
        label("Select Service for Automatic Starting").span(withParameters ? GRID_COLUMNS - 1 : GRID_COLUMNS)};
    if (withParameters) cells.push_back(label("Parameters"));
    for (const ServiceRow& service : ROWS | std::views::filter(shown))
        std::ranges::move(rowLayout(service), std::back_inserter(cells));
    return pageLayout(id, "Configure Automatic Starting of Services",
                      "Configure   Automatic   Starting   Of   Services",
                      kernel::format("Page %d of %d", number, PAGE_COUNT), {grid(GRID_COLUMNS, cells), stretch()});
}

}  // namespace cfgpages::services
