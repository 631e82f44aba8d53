#include "platform/window/qt/node.h"

#include <map>
#include <set>

#include "platform/window/qt/toolkit.h"

namespace ui {
namespace impl {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<Reply, NodePtr> nodes;
    std::map<Reply, std::set<Reply>> children;
    // By owner: a window that goes takes these along, and a page may hold tens of thousands of windows.
    std::map<Reply, std::set<Reply>> owned;
};

// Never destroyed: the process may end while other threads still post.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

Window newHandle() {
    static std::atomic<Reply> last = 0;
    return Window(++last);
}

template <class Test>
std::vector<Window> windowsWhere(Test test) {
    const std::lock_guard lock(registry().mutex);
    std::vector<Window> found;
    for (const auto& [handle, node] : registry().nodes) {
        if (test(*node)) found.emplace_back(handle);
    }
    return found;
}

std::vector<Window> windowsIn(const std::map<Reply, std::set<Reply>>& sets, Window key) {
    const std::lock_guard lock(registry().mutex);
    const auto found = sets.find(key.handle());
    if (found == sets.end()) return {};
    return std::vector<Window>(found->second.begin(), found->second.end());
}

void forget(std::map<Reply, std::set<Reply>>& sets, Reply key, Reply window) {
    const auto found = sets.find(key);
    if (found == sets.end()) return;
    found->second.erase(window);
    if (found->second.empty()) sets.erase(found);
}

std::vector<Window> ownedBy(Window owner) {
    return windowsIn(registry().owned, owner);
}

thread_local int procedureDepth = 0;

// Runs `work` on the window's own thread, if the window still exists by then.
void withNode(Window window, const std::function<void(Node&)>& work) {
    const NodePtr node = findNode(window);
    if (!node) return;
    node->queue->callAndWait([&] {
        if (window.exists()) work(*node);
    });
}

}  // namespace

NodePtr findNode(Window window) {
    const std::lock_guard lock(registry().mutex);
    const auto found = registry().nodes.find(window.handle());
    return found == registry().nodes.end() ? nullptr : found->second;
}

std::vector<Window> childrenOf(Window parent) {
    return windowsIn(registry().children, parent);
}

std::vector<Window> allWindows() {
    return windowsWhere([](const Node&) { return true; });
}

bool insideProcedure() {
    return procedureDepth > 0;
}

Node::Node(Window parent, Id id, std::string className)
    : handle(newHandle()), parent(parent), id(id), className(std::move(className)) {}

void Node::enrol(WindowProc procedure) {
    replaceProcedure(std::move(procedure));
    const std::lock_guard lock(registry().mutex);
    registry().nodes[handle.handle()] = shared_from_this();
    if (parent) registry().children[parent.handle()].insert(handle.handle());
    if (const Window owner = owner_.load()) registry().owned[owner.handle()].insert(handle.handle());
}

void Node::setOwner(Window owner) {
    const std::lock_guard lock(registry().mutex);
    const Window previous = owner_.exchange(owner);
    if (previous == owner || !registry().nodes.contains(handle.handle())) return;
    if (previous) forget(registry().owned, previous.handle(), handle.handle());
    if (owner) registry().owned[owner.handle()].insert(handle.handle());
}

WindowProc Node::replaceProcedure(WindowProc procedure) {
    const auto previous =
        std::exchange(procedure_, std::make_shared<const WindowProc>(procedure ? std::move(procedure) : defaultProc));
    if (!previous) return defaultProc;
    // Shared and not copied, since a procedure may hold state.
    return [previous](Window window, Message& message) { return (*previous)(window, message); };
}

Reply Node::dispatch(Message& message) {
    if (!procedure_) return 0;
    // The procedure may replace itself or destroy its window.
    const NodePtr self = shared_from_this();
    const auto procedure = procedure_;
    struct Depth {
        Depth() { ++procedureDepth; }
        ~Depth() { --procedureDepth; }
    } const depth;
    if (message.id != WM_CHAR) return (*procedure)(handle, message);

    const bool outer = std::exchange(keyInHand_, true);
    const Reply reply = (*procedure)(handle, message);
    keyInHand_ = outer;
    return reply;
}

