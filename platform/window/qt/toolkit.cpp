#include "platform/window/qt/toolkit.h"

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <map>
#include <thread>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/window/qt/input.h"
#include "platform/window/qt/stand_in_user.h"
#include "platform/window/qt/view.h"
#include "platform/window/system.h"

namespace ui {
namespace impl {
namespace {

constexpr int BORDER_WIDTH = 1;
constexpr int DIALOG_FRAME_WIDTH = 4;
constexpr int MENU_PADDING = 8;
// How long a modal window may take to be put on the screen; a window manager may never map it.
constexpr int MAPPING_PATIENCE_MS = 1000;
constexpr int MAPPING_POLL_MS = 5;

// What the toolkit thread owns. Its one custom event is the queue's doorbell.
class Toolkit : public QObject {
public:
    void customEvent(QEvent*) override {
        if (holdingCalls) {
            callsHeld = true;
            return;
        }
        if (!insideProcedure()) std::exchange(graveyard, {});
        Queue::current()->dispatchWaiting();
        if (!loops.empty() && loops.back().done()) wakeLoop();
    }

    struct Loop {
        QEventLoop& events;
        std::function<bool()> done;
    };
    std::vector<Loop> loops;
    // While a modal window goes onto the screen, what other threads want of the toolkit waits.
    bool holdingCalls = false;
    bool callsHeld = false;
    std::vector<std::shared_ptr<void>> graveyard;
    std::map<std::pair<Reply, Id>, QTimer*> timers;
};

// Never destroyed: the process may end, from any thread, with its windows still open.
struct Shared {
    std::mutex startMutex;
    std::mutex queueMutex;
    std::shared_ptr<Queue> queue;
    std::string programName;
    Toolkit* toolkit = nullptr;
};
Shared& shared() {
    static auto* instance = new Shared;
    return *instance;
}

void setToolkitQueue(std::shared_ptr<Queue> queue) {
    const std::lock_guard lock(shared().queueMutex);
    shared().queue = std::move(queue);
}

// Qt aborts with a page of advice when it cannot reach the display; the warning before it says why. The program ends
// through its exit list, which may have files to remove.
void reportStartFailure(QtMsgType type, const QMessageLogContext&, const QString& text) {
    static std::string reason;
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg && type != QtInfoMsg) reason = text.toStdString();
        return;
    }
    // Qt names the display that it tried, which is nothing when the variable is unset or empty.
    if (reason.ends_with("display "))
        reason = kernel::getEnvironment("DISPLAY") ? "DISPLAY is empty" : "DISPLAY is not set";
    kernel::printError("%s: cannot open the display%s; this program needs a graphical desktop.\n", shared().programName,
                       reason.empty() ? std::string() : " (" + reason + ")");
    kernel::exitProcess(1);
}

void createApplication() {
    static int argc = 1;
    static char* argv[] = {shared().programName.data(), nullptr};
    const QtMessageHandler usual = qInstallMessageHandler(reportStartFailure);
    QApplication::setDesktopSettingsAware(false);
    QApplication::setAttribute(Qt::AA_DisableSessionManager);
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    {
        // The host's font configuration takes about as long to read as the connection to the display takes to
        // make, and nothing needs it before the first text is measured, so it is read beside it.
        const std::jthread fonts([] { FcInit(); });
        new QApplication(argc, argv);
    }
    // The accessibility bridge joins the session bus at the first change that a widget reports, and where there is no
    // bus the bus library forks a child to start one. Done now, before the program has started threads of its own,
    // that child cannot find a lock taken by a thread that it did not inherit.
    QAccessible::isActive();
    qInstallMessageHandler(usual);
    // Qt has just adopted the user's locale.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt cuts large fills and copies of pictures into pieces for the threads of its global pool, and starts a thread
    // for each piece that finds none idle: the first paint of the frame started a dozen, and the painter waits for the
    // last piece, which on a busy machine is the one slowest to get a processor. One helper thread serves them all.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QFont font = gfx::toQt(gfx::FontSpec{});
    font.setHintingPreference(QFont::PreferDefaultHinting);
    QApplication::setFont(font);
}

bool isSet(std::string_view variable) {
    return !kernel::getEnvironment(variable).value_or("").empty();
}

void releaseHeldCalls() {
    Toolkit& toolkit = *shared().toolkit;
    if (!toolkit.holdingCalls && std::exchange(toolkit.callsHeld, false)) {
        QCoreApplication::postEvent(&toolkit, new QEvent(QEvent::User));
    }
}

void stopTimer(Window window, Id id) {
    if (const auto timer = shared().toolkit->timers.extract({window.handle(), id})) {
        timer.mapped()->stop();
        timer.mapped()->deleteLater();
    }
}

void tick(Window window, Id id) {
    const NodePtr node = findNode(window);
    if (!node) return;
    if (node->queue->isCurrent()) {
        node->dispatch({WM_TIMER, id});
    } else {
        window.post(WM_TIMER, id);
    }
}

}  // namespace

