// What stands behind a handle: the window's place in the tree, its procedure and its thread.
#pragma once

#include "platform/window/qt/queue.h"

namespace ui::impl {

class Node;
using NodePtr = std::shared_ptr<Node>;

// The constant members may be read from any thread; all else belongs to the queue's thread.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node(Window parent, Id id, std::string className = {});
    virtual ~Node() = default;

    // Makes the handle valid.
    void enrol(WindowProc procedure);
    WindowProc replaceProcedure(WindowProc procedure);
    Reply dispatch(Message& message);
    Reply dispatch(Message&& message) { return dispatch(message); }
    void destroy();
    bool isDying() const { return dying_; }

    virtual Reply standardProc(Message& message);

    const Window handle;
    const Window parent;
    const Id id;
    const std::string className;
    const std::shared_ptr<Queue> queue = Queue::current();
    Window owner() const { return owner_.load(); }
    // Any thread. Before enrol() too.
    void setOwner(Window owner);
    std::shared_ptr<void> data;
    std::function<void(const HelpRequest&)> helpHandler;

protected:
    // The last step of destruction.
    virtual void release() {}

private:
    Reply passKeyOn(Message& message);
    Reply passHelpOn(Message& message);

    std::atomic<Window> owner_{};
    std::shared_ptr<const WindowProc> procedure_;
    bool keyInHand_ = false;
    bool dying_ = false;
};

NodePtr findNode(Window window);
std::vector<Window> childrenOf(Window parent);
std::vector<Window> allWindows();

// Whether a window procedure is running on this thread.
bool insideProcedure();

}  // namespace ui::impl
