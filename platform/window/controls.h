// Typed handles of the controls: `ui::List(dialog, IDC_FILES).append(name)`. Text, enabling and focus are Window's.
// A handle of the wrong type behaves like that of a window that is gone.
#pragma once

#include "platform/window/layout.h"

namespace ui {

// One control as the child of a window that paints itself. Its text has no mnemonic, and it passes Enter, Tab and
// Escape on to its parent (an editor keeps Enter).
Window createControl(Window parent, const Item& control, const Rect& rect = {});

class ControlWindow : public Window {
public:
    ControlWindow() = default;
    explicit ControlWindow(Window control) : Window(control) {}
    ControlWindow(Window parent, Id id) : Window(parent.item(id)) {}
};

// Push buttons, icon buttons, check boxes and radio buttons.
class Button : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void check(bool checked = true) const;
    bool isChecked() const;
    void makeDefault() const;
    // As if the user had clicked it.
    void click() const;
};

// Pictures and icon buttons.
class Picture : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void set(const gfx::Bitmap& picture) const;
};

// Entries, and the fields of combo boxes.
class Entry : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    // Binds what is typed or pasted, with EN_OVERFLOW; text that the program sets stays whole. 0: no limit.
    void setLimit(int characters) const;
    void setReadOnly(bool readOnly = true) const;
    bool isReadOnly() const;
    // Sees each character that is typed or pasted. At the first refusal the whole insertion is dropped.
    void setFilter(std::function<bool(Window entry, char character)> accepts) const;
    void selectAll() const;
};

// Lines end in LF; CR LF is accepted.
class Editor : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void setLimit(int characters) const;
    void setReadOnly(bool readOnly = true) const;
    int length() const;
    // Adds the text at the end and scrolls there.
    void append(std::string_view text) const;
    // The same for a line of its own: a line end comes first unless the editor is empty when the line arrives.
    void appendLine(std::string_view text) const;
    void erase(int from, int count) const;
    void cut() const;
    void copy() const;
    void paste() const;
};

inline constexpr int LIT_NONE = -1;

// Lists, and the lists of combo boxes.
class List : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    int count() const;
    void append(std::string_view text) const;
    void insert(int index, std::string_view text) const;
    void remove(int index) const;
    void clear() const;
    void setItems(std::vector<std::string> texts) const;
    std::vector<std::string> items() const;
    std::string itemText(int index) const;
    void setItemText(int index, std::string_view text) const;
    // LIT_NONE clears the selection.
    void select(int index, bool selected = true) const;
    // The first selected item, or LIT_NONE.
    int selection() const;
    std::vector<int> selections() const;
    void scrollToTop(int index) const;
};

// Steps through a range of numbers, or through texts; its value is then the index of the text.
class SpinButton : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void setRange(int lowest, int highest) const;
    void setTexts(const std::vector<std::string>& texts) const;
    void setValue(int value) const;
    int value() const;
};

// It reports what the user asks for, and stays where it is until the program sets the position.
class ScrollBar : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void setRange(int first, int last, int position) const;
    void setPosition(int position) const;
    // The thumb takes `visible` parts of `total` of the bar.
    void setThumbSize(int visible, int total) const;
    int position() const;
    int last() const;
};

// Shows progress.
class Slider : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    // One text for each of the evenly spaced ticks, both ends included.
    void setScale(const std::vector<std::string>& texts) const;
    void setProgress(std::int64_t done, std::int64_t total) const;
    int percent() const;
};

// Tabs above one page area, which is as large as the largest page. Pages are dialogs embedded in the notebook. Choosing
// a tab raises BKN_PAGESELECTED, and the program answers with showPage: so a tab can have many pages, or none yet.
class Notebook : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    void appendTab(std::string_view text) const;
    void insertTab(int index, std::string_view text) const;
    std::vector<std::string> tabs() const;
    void selectTab(int index) const;
    int selectedTab() const;
    void showPage(Window page) const;
};

}  // namespace ui