std::shared_ptr<Queue> toolkitQueue() {
    const std::lock_guard lock(shared().queueMutex);
    return shared().queue;
}

void ensureToolkit() {
    if (!toolkitQueue()) initialize(kernel::fileName(kernel::programPath()));
}

void onToolkitSoon(std::function<void()> work, Coalescing key) {
    const auto queue = toolkitQueue();
    if (!queue) return;
    if (queue->isCurrent()) return work();
    queue->callLater(std::move(work), key);
}

void runLoopUntil(const std::function<bool()>& done, std::stop_token stop, Loop kind) {
    const auto wake = [queue = Queue::current()] { queue->callLater([] {}); };
    const std::stop_callback onStop(stop, wake);
    const std::stop_token closing = kind == Loop::Modal ? kernel::closeRequested() : std::stop_token();
    const std::stop_callback onClose(closing, wake);
    const auto ended = [&] {
        return done() || Queue::current()->quitting || stop.stop_requested() || closing.stop_requested();
    };
    // A loop that starts while a window is being mapped serves the calls all the same.
    const QScopedValueRollback holding(shared().toolkit->holdingCalls, false);
    releaseHeldCalls();
    auto& loops = shared().toolkit->loops;
    while (!ended()) {
        QEventLoop events;
        loops.push_back({events, ended});
        events.exec();
        loops.pop_back();
    }
    // The loop around this one may have been waiting for its turn to end.
    wakeLoop();
}

// Two modal windows mapped in quick succession can leave Qt's idea of the focus on the owner that both block, so that
// neither gets a key again: the first window's mapping is awaited before a call can show the second.
void waitUntilMapped(QWindow* shown) {
    const QPointer window = shown;
    {
        const QScopedValueRollback holding(shared().toolkit->holdingCalls, true);
        QEventLoop events;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window || window->isExposed() || clock.elapsed() >= MAPPING_PATIENCE_MS) events.quit();
        });
        poll.start(MAPPING_POLL_MS);
        if (window && !window->isExposed()) events.exec(QEventLoop::ExcludeUserInputEvents);
    }
    releaseHeldCalls();
}

void wakeLoop() {
    const auto& loops = shared().toolkit->loops;
    if (!loops.empty()) loops.back().events.quit();
}

void bury(std::shared_ptr<void> remains) {
    shared().toolkit->graveyard.push_back(std::move(remains));
    Queue::current()->callLater([] {});
}

void stopTimers(Window window) {
    onToolkitSoon([window] {
        std::vector<Id> running;
        for (const auto& [key, timer] : shared().toolkit->timers) {
            if (key.first == window.handle()) running.push_back(key.second);
        }
        for (Id id : running) stopTimer(window, id);
    });
}

}  // namespace impl

using namespace impl;

bool displayAvailable() {
    if (toolkitQueue() || isSet("QT_QPA_PLATFORM")) return true;
    // A server resets when its last client leaves, so a good connection is kept.
    static xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
    return !xcb_connection_has_error(connection);
}

void initialize(std::string_view programName) {
    const std::lock_guard lock(shared().startMutex);
    if (!shared().programName.empty()) return;
    shared().programName = programName.empty() ? "program" : programName;
    createApplication();
    auto* toolkit = shared().toolkit = new Toolkit;
    watchInput(*toolkit);
    Queue::current()->setDoorbell([toolkit] { QCoreApplication::postEvent(toolkit, new QEvent(QEvent::User)); });
    setToolkitQueue(Queue::current());
}