void Node::destroy() {
    if (std::exchange(dying_, true)) return;
    const NodePtr self = shared_from_this();
    dispatch(WM_DESTROY);
    for (Window owned : ownedBy(handle)) owned.destroy();
    for (Window child : childrenOf(handle)) child.destroy();
    {
        const std::lock_guard lock(registry().mutex);
        registry().nodes.erase(handle.handle());
        registry().children.erase(handle.handle());
        registry().owned.erase(handle.handle());
        forget(registry().children, parent.handle(), handle.handle());
        if (const Window owner = owner_.load()) forget(registry().owned, owner.handle(), handle.handle());
    }
    stopTimers(handle);
    release();
    procedure_.reset();
    helpHandler = nullptr;
}

Reply Node::standardProc(Message& message) {
    switch (message.id) {
        case WM_CHAR: return passKeyOn(message);
        case WM_HELP: return passHelpOn(message);
        case WM_CLOSE: return handle.post(WM_QUIT);
        default: return 0;
    }
}

// A parent that has sent the key down to its child must not get it back.
Reply Node::passKeyOn(Message& message) {
    const NodePtr above = findNode(parent);
    return above && !above->keyInHand_ ? above->dispatch(message) : 0;
}

Reply Node::passHelpOn(Message& message) {
    HelpRequest& request = message.get(WM_HELP);
    if (!request.window) request.window = handle;
    if (!helpHandler) return (parent ? parent : owner()).send(message);
    const auto handler = helpHandler;
    handler(request);
    return true;
}

}  // namespace impl

using namespace impl;

Reply defaultProc(Window window, Message& message) {
    Reply reply = 0;
    withNode(window, [&](Node& node) { reply = node.standardProc(message); });
    return reply;
}

Window createObjectWindow(std::string_view className, WindowProc procedure, Id id) {
    const auto node = std::make_shared<Node>(Window(), id, std::string(className));
    node->enrol(std::move(procedure));
    node->dispatch(WM_CREATE);
    return node->handle;
}

void setHelpHandler(Window window, std::function<void(const HelpRequest&)> handler) {
    withNode(window, [&](Node& node) { node.helpHandler = std::move(handler); });
}

bool Window::exists() const {
    return findNode(*this) != nullptr;
}

bool Window::post(Message message) const {
    const NodePtr node = findNode(*this);
    return node && node->queue->post(*this, std::move(message));
}

Reply Window::send(Message message) const {
    if (message.id == WM_QUIT) return post(WM_QUIT);
    Reply reply = 0;
    withNode(*this, [&](Node& node) { reply = node.dispatch(message); });
    return reply;
}

bool Window::isPosted(MessageId id) const {
    const NodePtr node = findNode(*this);
    return node && node->queue->holds(*this, id);
}

WindowProc Window::subclass(WindowProc procedure) const {
    WindowProc previous = defaultProc;
    withNode(*this, [&](Node& node) { previous = node.replaceProcedure(std::move(procedure)); });
    return previous;
}

void Window::destroy() const {
    withNode(*this, &Node::destroy);
}

Id Window::id() const {
    const NodePtr node = findNode(*this);
    return node ? node->id : 0;
}

std::string Window::className() const {
    const NodePtr node = findNode(*this);
    return node ? node->className : "";
}

Window Window::parent() const {
    const NodePtr node = findNode(*this);
    return node ? node->parent : Window();
}

Window Window::owner() const {
    const NodePtr node = findNode(*this);
    return node ? node->owner() : Window();
}

void Window::setOwner(Window owner) const {
    if (const NodePtr node = findNode(*this)) node->setOwner(owner);
}

Window Window::item(Id id) const {
    const std::vector<Window> all = children();
    const auto found = std::ranges::find(all, id, &Window::id);
    return found == all.end() ? Window() : *found;
}

std::vector<Window> Window::children() const {
    return childrenOf(*this);
}

void Window::setData(std::shared_ptr<void> data) const {
    withNode(*this, [&](Node& node) { node.data = std::move(data); });
}

void* Window::rawData() const {
    void* data = nullptr;
    withNode(*this, [&](Node& node) { data = node.data.get(); });
    return data;
}

}  // namespace ui
