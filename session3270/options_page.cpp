#include "platform/kernel/text.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"
#include "session3270/tn3270.h"

namespace session3270 {
namespace {

using Data = TN3270InstanceData;

constexpr int FIELD_WIDTH = 36;
// What the fields take: fewer characters than a stored port or translation table may hold.
constexpr int PORT_FIELD_LIMIT = 4;
constexpr int TRANSLATION_FIELD_LIMIT = 12;
constexpr ui::Tone REFUSED_KEY = {2000, 100};

struct TextField {
    ui::Id id;
    std::string Data::*text;
    int limit;
};

constexpr TextField FIELDS[] = {
    {IDC_HOST, &Data::host, MAX_HOST},
    {IDC_PORT, &Data::port, PORT_FIELD_LIMIT},
    {IDC_TRANSLATION, &Data::translationTable, TRANSLATION_FIELD_LIMIT},
};

constexpr std::pair<ui::Id, bool Data::*> CHECK_BOXES[] = {
    {IDC_EXTENDED, &Data::extendedDataStream},
    {IDC_NO_BELL, &Data::noBell},
    {IDC_BRACKETS, &Data::squareBrackets},
    {IDC_MAINTAIN_SIZE, &Data::maintainScreenSize},
};

constexpr help::ItemHelp ownPanel(ui::Id id) {
    return {id, id};
}

constexpr help::ItemHelp HELP_SUBTABLE[] = {
    ownPanel(IDC_HOST),     ownPanel(IDC_PORT),     ownPanel(IDC_TRANSLATION),
    ownPanel(IDC_EXTENDED), ownPanel(IDC_BRACKETS), ownPanel(IDC_MAINTAIN_SIZE),
    ownPanel(IDC_NO_BELL),  ownPanel(IDC_UNDO),     ownPanel(IDC_DEFAULTS),
};

ui::Item pageLayout() {
    using namespace ui::layout;
    return dialog(IDD_OPTIONS, "3270 Telnet",
                  {
                      grid(2, {label("Host "), entry(IDC_HOST).chars(FIELD_WIDTH), label("Port"), entry(IDC_PORT),
                               label("Translation"), entry(IDC_TRANSLATION)}),
                      checkBox(IDC_EXTENDED, "Enable extended data stream"),
                      checkBox(IDC_NO_BELL, "Disable the bell"),
                      checkBox(IDC_BRACKETS, "Enable square brackets"),
                      checkBox(IDC_MAINTAIN_SIZE, "Maintain screen size"),
                      stretch(),
                      pageButtons(IDC_OPTIONS_HELP),
                  });
}

void show(ui::Window page, const Data& data) {
    for (const auto& field : FIELDS) page.item(field.id).setText(data.*field.text);
    for (const auto& [id, flag] : CHECK_BOXES) ui::Button(page, id).check(data.*flag);
}

void store(ui::Window page, Data& data) {
    for (const auto& field : FIELDS) {
        const auto words = kernel::splitWords(page.item(field.id).text(), " ");
        data.*field.text = words.empty() ? "" : words.front();
    }
    if (data.host.empty()) data.port.clear();
    for (const auto& [id, flag] : CHECK_BOXES) data.*flag = ui::Button(page, id).isChecked();
}

bool acceptsDigit(ui::Window, char character) {
    if (!kernel::isDigit(character)) ui::beep(REFUSED_KEY);
    return kernel::isDigit(character);
}

void onCommand(TN3270& object, ui::Window page, ui::Id command) {
    if (command == IDC_DEFAULTS) {
        for (const auto& field : FIELDS) page.item(field.id).setText("");
        page.item(IDC_UNDO).enable();
    } else if (command == IDC_UNDO) {
        object.DoWindowProcessing(page, Page::Options, PageAction::Undo);
        page.item(IDC_UNDO).enable(false);
    }
}

ui::Reply pageProc(TN3270* object, ui::Window page, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG:
            object->DoWindowProcessing(page, Page::Options, PageAction::Initialise);
            ui::Entry(page, IDC_PORT).setFilter(acceptsDigit);
            page.item(IDC_HOST).setFocus();
            page.item(IDC_UNDO).enable(false);
            return true;
        case ui::WM_CONTROL: {
            const ui::Notice notice = message.get(ui::WM_CONTROL).notice;
            if (notice == ui::EN_CHANGE || notice == ui::BN_CLICKED || notice == ui::EN_SETFOCUS)
                page.item(IDC_UNDO).enable();
            return 0;
        }
        case ui::WM_COMMAND: onCommand(*object, page, message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_DESTROY:
            object->DoWindowProcessing(page, Page::Options, PageAction::Store);
            shell::reportSave(object->DoOurSave());
            return 0;
        default: return ui::defaultProc(page, message);
    }
}

}  // namespace

void processOptionsPage(ui::Window page, PageAction action, Data& data) {
    if (action == PageAction::Store) return store(page, data);
    for (const auto& field : FIELDS) ui::Entry(page, field.id).setLimit(field.limit);
    show(page, data);
}

shell::PageInfo optionsPage(TN3270& object) {
    return {"~3270 Telnet", pageLayout(), std::bind_front(pageProc, &object), shell::DEFAULT_HELP_PANEL, HELP_SUBTABLE};
}

}  // namespace session3270
