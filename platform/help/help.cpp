#include "platform/help/help.h"

#include <algorithm>
#include <map>

#include "platform/help/help_window.h"
#include "platform/kernel/lookup.h"
#include "platform/window/frame.h"
#include "platform/window/system.h"

// Every call moves to the toolkit thread first, so the state needs no lock.
namespace help {
namespace {

const Topic USING_HELP{0, "Using help",
                       "Press F1 on a menu item or a field, or choose a Help button, to read about it.\n\n"
                       "Choose a topic in the list on the left to read that one. Contents lists the topics in their "
                       "natural order, and Index lists them by title.\n\n"
                       "The help window can stay open while you work. Escape closes it."};

// By window handle.
std::map<ui::Reply, Instance*> associations;

ui::Window above(ui::Window window) {
    return window.parent() ? window.parent() : window.owner();
}

template <class Work>
auto onToolkit(Work work) {
    decltype(work()) result{};
    ui::onToolkitThread([&] { result = work(); });
    return result;
}

}  // namespace

struct Instance::State {
    Error error = Error::None;
    Table table;
    ui::Window active;
    std::optional<HelpWindow> window;

    Error show(const std::function<bool(HelpWindow&)>& action) {
        return onToolkit([&] { return !window ? error : action(*window) ? Error::None : Error::PanelNotFound; });
    }

    Error showList(HelpWindow::Order order) {
        return show([=](HelpWindow& shown) {
            shown.showList(order);
            return true;
        });
    }

    // From the table row of the window, or of the nearest one above it that has a row.
    std::optional<Panel> panelFor(ui::HelpRequest request) const {
        for (ui::Window asking = request.window; asking; asking = above(asking)) {
            const auto* row = kernel::findEntry(table, asking.id(), &WindowHelp::window);
            if (!row) continue;
            const auto* item = kernel::findEntry(row->items, request.item, &ItemHelp::item);
            return item ? item->panel : row->extendedHelp;
        }
        return std::nullopt;
    }

    void answer(const ui::HelpRequest& request) {
        auto panel = panelFor(request);
        if (window && !(panel && window->show(*panel))) window->showList(HelpWindow::Order::Contents);
    }
};

Instance::Instance(const Setup& setup) : state_(std::make_unique<State>()) {
    state_->table = setup.table;
    if (auto topics = readTopics(setup.libraries)) {
        state_->window.emplace(setup.title, std::move(*topics));
    } else {
        state_->error = topics.error();
    }
}

Instance::~Instance() {
    ui::onToolkitThread([this] {
        for (auto [handle, instance] : associations) {
            if (instance == this) ui::setHelpHandler(ui::Window(handle), {});
        }
        std::erase_if(associations, [this](const auto& entry) { return entry.second == this; });
        state_->window.reset();
    });
}

Instance* Instance::of(ui::Window window) {
    return onToolkit([&]() -> Instance* {
        for (; window; window = above(window)) {
            if (auto found = associations.find(window.handle()); found != associations.end()) return found->second;
        }
        return nullptr;
    });
}

Error Instance::error() const {
    return state_->error;
}

bool Instance::associate(ui::Window window) {
    return onToolkit([&] {
        if (!window.exists()) return false;
        associations[window.handle()] = this;
        state_->active = window;
        ui::setHelpHandler(window, std::bind_front(&State::answer, state_.get()));
        return true;
    });
}

void Instance::loadTable(Table table) {
    ui::onToolkitThread([&] { state_->table = table; });
}

void Instance::setActiveWindow(ui::Window window) {
    ui::onToolkitThread([&] { state_->active = window; });
}

Error Instance::showPanel(Panel panel) {
    return state_->show([=](HelpWindow& window) { return window.show(panel); });
}

Error Instance::showContents() {
    return state_->showList(HelpWindow::Order::Contents);
}

Error Instance::showIndex() {
    return state_->showList(HelpWindow::Order::Index);
}

Error Instance::showExtendedHelp() {
    return state_->show([this](HelpWindow& window) {
        auto panel = state_->panelFor({.window = state_->active});
        return panel && window.show(*panel);
    });
}

Error Instance::showKeysHelp() {
    return state_->show([this](HelpWindow& window) {
        ui::Window client = state_->active.item(ui::FID_CLIENT);
        return window.show(static_cast<Panel>((client ? client : state_->active).send(HM_QUERY_KEYS_HELP)));
    });
}

Error Instance::showUsingHelp() {
    return state_->show([](HelpWindow& window) {
        window.show(USING_HELP);
        return true;
    });
}

}  // namespace help
