#include "platform/window/layout.h"

namespace ui::layout {

using enum Item::Kind;

// clang-format off
Item dialog(Id id, std::string title, Items items) { return {Dialog, id, std::move(title), std::move(items)}; }
Item bar(Id id, Items items) { return {Bar, id, {}, std::move(items)}; }

Item row(Items items) { return {.kind = Row, .items = std::move(items)}; }
Item column(Items items) { return {.kind = Column, .items = std::move(items)}; }
Item grid(int columns, Items items) { return {.kind = Grid, .items = std::move(items), .columns = columns}; }
Item group(std::string title, Items items, Id id) { return {Group, id, std::move(title), std::move(items)}; }
Item buttons(Items items) { return {.kind = Buttons, .items = std::move(items)}; }
Item stretch() { return {Stretch}; }
Item gap(int pels) { return Item{Gap}.size(pels, pels); }
Item rule() { return {Rule}; }

Item label(std::string text, Id id) { return {Label, id, std::move(text)}; }
Item text(Id id, std::string text) { return {Text, id, std::move(text)}; }
Item picture(Id id, gfx::Bitmap picture) { return {.kind = Picture, .id = id, .picture = std::move(picture)}; }
Item entry(Id id) { return {Entry, id}; }
Item editor(Id id) { return {Editor, id}; }
Item checkBox(Id id, std::string text) { return {CheckBox, id, std::move(text)}; }
Item radioButton(Id id, std::string text) { return {RadioButton, id, std::move(text)}; }
Item button(Id id, std::string text) { return {PushButton, id, std::move(text)}; }
Item defaultButton(Id id, std::string text) { return button(id, std::move(text)).with(Style::Default); }
Item helpButton(Id id, std::string text) { return button(id, std::move(text)).with(Style::Help); }
Item list(Id id) { return {List, id}; }
Item comboBox(Id id) { return {ComboBox, id}; }
Item dropDownList(Id id) { return comboBox(id).with(Style::ReadOnly); }
Item spinButton(Id id) { return {SpinButton, id}; }
Item scrollBar(Id id) { return {ScrollBar, id}; }
Item slider(Id id) { return {Slider, id}; }
Item notebook(Id id) { return {Notebook, id}; }
Item custom(Id id, WindowProc procedure) { return {.kind = Custom, .id = id, .procedure = std::move(procedure)}; }
// clang-format on

Item iconButton(Id id, gfx::Bitmap picture, std::string toolTip) {
    return {.kind = IconButton, .id = id, .text = std::move(toolTip), .picture = std::move(picture)};
}

}  // namespace ui::layout