void terminate() {
    if (!isToolkitThread()) return;
    for (Window window : topLevelWindows()) window.destroy();
    setToolkitQueue(nullptr);
    Queue::current()->setDoorbell({});
    Queue::current()->serveCalls();
    // Under a procedure there are widgets and loops on the stack; the end of the process takes them.
    if (insideProcedure()) return;
    delete std::exchange(shared().toolkit, nullptr);
    delete qApp;
}

void runMessageLoop() {
    Queue& queue = *Queue::current();
    if (isToolkitThread()) runLoopUntil([] { return false; }, {}, Loop::Main);
    while (!queue.quitting) {
        queue.waitForMessage();
        queue.dispatchWaiting();
    }
    queue.quitting = false;
}

bool pumpMessages() {
    if (isToolkitThread()) {
        QCoreApplication::processEvents();
    } else {
        Queue::current()->dispatchWaiting();
    }
    return !Queue::current()->quitting;
}

void onToolkitThread(const std::function<void()>& work) {
    ensureToolkit();
    if (const auto queue = toolkitQueue()) queue->callAndWait(work);
}

bool isToolkitThread() {
    const auto queue = toolkitQueue();
    return queue && queue->isCurrent();
}

void Window::startTimer(Id id, std::chrono::milliseconds period) const {
    onToolkitSoon([window = *this, id, period] {
        if (!window.exists()) return;
        QTimer*& timer = shared().toolkit->timers[{window.handle(), id}];
        if (!timer) {
            timer = new QTimer(shared().toolkit);
            timer->setTimerType(Qt::PreciseTimer);
            // Queued, since Qt holds a timer back for as long as its own handler runs a modal loop.
            QObject::connect(
                timer, &QTimer::timeout, timer,
                [=] {
                    if (timer->isActive()) tick(window, id);
                },
                Qt::QueuedConnection);
        }
        timer->start(period);
    });
}

void Window::stopTimer(Id id) const {
    onToolkitSoon([window = *this, id] { impl::stopTimer(window, id); });
}

SystemMetrics systemMetrics() {
    return onToolkit([] {
        const int characterHeight = QFontMetrics(QApplication::font()).height();
        const QStyle* style = QApplication::style();
        return SystemMetrics{.screen = sizeOf(desktop().size()),
                             .scrollBarWidth = style->pixelMetric(QStyle::PM_ScrollBarExtent),
                             .border = BORDER_WIDTH,
                             .dialogFrame = DIALOG_FRAME_WIDTH,
                             .menuHeight = characterHeight + MENU_PADDING,
                             .titleBarHeight = style->pixelMetric(QStyle::PM_TitleBarHeight),
                             .characterHeight = characterHeight,
                             .doubleClickDistance = QApplication::startDragDistance() / 2,
                             .doubleClickTime = std::chrono::milliseconds(QApplication::doubleClickInterval())};
    });
}

Window focusWindow() {
    return onToolkit([] {
        const auto view = viewAround(QApplication::focusWidget());
        return view ? view->handle : Window();
    });
}

std::vector<Window> topLevelWindows() {
    std::vector<Window> windows = allWindows();
    std::erase_if(windows, [](Window window) { return window.parent() || !findAs<Canvas>(window); });
    return windows;
}

Point pointerPosition() {
    return onToolkit([] { return gfx::flipped(QCursor::pos(), desktop().height()); });
}

bool isButtonDown(int button) {
    return onToolkit([button] { return QApplication::mouseButtons().testAnyFlag(toQtButton(button)); });
}

void beep(Tone tone) {
    if (const auto log = kernel::getEnvironment("PELORIN_BEEP_LOG")) {
        // A log that cannot be written must not disturb the program.
        static_cast<void>(kernel::appendFile(*log, kernel::format("%d %d\n", tone.hertz, tone.milliseconds)));
    }
    onToolkitSoon([tone] {
        if (standInUser) standInUser->beeps.push_back(tone);
        QApplication::beep();
    });
}

}  // namespace ui
