#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view PORT_PREFIX = "COM";
constexpr char FIRST_PORT = '1';
constexpr char LAST_PORT = '8';
constexpr const char* PORT_CAPTION = "Modem Speed Entry ERROR";

struct Field {
    ui::Id id;
    std::string slip_data::*value;
    std::size_t limit;
    Validator validator = nullptr;
    bool slip_data::*changed = &slip_data::slip_cfg_changed;
};

constexpr Field FIELDS[] = {
    {IDC_SLIP_ADDRESS, &slip_data::ip_address, MAX_ADDRESS_LENGTH, check_address_field_proc,
     &slip_data::setup_cmd_changed},
    {IDC_SLIP_DESTINATION, &slip_data::destination, MAX_ADDRESS_LENGTH, check_address_field_proc,
     &slip_data::setup_cmd_changed},
    {IDC_SLIP_PORT, &slip_data::device, MAX_SLIP_WORD_LENGTH},
    {IDC_SLIP_MTU, &slip_data::mtu, MAX_SLIP_WORD_LENGTH, check_number_field_proc},
    {IDC_SLIP_SCRIPT, &slip_data::attachcmd, MAX_SLIP_SCRIPT_LENGTH},
    {IDC_SLIP_SCRIPT_PARAMETERS, &slip_data::attachparms, MAX_SLIP_VALUE_LENGTH},
};

struct Compression {
    ui::Id button;
    const char* word;
};

constexpr Compression COMPRESSIONS[] = {
    {IDC_SLIP_COMPRESSION_OFF, "off"}, {IDC_SLIP_COMPRESSION_ON, "on"}, {IDC_SLIP_COMPRESSION_AUTO, "auto"}};

void supplyDefaults(slip_data& slip) {
    if (slip.device.empty()) slip.device = "COM1";
    if (slip.compression.empty()) slip.compression = "off";
    if (slip.mtu.empty()) slip.mtu = "296";
}

bool isPort(char digit) {
    return digit >= FIRST_PORT && digit <= LAST_PORT;
}

char portAfter(std::string_view text) {
    const char next = text.size() > PORT_PREFIX.size() ? static_cast<char>(text[PORT_PREFIX.size()] + 1) : 0;
    return isPort(next) ? next : FIRST_PORT;
}

bool isBackspace(const ui::Message& message) {
    return message.id == ui::WM_CHAR && message.get(ui::WM_CHAR).down() &&
           message.get(ui::WM_CHAR).virtualKey == ui::VK_BACKSPACE;
}

ui::Reply slip_com_port(ui::Window field, ui::Message& message, const ui::WindowProc& prevWindowProc) {
    const char key = typedCharacter(message);
    if (isBackspace(message) && field.text().size() <= PORT_PREFIX.size()) {
        warn(field, "The communications port must start \nwith \"COM\" and end with a digit 1 thru 8.", PORT_CAPTION);
    } else if (key == 0) {
        return prevWindowProc(field, message);
    } else if (key == ' ' || isPort(key)) {
        enterWord(field, kernel::format("COM%c", key == ' ' ? portAfter(field.text()) : key));
    } else {
        warn(field,
             "The communications port must be \n\"COM1\", \"COM2\", \"COM3\", \"COM4\", \n"
             "\"COM5\", \"COM6\", \"COM7\", \"COM8\" \nor <space> to select next speed.",
             PORT_CAPTION);
    }
    return true;
}

void cfg_slip_init_working_slip(const tcpip_data& model, slip_data& working) {
    working = model.slip;
    supplyDefaults(working);
}

void cfg_slip_init(ui::Window page, const slip_data& working) {
    ui::Button(page, IDC_SLIP_ENABLE).check(working.enabled);
    for (const Field& field : FIELDS) showText(page, field.id, working.*field.value, field.limit, field.validator);
    for (const auto& [button, word] : COMPRESSIONS) {
        if (kernel::equalsIgnoreCase(working.compression, word)) ui::Button(page, button).check();
    }
}

