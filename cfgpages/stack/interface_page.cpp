#include <map>

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/stack/pages.h"
#include "cfgpages/stack/stack_data.h"
#include "platform/kernel/text.h"

namespace cfgpages::stack {
namespace {

struct Field {
    InterfaceControl control;
    const char* label;
    std::string interface_parameters::*value;
    std::size_t limit = MAX_ADDRESS_LENGTH;
    Validator validator = check_address_field_proc;
};

constexpr Field FIELDS[] = {
    {ADDRESS_FIELD, "IP Address", &interface_parameters::ip_address},
    {NETMASK_FIELD, "Subnet Mask", &interface_parameters::netmask},
    {BROADCAST_FIELD, "Broadcast Address", &interface_parameters::broadcast},
    {DESTINATION_FIELD, "Destination Address", &interface_parameters::destination},
    {METRIC_FIELD, "Routing Metric Count", &interface_parameters::metric, MAX_METRIC_LENGTH, check_number_field_proc},
    {MTU_FIELD, "Maximum Transmission Unit", &interface_parameters::mtu, MAX_MTU_LENGTH, check_number_field_proc},
};

constexpr int OPTION_COUNT = INTERFACE_OPTIONS.size();

// What an interface accepts; an empty field stands for the default.
constexpr unsigned MIN_MTU = 68;
constexpr unsigned MAX_MTU = 65535;

constexpr const char* MTU_RANGE_TEXT =
    "The Maximum Transmission Unit entered, %s, is not valid.\n\nIt must be a number from 68 through 65535.";

bool isValidMtu(std::string_view text) {
    if (text.empty()) return true;
    const auto value = kernel::parseNumber<unsigned>(text);
    return value && *value >= MIN_MTU && *value <= MAX_MTU;
}

// Shows the box and puts a valid value back into the field; false when the entered value was not valid.
bool checkMtu(ui::Window page, ui::Id base, const std::string& valid) {
    const ui::Window field = page.item(base + MTU_FIELD);
    const std::string entered(kernel::trimLeft(field.text()));
    if (isValidMtu(entered)) return true;
    field.setText(isValidMtu(valid) ? valid : DEFAULT_MTU);
    WindowOwner(page).show({kernel::format(MTU_RANGE_TEXT, entered), "NUMBER ERROR", Buttons::Ok, Icon::Error});
    field.setFocus();
    return false;
}

// The long labels take two or three lines, so that the two groups side by side fit a screen of 640 pels; a full
// address still shows whole.
constexpr std::size_t LABEL_LINE_CHARS = 17;
constexpr std::size_t HEADING_LINE_CHARS = 8;
constexpr int ADDRESS_CHARS = 14;

// Breaks between words, so that no line is longer than `width` characters unless one word is.
std::string brokenIntoLines(std::string_view text, std::size_t width) {
    std::string lines;
    std::size_t lineLength = 0;
    for (const std::string& word : kernel::splitWords(text)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            lines += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            lines += ' ';
            ++lineLength;
        }
        lines += word;
        lineLength += word.size();
    }
    return lines;
}

// In the order of INTERFACE_OPTIONS.
constexpr const char* OPTION_LABELS[OPTION_COUNT] = {
    "Single route broadcast", "Disable use of ARP", "Disable routing field support", "Disable extended SNAP support",
    "Trailer encapsulation",  "Enable 802.3",       "Disable ICMP redirects",        "Canonical addresses",
};

// The signs show the state with which the page was filled; clicking an option does not move them.
void set_ifconfig(ui::Window page, ui::Id indicator, bool flag) {
    page.item(indicator).setText(flag ? "-" : " ");
}

void cfg_parameters_init(ui::Window page, ui::Id base, const interface_parameters& parameters) {
    ui::Button(page, base + ENABLE_BOX).check(parameters.enabled);
    for (const Field& field : FIELDS) {
        showText(page, base + field.control, parameters.*field.value, field.limit, field.validator);
    }
    for (int index = 0; index < OPTION_COUNT; ++index) {
        const InterfaceOption& option = INTERFACE_OPTIONS[index];
        ui::Button(page, base + FIRST_OPTION_BOX + index).check(option.isChosenIn(parameters));
        set_ifconfig(page, base + FIRST_OPTION_SIGN + index, parameters.*option.flag);
    }
}

void retain_buttons(ui::Window page, ui::Id base, interface_parameters& parameters) {
    parameters.enabled = ui::Button(page, base + ENABLE_BOX).isChecked();
    for (int index = 0; index < OPTION_COUNT; ++index) {
        INTERFACE_OPTIONS[index].choose(parameters, ui::Button(page, base + FIRST_OPTION_BOX + index).isChecked());
    }
}

void retain_fields(ui::Window page, ui::Id base, interface_parameters& parameters) {
    for (const Field& field : FIELDS) parameters.*field.value = page.item(base + field.control).text();
}

class InterfacePages final : public Page {
public:
    InterfacePages()
        : Page({.destroyTrace = "********** NETWORK WM_DESTROY **********\n",
                .retainTrace = "Save changes from network page. \n",
                .hasKeysHelp = false}) {}

private:
    // Each window keeps to its own adapter, whichever page was turned to last.
    std::size_t adapterOf(ui::Window page) const { return adapters_.at(page.handle()); }

