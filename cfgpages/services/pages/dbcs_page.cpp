#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

using Setting = std::string dbcs_data::*;

struct Choice {
    Setting setting;
    ui::Id button;
    const char* text;
    std::string_view value;
};

constexpr Choice CHOICES[] = {
    {&dbcs_data::country, IDC_DBCS_JAPAN, "Japan", JAPAN},
    {&dbcs_data::country, IDC_DBCS_KOREA, "Korea", KOREA},
    {&dbcs_data::country, IDC_DBCS_TAIWAN, "Taiwan", TAIWAN},
    {&dbcs_data::telnet, IDC_DBCS_TELNET_SBCS, "No convert (SBCS)", CODE_ASCII},
    {&dbcs_data::telnet, IDC_DBCS_TELNET_DBCS, "No convert (DBCS)", CODE_VREL},
    {&dbcs_data::telnet, IDC_DBCS_TELNET_EUC, "Vrel from/to EUC", CODE_EUC},
    {&dbcs_data::ftp, IDC_DBCS_FTP_ASCII, "No convert", CODE_ASCII},
    {&dbcs_data::ftp, IDC_DBCS_FTP_EUC, "Vrel from/to EUC", CODE_EUC},
    {&dbcs_data::ftp, IDC_DBCS_FTP_JIS, "Vrel from/to JIS", CODE_JIS},
    {&dbcs_data::ftpd, IDC_DBCS_FTPD_ASCII, "No convert", CODE_ASCII},
    {&dbcs_data::ftpd, IDC_DBCS_FTPD_EUC, "Vrel from/to EUC", CODE_EUC},
    {&dbcs_data::ftpd, IDC_DBCS_FTPD_JIS, "Vrel from/to JIS", CODE_JIS},
    {&dbcs_data::lpr, IDC_DBCS_LPR_ASCII, "No convert", CODE_ASCII},
    {&dbcs_data::lpr, IDC_DBCS_LPR_EUC, "Vrel to EUC", CODE_EUC},
    {&dbcs_data::lpd, IDC_DBCS_LPD_ASCII, "No convert", CODE_ASCII},
    {&dbcs_data::lpd, IDC_DBCS_LPD_EUC, "Vrel from EUC", CODE_EUC},
    {&dbcs_data::lpd, IDC_DBCS_LPD_JIS, "Vrel from JIS", CODE_JIS},
};

struct Group {
    Setting setting;
    const char* title;
    std::string_view fallback;
};

constexpr Group GROUPS[] = {
    {&dbcs_data::country, "Country", JAPAN}, {&dbcs_data::telnet, "TELNET", CODE_VREL},
    {&dbcs_data::ftp, "FTP", CODE_ASCII},    {&dbcs_data::ftpd, "FTPD", CODE_ASCII},
    {&dbcs_data::lpr, "LPR", CODE_ASCII},    {&dbcs_data::lpd, "LPD", CODE_ASCII},
};

bool isAvailableIn(std::string_view country, const Choice& choice) {
    if (choice.setting == &dbcs_data::country) return true;
    if (country == KOREA) return choice.setting == &dbcs_data::telnet && choice.value != CODE_EUC;
    return country != TAIWAN || choice.value != CODE_JIS;
}

void readChoices(ui::Window page, dbcs_data& dbcs) {
    for (const Choice& choice : CHOICES) {
        if (ui::Button(page, choice.button).isChecked()) dbcs.*choice.setting = choice.value;
    }
}

void applyCountryRule(ui::Window page) {
    dbcs_data shown;
    readChoices(page, shown);
    for (const Choice& choice : CHOICES) page.item(choice.button).enable(isAvailableIn(shown.country, choice));
}

void supplyDefaults(dbcs_data& dbcs) {
    for (const Group& group : GROUPS) {
        if ((dbcs.*group.setting).empty()) dbcs.*group.setting = group.fallback;
    }
}

void cfg_start_init_working_dbcs(const tcpip_data& model, dbcs_data& working) {
    working = model.dbcs;
    supplyDefaults(working);
}

void cfg_dbcs_init(ui::Window page, const dbcs_data& working) {
    for (const Choice& choice : CHOICES) {
        if (working.*choice.setting == choice.value) ui::Button(page, choice.button).check();
    }
    applyCountryRule(page);
}

void cfg_dbcs_retain(ui::Window page, dbcs_data& dbcs) {
    readChoices(page, dbcs);
    dbcs.changed = true;
}

class DbcsPage final : public Page {
public:
    DbcsPage() : Page({.destroyTrace = "", .retainTrace = ""}) {}

private:
    void loadFromModel(ui::Window) override { cfg_start_init_working_dbcs(*tcp_data, working_dbcs); }

    // The country stays as it is.
    void loadDefaults(ui::Window) override {
        init_dbcs(working_dbcs);
        supplyDefaults(working_dbcs);
        working_dbcs.country.clear();
    }

    void fill(ui::Window page) override { cfg_dbcs_init(page, working_dbcs); }
    void retain(ui::Window page) override { cfg_dbcs_retain(page, tcp_data->dbcs); }
    void onControl(ui::Window page, const ui::Control&) override { applyCountryRule(page); }

    void onHostMessage(ui::Window page, ui::Message& message) override {
        if (message.id != notebook::WM_USERCLOSING) return;
        retainPending(page);
        library.noteClosing(message.get(notebook::WM_USERCLOSING));
    }

    dbcs_data working_dbcs;
};

}  // namespace

ui::Reply cfg_dbcs_proc(ui::Window page, ui::Message& message) {
    return library.page<DbcsPage>().handle(page, message);
}

ui::Item dbcsLayout(ui::Id id, int) {
    using namespace ui::layout;
    constexpr int GROUPS_PER_ROW = 3;
    constexpr const char* TITLE = "Configure Code Conversion   (for Asia Pacific Country)";
    Items groups;
    for (const Group& setting : GROUPS) {
        Items radios;
        for (const Choice& choice : CHOICES) {
            if (choice.setting == setting.setting) radios.push_back(radioButton(choice.button, choice.text));
        }
        groups.push_back(group(setting.title, radios));
    }
    return pageLayout(id, TITLE, TITLE, "", {grid(GROUPS_PER_ROW, groups), stretch()});
}

}  // namespace cfgpages::services
