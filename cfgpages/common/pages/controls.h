// Boxes, entry fields and their validators, as all pages and entry dialogs use them.
#pragma once

#include <string>
#include <string_view>

#include "cfgpages/common/files/owner.h"
#include "platform/window/dialog.h"

namespace cfgpages {

enum : ui::Id {
    IDC_HELP = 14,
    IDC_CONFIRM = 16,
    IDC_INSERT_BEFORE = 21,
    IDC_ADD = 22,
    IDC_EDIT = 23,
    IDC_DELETE = 24,
    IDC_DEFAULTS = 25,
    IDC_UNDO = 26,
};

// Without a window the owner is the desktop.
class WindowOwner final : public Owner {
public:
    explicit WindowOwner(ui::Window window = {}) : window_(window) {}
    Answer show(const Box& box) override;

private:
    ui::Window window_;
};

void beep();
void warn(ui::Window owner, std::string text, std::string caption);
// A question whose default answer is No.
bool confirm(ui::Window owner, std::string question, std::string caption);
// Warns, and puts the focus on the field that must be corrected.
void refuse(ui::Window dialog, ui::Id field, std::string text, std::string caption);

// A validator sees each character that is typed or pasted, and tells the user why it rejects one.
using Validator = bool (*)(ui::Window field, char character);
bool check_number_field_proc(ui::Window field, char character);
bool check_address_field_proc(ui::Window field, char character);
bool check_no_space_proc(ui::Window field, char character);
// Kept for the pages' set of field checks, though no page has a directory field that uses it yet.
bool check_directory_field_proc(ui::Window field, char character);

// The limit binds typing; the text is shown whole.
void showText(ui::Window dialog, ui::Id field, std::string_view text, std::size_t limit, Validator validator = nullptr);

// The field's text without leading white space, unless it is still the `stored` value.
std::string enteredText(ui::Window dialog, ui::Id field, const std::string& stored);

// For fields whose keys choose among fixed words: sets the word as if the user had typed it.
void enterWord(ui::Window field, std::string_view word);
// Gives such a field its key procedure, and keeps pasted text out of it.
using KeyProc = ui::Reply (*)(ui::Window field, ui::Message& message, const ui::WindowProc& prevWindowProc);
void subclassWordField(ui::Window field, KeyProc procedure);
// The character of a WM_CHAR that types one, else 0.
char typedCharacter(const ui::Message& message);

// Whether a control's notice is an edit by the user. An overflow is none, and is reported here.
bool noticeEdit(ui::Window dialog, ui::Notice notice);

void center_dialog_box(ui::Window dialog);

}  // namespace cfgpages
