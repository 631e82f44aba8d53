// The tables that describe dialogs: trees of rows, columns and groups, sized to fit their contents.
//
//     using namespace ui::layout;
//     const ui::Item FIND_DIALOG = dialog(IDD_FIND, "Find", {
//         label("~Text to search for"),
//         entry(IDC_TEXT).chars(40).limit(255),
//         buttons({defaultButton(ui::DID_OK, "~OK"), button(ui::DID_CANCEL, "Cancel"), helpButton(IDC_HELP)}),
//     });
//
// '~' marks a mnemonic; a label's leads to the next control. Tab visits the controls in the order of the table.
#pragma once

#include "platform/window/window.h"

namespace ui {

enum : Id { DID_OK = 1, DID_CANCEL = 2 };

struct Item {
    // clang-format off
    enum class Kind {
        Dialog, Bar, Row, Column, Grid, Group, Buttons, Stretch, Gap, Rule,
        Label, Text, Picture, Entry, Editor, CheckBox, RadioButton, PushButton, IconButton, List, ComboBox, SpinButton,
        ScrollBar, Slider, Notebook, Custom,
    };
    // clang-format on

    Kind kind = Kind::Gap;
    Id id = 0;
    std::string text{};
    std::vector<Item> items{};
    Style style = Style::None;
    int widthInChars = 0;
    int heightInLines = 0;
    int textLimit = 0;
    int columns = 1;  // of a grid
    int columnSpan = 1;
    int radioSet = 0;
    Size fixedSize{};
    std::string fontName{};
    gfx::Bitmap picture{};
    WindowProc procedure{};

    Item with(Style more) const { return changed(&Item::style, style | more); }
    // Room for at least this many characters and lines.
    Item chars(int count) const { return changed(&Item::widthInChars, count); }
    Item lines(int count) const { return changed(&Item::heightInLines, count); }
    // The most characters that the user can type.
    Item limit(int count) const { return changed(&Item::textLimit, count); }
    // In a grid.
    Item span(int count) const { return changed(&Item::columnSpan, count); }
    // Radio buttons exclude those of the same row, column, grid or group, or else those with the same number here.
    Item set(int number) const { return changed(&Item::radioSet, number); }
    // In pels: for pictures, colour patches and custom windows; for a dialog that is not resizable, its least size.
    Item size(int width, int height) const { return changed(&Item::fixedSize, Size{width, height}); }
    Item font(std::string name) const { return changed(&Item::fontName, std::move(name)); }

private:
    template <class T>
    Item changed(T Item::*member, T value) const {
        Item copy = *this;
        copy.*member = std::move(value);
        return copy;
    }
};

namespace layout {

using Items = std::vector<Item>;

// The roots. A dialog stacks its items; a bar puts them in a row, with hardly any margin.
Item dialog(Id id, std::string title, Items items);
Item bar(Id id, Items items);

Item row(Items items);
Item column(Items items);
// Filled line by line.
Item grid(int columns, Items items);
// A framed column.
Item group(std::string title, Items items, Id id = 0);
// The row of push buttons that ends a dialog.
Item buttons(Items items);
// Empty room that grows; a fixed gap, or an empty cell of a grid; a horizontal line.
Item stretch();
Item gap(int pels = 0);
Item rule();

Item label(std::string text, Id id = 0);
// Static text that the program changes. It has no mnemonic and never widens its dialog: give it chars().
Item text(Id id, std::string text = {});
Item picture(Id id, gfx::Bitmap picture = {});
Item entry(Id id);
Item editor(Id id);
Item checkBox(Id id, std::string text);
Item radioButton(Id id, std::string text);
Item button(Id id, std::string text);
Item defaultButton(Id id, std::string text);
Item helpButton(Id id, std::string text = "Help");
Item iconButton(Id id, gfx::Bitmap picture, std::string toolTip = {});
Item list(Id id);
Item comboBox(Id id);
Item dropDownList(Id id);
Item spinButton(Id id);
Item scrollBar(Id id);
Item slider(Id id);
Item notebook(Id id);
// A window that paints itself.
Item custom(Id id, WindowProc procedure);

}  // namespace layout
}  // namespace ui
