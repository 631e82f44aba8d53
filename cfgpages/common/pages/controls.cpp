#include "cfgpages/common/pages/controls.h"

#include "platform/kernel/text.h"
#include "platform/window/boxes.h"
#include "platform/window/system.h"

namespace cfgpages {
namespace {

constexpr ui::Tone BOX_TONE{1000, 70};
constexpr int SECOND_BUTTON = 1;
constexpr const char* FIELD_ERROR_CAPTION = "ENTRY FIELD ERROR";

ui::Buttons windowButtons(Buttons buttons) {
    if (buttons == Buttons::Ok) return ui::Buttons::Ok;
    return buttons == Buttons::YesNoCancel ? ui::Buttons::YesNoCancel : ui::Buttons::YesNo;
}

ui::Icon windowIcon(Icon icon) {
    switch (icon) {
        case Icon::Question: return ui::Icon::Question;
        case Icon::Warning: return ui::Icon::Warning;
        case Icon::Error: return ui::Icon::Error;
        case Icon::None: break;
    }
    return ui::Icon::None;
}

bool reject(ui::Window field, const char* text, const char* caption) {
    WindowOwner(field).show({text, caption, Buttons::Ok, Icon::Error});
    return false;
}

}  // namespace

Answer WindowOwner::show(const Box& box) {
    beep();
    const int defaultButton = box.buttons == Buttons::YesNoDefaultNo ? SECOND_BUTTON : 0;
    switch (ui::messageBox(window_,
                           {box.text, box.caption, windowButtons(box.buttons), windowIcon(box.icon), defaultButton})) {
        case ui::Answer::Yes: return Answer::Yes;
        case ui::Answer::No: return Answer::No;
        case ui::Answer::Cancel: return Answer::Cancel;
        default: return Answer::Ok;
    }
}

void beep() {
    ui::beep(BOX_TONE);
}

void warn(ui::Window owner, std::string text, std::string caption) {
    WindowOwner(owner).show({std::move(text), std::move(caption)});
}

bool confirm(ui::Window owner, std::string question, std::string caption) {
    return WindowOwner(owner).confirms(
        {std::move(question), std::move(caption), Buttons::YesNoDefaultNo, Icon::Question});
}

void refuse(ui::Window dialog, ui::Id field, std::string text, std::string caption) {
    warn(dialog, std::move(text), std::move(caption));
    dialog.item(field).setFocus();
}

bool check_number_field_proc(ui::Window field, char character) {
    return kernel::isDigit(character) || reject(field, "Entry must be a digit.\n(\"0\" through \"9\")", "NUMBER ERROR");
}

bool check_address_field_proc(ui::Window field, char character) {
    return kernel::isDigit(character) || character == '.' ||
           reject(field, "Entry must be a digit or a period.\n(\"0\" through \"9\" or a \".\")", "ADDRESS ERROR");
}

bool check_no_space_proc(ui::Window field, char character) {
    return !kernel::isSpace(character) || reject(field, "Spaces are not allowed in this field.", FIELD_ERROR_CAPTION);
}

bool check_directory_field_proc(ui::Window field, char character) {
    return !kernel::contains(" .\"/[]*|<>+=;,?", character) ||
           reject(field,
                  "A base directory path cannot include any on the following characters:\n\n"
                  "<Space>  .  \"  /  [  ]  *  |  <  >  +  =  ;  ,  ?",
                  "DIRECTORY ERROR");
}

void showText(ui::Window dialog, ui::Id field, std::string_view text, std::size_t limit, Validator validator) {
    const ui::Entry entry(dialog, field);
    entry.setLimit(static_cast<int>(limit));
    if (validator) entry.setFilter(validator);
    entry.setText(text);
}

std::string enteredText(ui::Window dialog, ui::Id field, const std::string& stored) {
    const std::string text = dialog.item(field).text();
    return text == stored ? stored : std::string(kernel::trimLeft(text));
}

void enterWord(ui::Window field, std::string_view word) {
    field.setText(word);
    field.parent().send(ui::WM_CONTROL, {field.id(), ui::EN_CHANGE});
}

void subclassWordField(ui::Window field, KeyProc procedure) {
    auto prevWindowProc = std::make_shared<ui::WindowProc>();
    *prevWindowProc = field.subclass(
        [=](ui::Window window, ui::Message& message) { return procedure(window, message, *prevWindowProc); });
    ui::Entry(field).setFilter([](ui::Window, char) {
        beep();
        return false;
    });
}

char typedCharacter(const ui::Message& message) {
    if (message.id != ui::WM_CHAR) return 0;
    const ui::Key key = message.get(ui::WM_CHAR);
    if (!key.down() || key.has(ui::KC_ALT | ui::KC_CTRL)) return 0;
    if (key.has(ui::KC_VIRTUALKEY)) return key.virtualKey == ui::VK_SPACE ? ' ' : 0;
    return static_cast<char>(key.character);
}

bool noticeEdit(ui::Window dialog, ui::Notice notice) {
    if (notice == ui::EN_OVERFLOW) {
        warn(dialog, "Attempting to type too many characters in this field.", FIELD_ERROR_CAPTION);
    }
    return notice == ui::EN_CHANGE || notice == ui::BN_CLICKED || notice == ui::CBN_EFCHANGE ||
           notice == ui::CBN_LBSELECT;
}

// A page inside a notebook is placed by the notebook.
void center_dialog_box(ui::Window dialog) {
    if (!dialog.parent()) dialog.centreOnScreen();
}

}  // namespace cfgpages