void cfg_slip_retain(ui::Window page, slip_data& slip) {
    const auto store = [&](auto& value, const auto& entered, bool& changed) {
        changed |= value != entered;
        value = entered;
    };
    store(slip.enabled, ui::Button(page, IDC_SLIP_ENABLE).isChecked(), slip.setup_cmd_changed);
    for (const auto& [button, word] : COMPRESSIONS) {
        if (ui::Button(page, button).isChecked()) store(slip.compression, word, slip.slip_cfg_changed);
    }
    for (const Field& field : FIELDS) {
        store(slip.*field.value, enteredText(page, field.id, slip.*field.value), slip.*field.changed);
    }
}

void enableScriptParameters(ui::Window page, bool enabled) {
    page.item(IDC_SLIP_SCRIPT_PARAMETERS).enable(enabled);
    page.item(IDC_SLIP_SCRIPT_PARAMETERS_LABEL).enable(enabled);
}

class SlipPage final : public Page {
public:
    SlipPage()
        : Page({.destroyTrace = "\n********** SLIP WM_DESTROY **********\n",
                .retainTrace = "Save changes from slip page. \n"}) {}

private:
    void onCreate(ui::Window page) override { subclassWordField(page.item(IDC_SLIP_PORT), slip_com_port); }

    void loadFromModel(ui::Window page) override {
        cfg_slip_init_working_slip(*tcp_data, working_slip);
        enableScriptParameters(page, !working_slip.attachcmd.empty());
    }

    void loadDefaults(ui::Window page) override {
        init_slip(working_slip);
        supplyDefaults(working_slip);
        enableScriptParameters(page, true);
    }

    void fill(ui::Window page) override { cfg_slip_init(page, working_slip); }
    void retain(ui::Window page) override { cfg_slip_retain(page, tcp_data->slip); }
    void onTurn(ui::Window page, int) override {
        enableScriptParameters(page, !page.item(IDC_SLIP_SCRIPT).text().empty());
    }

    void onControl(ui::Window page, const ui::Control& event) override {
        if (event.id == IDC_SLIP_SCRIPT && event.notice == ui::EN_CHANGE) enableScriptParameters(page, true);
    }

    void onHostMessage(ui::Window page, ui::Message& message) override {
        if (message.id != notebook::WM_USERCLOSING) return;
        trace("\n********** SLIP WM_USERCLOSING \n");
        retainPending(page);
        library.noteClosing(message.get(notebook::WM_USERCLOSING));
        WindowOwner frame(library.hwndFrame);
        library.answerClosing(check_slip(frame, tcp_data->slip));
    }

    slip_data working_slip;
};

}  // namespace

ui::Reply cfg_slip_proc(ui::Window page, ui::Message& message) {
    return library.page<SlipPage>().handle(page, message);
}

ui::Item slipLayout(ui::Id id, int) {
    using namespace ui::layout;
    const auto shortField = [](ui::Id field) { return row({entry(field).chars(MAX_ADDRESS_LENGTH), stretch()}); };
    Items compressions;
    for (const Compression& compression : COMPRESSIONS) {
        compressions.push_back(radioButton(compression.button, compression.word));
    }
    compressions.push_back(stretch());
    return pageLayout(id, "Configure SLIP Interface Parameters", "Configure   SLIP   Interface   Parameters", "",
                      {
                          checkBox(IDC_SLIP_ENABLE, "Enable the SLIP interface."),
                          grid(2,
                               {
                                   label("Communications Port"),
                                   shortField(IDC_SLIP_PORT),
                                   label("VJ Compression"),
                                   row(compressions),
                                   label("Maximum Transmission Unit"),
                                   shortField(IDC_SLIP_MTU),
                                   label("Script File"),
                                   entry(IDC_SLIP_SCRIPT),
                                   label("Script Attachment Parameters", IDC_SLIP_SCRIPT_PARAMETERS_LABEL),
                                   entry(IDC_SLIP_SCRIPT_PARAMETERS),
                                   label("IP Address"),
                                   shortField(IDC_SLIP_ADDRESS),
                                   label("Destination Address"),
                                   shortField(IDC_SLIP_DESTINATION),
                               }),
                          stretch(),
                      });
}

}  // namespace cfgpages::services
