#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "platform/window/qt/frame_view.h"

namespace ui {
namespace impl {
namespace {

constexpr char TEXT_PROPERTY[] = "tableText";

// The submenus that lead to the item, and the item; empty when there is none.
QList<QAction*> pathTo(const QWidget& menu, Id item) {
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == item) return {action};
        if (!action->menu()) continue;
        if (const QList<QAction*> path = pathTo(*action->menu(), item); !path.isEmpty()) return QList{action} + path;
    }
    return {};
}

void setActionText(QAction& action, const QString& text) {
    action.setProperty(TEXT_PROPERTY, text);
    action.setText(withMnemonic(text));
}

// Answers F1 on a highlighted item.
class MenuHelp : public QObject {
public:
    MenuHelp(QWidget& menu, Window target) : QObject(&menu), target_(target) { menu.installEventFilter(this); }

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
        const auto* menu = qobject_cast<QMenu*>(object);
        const QAction* item = menu ? menu->activeAction() : static_cast<QMenuBar*>(object)->activeAction();
        if (!item && menu) item = menu->menuAction();
        const Window frame = frameOf(target_);
        target_.post(WM_HELP, {frame ? frame : target_, item ? item->data().toInt() : 0});
        while (QWidget* popUp = QApplication::activePopupWidget()) popUp->close();
        return true;
    }

    Window target_;
};

template <class Work>
void changeItem(Menu menu, Id item, Work work) {
    change<MenuView>(menu, [=](MenuView& view) {
        if (QAction* action = view.find(item)) work(*action);
    });
}

template <class Work>
auto queryItem(Menu menu, Id item, Work work) {
    return query<MenuView>(menu, [&](MenuView& view) {
        QAction* action = view.find(item);
        return action ? work(*action) : decltype(work(*action)){};
    });
}

}  // namespace

void MenuView::watch(QWidget& menu, Id menuId) {
    new MenuHelp(menu, target_);
    if (auto* popUp = qobject_cast<QMenu*>(&menu)) {
        QObject::connect(popUp, &QMenu::aboutToShow, [target = target_, menuId] { target.send(WM_INITMENU, menuId); });
    }
}

void MenuView::append(QWidget& menu, const MenuItem& item) {
    QAction* action = nullptr;
    if (item.items.empty()) {
        action = new QAction(&menu);
        action->setSeparator(item.text.empty());
        QObject::connect(action, &QAction::triggered, [action, target = target_, id = item.id](bool checked) {
            // The check mark is the program's to change.
            action->setChecked(!checked);
            target.post(WM_COMMAND, {id, Command::Source::Menu});
        });
    } else {
        auto* submenu = new QMenu(&menu);
        watch(*submenu, item.id);
        for (const MenuItem& inner : item.items) append(*submenu, inner);
        action = submenu->menuAction();
    }
    action->setData(item.id);
    setActionText(*action, gfx::toQt(item.text));
    QObject::connect(action, &QAction::hovered, [target = target_, id = item.id] { target.send(WM_MENUSELECT, id); });
    menu.addAction(action);
}

QAction* MenuView::find(Id item) const {
    const QList<QAction*> path = pathTo(*widget(), item);
    return path.isEmpty() ? nullptr : path.back();
}

bool MenuView::allows(Id item) const {
    return std::ranges::all_of(pathTo(*widget(), item), &QAction::isEnabled);
}

}  // namespace impl

using namespace impl;

Menu createPopupMenu(Window owner, Id id, const MenuTable& items) {
    return Menu(query<View>(owner, [&](View& view) {
        const auto menu = std::make_shared<MenuView>(Window(), id, owner);
        menu->setOwner(owner);
        menu->attach(new QMenu(view.widget()), defaultProc);
        menu->watch(*menu->widget(), id);
        for (const MenuItem& item : items) menu->append(*menu->widget(), item);
        return menu->handle;
    }));
}

void Menu::checkItem(Id item, bool checked) const {
    changeItem(*this, item, [=](QAction& action) {
        action.setCheckable(true);
        action.setChecked(checked);
    });
}

bool Menu::isItemChecked(Id item) const {
    return queryItem(*this, item, [](QAction& action) { return action.isChecked(); });
}

void Menu::enableItem(Id item, bool enabled) const {
    changeItem(*this, item, [=](QAction& action) { action.setEnabled(enabled); });
}

void Menu::setItemText(Id item, std::string_view text) const {
    changeItem(*this, item, [text = gfx::toQt(text)](QAction& action) { setActionText(action, text); });
}

std::string Menu::itemText(Id item) const {
    return queryItem(*this, item,
                     [](QAction& action) { return gfx::fromQt(action.property(TEXT_PROPERTY).toString()); });
}

void Menu::appendItem(Id submenu, const MenuItem& item) const {
    change<MenuView>(*this, [=](MenuView& view) {
        if (submenu == 0) return view.append(*view.widget(), item);
        if (const QAction* title = view.find(submenu); title && title->menu()) view.append(*title->menu(), item);
    });
}

void Menu::deleteItem(Id item) const {
    changeItem(*this, item, [](QAction& action) {
        for (QObject* holder : action.associatedObjects()) static_cast<QWidget*>(holder)->removeAction(&action);
        (action.menu() ? static_cast<QObject*>(action.menu()) : &action)->deleteLater();
    });
}

void Menu::popUp(Point at, Id under) const {
    change<MenuView>(*this, [=](MenuView& view) {
        auto* menu = qobject_cast<QMenu*>(view.widget());
        if (!menu) return;
        QAction* action = under != 0 ? view.find(under) : nullptr;
        menu->popup(gfx::flipped(view.owner().toScreen(at), desktop().height()), action);
    });
}

}  // namespace ui
