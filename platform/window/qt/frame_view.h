// What stands behind frames and menus. Toolkit thread only.
#pragma once

#include <QAction>
#include <QKeyEvent>

#include "platform/window/frame.h"
#include "platform/window/qt/view.h"

namespace ui::impl {

// A menu bar or a pop-up menu. Its messages go to `target`.
class MenuView : public View {
public:
    MenuView(Window parent, Id id, Window target) : View(parent, id, Style::None), target_(target) {}

    void append(QWidget& menu, const MenuItem& item);
    QAction* find(Id item) const;
    // False when the item, or a submenu that holds it, is greyed; true for an id that the menu lacks.
    bool allows(Id item) const;
    void watch(QWidget& menu, Id menuId);

private:
    Window target_;
};

class FrameView : public Canvas {
public:
    explicit FrameView(const FrameSpec& definition);

    void build(const FrameSpec& definition, WindowProc clientProcedure);
    Reply standardProc(Message& message) override;
    void setFocus() override;
    void setVisible(bool visible) override;

    // Both tell whether the key was used.
    bool translateAccelerator(const QKeyEvent& event);
    bool enterMenuBar();

    // A frame on the desktop stays on the screen with its title bar, however large the place that the program asks
    // for: settings saved on a larger screen, or at a smaller scale, put it back where it can be seen and moved.
    Rect fitted(Rect wanted) const override;

    void arrange();
    // The room that the bars take from a frame of this width.
    QSize barsAround(int width) const;
    FrameState state() const;

    Window toolBar;
    int toolBarHeight = 0;
    Window cornerButton;
    Size cornerSize;

private:
    void resized() override;
    void moved() override;
    void stateChanged() override;
    void layoutWanted() override { arrange(); }

    int menuHeight(int width) const;
    int headHeight(int width) const;

    Window client_;
    std::vector<std::pair<QKeyCombination, Id>> accelerators_;
    FrameState knownState_ = FrameState::Normal;
};

}  // namespace ui::impl
