// Hollmark: runs an external viewer, waits for its end and deletes the temporary file that it showed.
//
//     hollmark program [parameters ...] [# file-to-delete]
#include <algorithm>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/window/frame.h"
#include "platform/window/system.h"

namespace {

enum WindowId { ID_FRAME = 555 };

constexpr int START_FAILURE_BASE = 256;

struct Order {
    std::string program;
    std::vector<std::string> parameters;
    std::optional<std::string> fileToDelete;
};

Order readOrder(const std::vector<std::string>& arguments) {
    auto mark = std::find(arguments.begin() + 1, arguments.end(), "#");
    Order order{arguments.front(), {arguments.begin() + 1, mark}};
    if (arguments.end() - mark > 1) order.fileToDelete = mark[1];
    return order;
}

// Only the program in the foreground can start another one there, and a tiny active frame makes it so.
kernel::Result<kernel::Process> startInForeground(const Order& order) {
    if (!ui::displayAvailable()) return kernel::Process::start(order.program, order.parameters);
    // A window system that cannot start ends the program there, and the file must not stay behind.
    if (order.fileToDelete) kernel::removeAtExit(*order.fileToDelete);
    ui::initialize("hollmark");
    if (order.fileToDelete) kernel::keepAtExit(*order.fileToDelete);
    ui::Frame frame = ui::createFrame({.id = ID_FRAME, .title = "X"}, ui::defaultProc);
    frame.setRect(ui::Rect::at({0, 0}, {1, 1}));
    frame.show();
    frame.activate();
    ui::pumpMessages();

    auto viewer = kernel::Process::start(order.program, order.parameters);
    frame.destroy();
    ui::pumpMessages();
    ui::terminate();
    return viewer;
}

int failureCode(kernel::Error error) {
    return START_FAILURE_BASE + static_cast<int>(error);
}

int runViewer(const Order& order) {
    // A viewer that forks and returns still needs its file.
    kernel::adoptOrphans();
    auto viewer = startInForeground(order);
    if (!viewer) return failureCode(viewer.error());
    int result = viewer->wait();
    kernel::waitForAllChildren();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = kernel::argumentsOf(argc, argv);
    if (arguments.empty()) return failureCode(kernel::Error::InvalidParameter);
    Order order = readOrder(arguments);
    int result = runViewer(order);
    if (order.fileToDelete) kernel::removeFile(*order.fileToDelete);
    return result;
}