    void onCreate(ui::Window page) override {
        adapters_[page.handle()] = std::exchange(current_parameters_screen, 1) - 1;
    }

    void loadFromModel(ui::Window page) override {
        parameters_table[adapterOf(page)] = tcp_data->interfaces[adapterOf(page)];
    }

    void loadDefaults(ui::Window page) override {
        tcp_data->interfaces_changed = true;
        init_parameters(parameters_table[adapterOf(page)]);
    }

    void fill(ui::Window page) override {
        cfg_parameters_init(page, CONTROL_BASES[adapterOf(page)], parameters_table[adapterOf(page)]);
    }

    void retain(ui::Window page) override {
        const std::size_t adapter = adapterOf(page);
        checkMtu(page, CONTROL_BASES[adapter], tcp_data->interfaces[adapter].mtu);
        retain_buttons(page, CONTROL_BASES[adapter], tcp_data->interfaces[adapter]);
        retain_fields(page, CONTROL_BASES[adapter], tcp_data->interfaces[adapter]);
        tcp_data->interfaces_changed = true;
    }

    void onTurn(ui::Window, int number) override { current_parameters_screen = number; }

    void onControl(ui::Window page, const ui::Control& event) override {
        const ui::Id base = CONTROL_BASES[adapterOf(page)];
        if (event.id == base + MTU_FIELD && event.notice == ui::EN_KILLFOCUS) {
            checkMtu(page, base, parameters_table[adapterOf(page)].mtu);
        }
    }
    void onUndone(ui::Window page) override { page.item(IDC_UNDO).enable(); }

    void onHostMessage(ui::Window, ui::Message& message) override {
        if (message.id == notebook::WM_USERDISCARD) library.discard = true;
        if (message.id == notebook::WM_USERCLOSING) library.noteClosing(message.get(notebook::WM_USERCLOSING));
    }

    // SETUP.CMD is written when the first of these pages goes.
    void onDestroy(ui::Window page) override {
        Page::onDestroy(page);
        if (library.discard || std::exchange(written_, true)) return;
        trace("Write stack changes to files. \n");
        WindowOwner desktop;
        if (cfg_write_tcpip_data(desktop) == SaveResult::Cancelled) library.returnAfterCancelledWrite();
    }

    std::array<interface_parameters, ADAPTER_COUNT> parameters_table;
    std::map<ui::Reply, std::size_t> adapters_;
    bool written_ = false;
};

}  // namespace

ui::Reply cfg_parameters_proc(ui::Window page, ui::Message& message) {
    return library.page<InterfacePages>().handle(page, message);
}

ui::Item interfaceLayout(ui::Id id, int number) {
    using namespace ui::layout;
    const ui::Id base = CONTROL_BASES[number - 1];
    Items fields;
    for (const Field& field : FIELDS) {
        fields.insert(fields.end(), {label(brokenIntoLines(field.label, LABEL_LINE_CHARS)),
                                     entry(base + field.control).chars(ADDRESS_CHARS)});
    }
    Items options = {gap(), label(brokenIntoLines("Current ifconfig State", HEADING_LINE_CHARS))};
    for (int index = 0; index < OPTION_COUNT; ++index) {
        options.push_back(checkBox(base + FIRST_OPTION_BOX + index, OPTION_LABELS[index]));
        options.push_back(row({text(base + FIRST_OPTION_SIGN + index).chars(1).with(ui::Style::Right),
                               label(std::string(INTERFACE_OPTIONS[index].keyword))}));
    }
    return pageLayout(
        id, "Configure Network Interface Parameters", "Configure   Network   Interface   Parameters",
        kernel::format("Page %d of %d", number, ADAPTER_COUNT),
        {checkBox(base + ENABLE_BOX, kernel::format("Enable LAN Adapter %d", number - 1)),
         row({group("Addresses", {grid(2, fields), stretch()}), group("Options", {grid(2, options), stretch()})}),
         stretch()});
}

}  // namespace cfgpages::stack
