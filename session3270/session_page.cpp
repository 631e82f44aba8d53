#include <algorithm>

#include "platform/kernel/lookup.h"
#include "platform/window/dialog.h"
#include "session3270/tn3270.h"

namespace session3270 {
namespace {

using Data = TN3270InstanceData;
using ui::Button;
using ui::SpinButton;

constexpr int MAX_ROWS = 50;
constexpr int WIDE_COLUMNS = 132;
constexpr int SPIN_WIDTH = 4;
constexpr int SIZE_BUTTONS = 1;
enum ColumnEntry { NARROW, WIDE };
enum : help::Panel { HELP_SESSION_TYPE = 2001, HELP_SCREEN_SIZE = 2002 };

constexpr std::pair<ui::Id, SessionType> TYPES[] = {
    {IDC_WINDOW_SYSTEM, SessionType::WindowSystem},
    {IDC_TEXT_WINDOW, SessionType::TextWindow},
    {IDC_FULL_SCREEN, SessionType::FullScreen},
};

struct StandardSize {
    ui::Id button;
    int rows;
    int columns;
};

constexpr StandardSize SIZES[] = {
    {IDC_24_BY_80, 24, 80}, {IDC_32_BY_80, 32, 80}, {IDC_43_BY_80, 43, 80}, {IDC_27_BY_132, 27, 132}};

constexpr help::ItemHelp HELP_SUBTABLE[] = {
    {IDC_WINDOW_SYSTEM, HELP_SESSION_TYPE},
    {IDC_TEXT_WINDOW, HELP_SESSION_TYPE},
    {IDC_FULL_SCREEN, HELP_SESSION_TYPE},
    {IDC_24_BY_80, HELP_SCREEN_SIZE},
    {IDC_32_BY_80, HELP_SCREEN_SIZE},
    {IDC_43_BY_80, HELP_SCREEN_SIZE},
    {IDC_27_BY_132, HELP_SCREEN_SIZE},
    {IDC_NONSTANDARD, HELP_SCREEN_SIZE},
    {IDC_ROWS, HELP_SCREEN_SIZE},
    {IDC_COLUMNS, HELP_SCREEN_SIZE},
    {IDC_UNDO, IDC_UNDO},
    {IDC_DEFAULTS, IDC_DEFAULTS},
};

ui::Item pageLayout() {
    using namespace ui::layout;
    auto size = [](ui::Id id, const char* caption) { return radioButton(id, caption).set(SIZE_BUTTONS); };
    auto spin = [](ui::Id id) { return spinButton(id).chars(SPIN_WIDTH).with(ui::Style::ReadOnly); };
    const ui::Item types =
        group("Session type",
              {radioButton(IDC_WINDOW_SYSTEM, "Window system"), radioButton(IDC_TEXT_WINDOW, "Pelorin window"),
               radioButton(IDC_FULL_SCREEN, "Pelorin full screen"), stretch()},
              IDC_TYPE_GROUP);
    const ui::Item sizes =
        group("Screen size",
              {size(IDC_24_BY_80, "24 x 80"), size(IDC_32_BY_80, "32 x 80"), size(IDC_43_BY_80, "43 x 80"),
               size(IDC_27_BY_132, "27 x 132"), size(IDC_NONSTANDARD, "Nonstandard size:"),
               row({spin(IDC_ROWS), label("x", IDC_TIMES), spin(IDC_COLUMNS)})},
              IDC_SIZE_GROUP);
    return dialog(IDD_SESSION, "Session", {row({types, sizes}), stretch(), pageButtons(IDC_SESSION_HELP)});
}

// The default type's button for a type that the page does not offer.
ui::Id buttonOf(SessionType type) {
    const auto* entry = kernel::findEntry(TYPES, type, &std::pair<ui::Id, SessionType>::second);
    return entry ? entry->first : IDC_WINDOW_SYSTEM;
}

// Offers only the sizes that the checked type allows: a text window has no room for 132 columns.
void applyRules(ui::Window page) {
    const bool allowsWide = !Button(page, IDC_TEXT_WINDOW).isChecked();
    const Button wide(page, IDC_27_BY_132);
    if (!allowsWide && wide.isChecked()) Button(page, IDC_24_BY_80).check();
    wide.enable(allowsWide);

    const SpinButton columns(page, IDC_COLUMNS);
    const int entry = allowsWide ? columns.value() : NARROW;
    columns.setTexts(allowsWide ? std::vector<std::string>{"80", "132"} : std::vector<std::string>{"80"});
    columns.setValue(entry);

    for (ui::Id spin : {IDC_ROWS, IDC_COLUMNS}) page.item(spin).enable(Button(page, IDC_NONSTANDARD).isChecked());
}

void show(ui::Window page, const Data& data) {
    const auto standard = std::ranges::find_if(
        SIZES, [&](const StandardSize& size) { return size.rows == data.rows && size.columns == data.columns; });
    const bool isStandard = standard != std::end(SIZES);
    Button(page, buttonOf(data.sessionType)).check();
    Button(page, isStandard ? standard->button : IDC_NONSTANDARD).check();
    applyRules(page);
    if (isStandard) return;
    SpinButton(page, IDC_ROWS).setValue(data.rows);
    SpinButton(page, IDC_COLUMNS).setValue(data.columns == DEFAULT_COLUMNS ? NARROW : WIDE);
}

void initialise(ui::Window page, Data& data) {
    SpinButton(page, IDC_ROWS).setRange(DEFAULT_ROWS, MAX_ROWS);
    data.rows = std::clamp(data.rows, DEFAULT_ROWS, MAX_ROWS);
    const bool isWide = data.columns > DEFAULT_COLUMNS && data.sessionType != SessionType::TextWindow;
    data.columns = isWide ? WIDE_COLUMNS : DEFAULT_COLUMNS;
    show(page, data);
    page.item(buttonOf(data.sessionType)).setFocus();
}

void store(ui::Window page, Data& data) {
    for (const auto& [id, type] : TYPES) {
        if (Button(page, id).isChecked()) data.sessionType = type;
    }
    const auto standard =
        std::ranges::find_if(SIZES, [&](const StandardSize& size) { return Button(page, size.button).isChecked(); });
    if (standard != std::end(SIZES)) {
        data.rows = standard->rows;
        data.columns = standard->columns;
    } else {
        data.rows = SpinButton(page, IDC_ROWS).value();
        data.columns = SpinButton(page, IDC_COLUMNS).value() == NARROW ? DEFAULT_COLUMNS : WIDE_COLUMNS;
    }
}

void onCommand(TN3270& object, ui::Window page, ui::Id command) {
    if (command == IDC_DEFAULTS) {
        show(page, {.rows = DEFAULT_ROWS, .columns = DEFAULT_COLUMNS});
        page.item(IDC_UNDO).enable();
    } else if (command == IDC_UNDO) {
        object.DoWindowProcessing(page, Page::Session, PageAction::Undo);
        page.item(IDC_UNDO).enable(false);
    }
}

ui::Reply pageProc(TN3270* object, ui::Window page, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG: object->DoWindowProcessing(page, Page::Session, PageAction::Initialise); return true;
        case ui::WM_CONTROL:
            if (message.get(ui::WM_CONTROL).notice == ui::BN_CLICKED) applyRules(page);
            page.item(IDC_UNDO).enable();
            return 0;
        case ui::WM_COMMAND: onCommand(*object, page, message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_DESTROY:
            object->DoWindowProcessing(page, Page::Session, PageAction::Store);
            shell::reportSave(object->DoOurSave());
            return 0;
        default: return ui::defaultProc(page, message);
    }
}

}  // namespace

void processSessionPage(ui::Window page, PageAction action, Data& data) {
    switch (action) {
        case PageAction::Initialise: return initialise(page, data);
        case PageAction::Store: return store(page, data);
        case PageAction::Undo: return show(page, data);
    }
}

shell::PageInfo sessionPage(TN3270& object) {
    return {"~Session", pageLayout(), std::bind_front(pageProc, &object), shell::DEFAULT_HELP_PANEL, HELP_SUBTABLE};
}

}  // namespace session3270
