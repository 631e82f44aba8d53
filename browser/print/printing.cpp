#include "browser/print/printing.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "access/core/front_end.h"
#include "browser/dialogs/prompts.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "platform/print/print.h"
#include "platform/window/system.h"
#include "render/device/device.h"
#include "render/layout/formatter.h"
#include "render/paint/painter.h"
#include "render/viewer/viewer.h"

namespace browser {
namespace {

using namespace ui::layout;

constexpr int INCH = render::TWIPS_PER_INCH;
constexpr int HALF_INCH = INCH / 2;
constexpr double MILLIMETRES_PER_INCH = 25.4;
constexpr int MAX_COPIES = 99;
constexpr int PRIORITY_STEP = 50;
constexpr int TITLE_WIDTH = 40;
constexpr int QUEUE_LINES = 6;
constexpr int COPIES_WIDTH = 4;
constexpr int PRIORITY_WIDTH = 9;
constexpr int MINIMUM_TEXT_LINE = 80;
constexpr double TEXT_LINE_SLACK = 1.1;
constexpr std::string_view UNTITLED = "Untitled document";

// What the dialogs chose for the jobs. The dialogs write it on the main thread and a job reads a copy of it.
struct Choice {
    bool printerChosen = false;
    std::string printerName;
    std::string printerDriver;
    std::string printQueue;
    std::optional<print::JobProperties> jobProperties;
    int printCopies = 1;
    int printPriority = PRIORITY_STEP;
};

std::mutex choiceMutex;
Choice choice;

Choice currentChoice() {
    const std::scoped_lock lock(choiceMutex);
    return choice;
}

template <class Change>
void changeChoice(Change change) {
    const std::scoped_lock lock(choiceMutex);
    change(choice);
}

std::string shownName(const print::Queue& queue) {
    return queue.description.empty() ? queue.name : queue.description;
}

std::string driverName(std::string_view driver) {
    return std::string(driver.substr(0, driver.find('.')));
}

void DefaultPrintQueue() {
    const std::optional<print::Queue> queue = print::defaultQueue();
    changeChoice([&queue](Choice& chosen) {
        chosen.printerName.clear();
        chosen.printerDriver.clear();
        chosen.printQueue.clear();
        chosen.jobProperties.reset();
        if (queue && !queue->driver.empty() && !queue->description.empty() && !queue->name.empty()) {
            chosen.printerDriver = queue->driver;
            chosen.printerName = queue->description;
            chosen.printQueue = queue->name;
            chosen.jobProperties = print::defaultJobProperties(*queue);
        }
        chosen.printerChosen = true;
    });
}

int toMillimetreTwips(int millimetres) {
    return static_cast<int>(millimetres * INCH / MILLIMETRES_PER_INCH);
}

// ---- Printer Setup

struct SetupState {
    std::vector<print::Queue> queues;
    std::vector<std::optional<print::JobProperties>> slots;  // the job properties of each queue, once asked for
};

std::optional<std::size_t> selectedQueue(const SetupState& state, ui::Window dialog) {
    const int line = ui::List(dialog, IDC_SETUP_QUEUES).selection();
    if (line == ui::LIT_NONE || static_cast<std::size_t>(line) >= state.queues.size()) return std::nullopt;
    return static_cast<std::size_t>(line);
}

// Lists the queues in the spooler's order; gives the line of the chosen printer, or the first.
int FillQueueList(const ui::List& list, const std::vector<print::Queue>& queues, const std::string& printerName) {
    std::vector<std::string> lines;
    int current = 0;
    for (const print::Queue& queue : queues) {
        if (shownName(queue) == printerName) current = static_cast<int>(lines.size());
        lines.push_back(shownName(queue));
    }
    list.setItems(std::move(lines));
    return current;
}

ui::Reply PrinterSetupDialogProc(SetupState& state, ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        const Choice chosen = currentChoice();
        state.queues = print::queues();
        if (state.queues.empty()) {
            ui::dismissDialog(dialog, ui::DID_CANCEL);
            WarningBoxById(MSG_NO_PRINTERS);
            return 0;
        }
        const ui::List list(dialog, IDC_SETUP_QUEUES);
        const int current = FillQueueList(list, state.queues, chosen.printerName);
        state.slots.assign(state.queues.size(), std::nullopt);
        state.slots[static_cast<std::size_t>(current)] = chosen.jobProperties;
        list.select(current);
        return 0;
    }
    if (message.id != ui::WM_COMMAND) return ui::defaultProc(dialog, message);
    const ui::Id command = message.get(ui::WM_COMMAND).id;
    if (command != ui::DID_OK && command != IDC_SETUP_JOB_PROPERTIES) return ui::defaultProc(dialog, message);
    const auto index = selectedQueue(state, dialog);
    if (!index) {
        ui::beep(ui::WA_WARNING);
        return 0;
    }
    const print::Queue& queue = state.queues[*index];
    std::optional<print::JobProperties>& slot = state.slots[*index];
    if (!slot) slot = print::defaultJobProperties(queue);
    if (command == IDC_SETUP_JOB_PROPERTIES) {
        print::editJobProperties(dialog, queue, *slot);
        return 0;
    }
    changeChoice([&](Choice& chosen) {
        chosen.jobProperties = std::move(slot);
        chosen.printerName = shownName(queue);
        chosen.printerDriver = queue.driver;
        chosen.printQueue = queue.name;
    });
    return ui::defaultProc(dialog, message);
}

// ---- Print

ui::Reply PrintDialogProc(ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        const Choice chosen = currentChoice();
        ui::Entry(dialog, IDC_PRINT_PRINTER).setReadOnly();
        ui::Entry(dialog, IDC_PRINT_TITLE).setReadOnly();
        ui::Entry(dialog, IDC_PRINT_TITLE).setLimit(MAX_ENTRY_LENGTH);
        dialog.item(IDC_PRINT_PRINTER).setText(chosen.printerName);
        dialog.item(IDC_PRINT_TITLE).setText(render::CurrentTitle().substr(0, MAX_ENTRY_LENGTH));
        const ui::SpinButton copies(dialog, IDC_PRINT_COPIES), priority(dialog, IDC_PRINT_PRIORITY);
        copies.setRange(1, MAX_COPIES);
        copies.setValue(chosen.printCopies);
        priority.setTexts({"Low", "Default", "High"});
        priority.setValue(chosen.printPriority / PRIORITY_STEP);
        return 0;
    }
    if (message.id == ui::WM_COMMAND) {
        const ui::Id command = message.get(ui::WM_COMMAND).id;
        if (command == ui::DID_OK || command == ui::DID_CANCEL) {
            const int copies = ui::SpinButton(dialog, IDC_PRINT_COPIES).value();
            const int priority = ui::SpinButton(dialog, IDC_PRINT_PRIORITY).value() * PRIORITY_STEP;
            changeChoice([&](Choice& chosen) {
                chosen.printCopies = std::clamp(copies, 1, MAX_COPIES);
                chosen.printPriority = priority;
            });
        }
    }
    return ui::defaultProc(dialog, message);
}

// ---- The job

// Without job properties of its own, a job prints on Letter paper.
std::unique_ptr<print::Job> OpenPrinter(const Choice& chosen) {
    StatusMessage(formatMessage(MSG_INITIALIZING_DRIVER, driverName(chosen.printerDriver), chosen.printQueue));
    return print::Job::open(chosen.printQueue, chosen.jobProperties.value_or(print::JobProperties{.form = "Letter"}),
                            chosen.printCopies);
}

// The job's own layout of the Doc's RCs, one page high and wide.
render::Layout NewPrintCopy(const PageMetrics& metrics) {
    render::Layout layout;
    layout.view = metrics.page;
    layout.lineWidth = metrics.page.width;
    return layout;
}

void SetPageClip(gfx::PresentationSpace& ps, const PageMetrics& metrics) {
    ps.setClip(gfx::Rect::at({metrics.margins.left, metrics.margins.bottom}, metrics.page));
}

// Draws the Bandes of one page, each Comp that lies across the page's width.
void PrintPage(gfx::PresentationSpace& ps, render::DevInfo& device, const render::Layout& layout,
               const render::DisplaySettings& settings, const PageCut& cut) {
    render::Painter painter(ps, device, layout, settings);
    for (const render::Bande* bande : cut.bandes) {
        for (const render::Comp& comp : bande->comps) {
            if (comp.x + comp.width < layout.scroll.x) continue;
            if (comp.x > layout.scroll.x + layout.view.width) break;
            painter.DrawComp(comp);
        }
    }
}

// A job that ends without reaching the spooler whole says so, and why.
bool failed(const print::Job* job = nullptr) {
    const std::string queue = currentChoice().printQueue;
    switch (job ? job->trouble() : print::Trouble::NotStarted) {
        case print::Trouble::FileNotWritten:
            WarningBox(formatMessage(MSG_PRINT_FILE_NOT_WRITTEN, job->outputFile()));
            break;
        case print::Trouble::NotStarted: WarningBox(formatMessage(MSG_PRINT_JOB_NOT_STARTED, queue)); break;
        case print::Trouble::NotFinished: WarningBox(formatMessage(MSG_PRINT_JOB_NOT_FINISHED, queue)); break;
        case print::Trouble::None: WarningBoxById(MSG_CANNOT_PRINT); break;
    }
    return false;
}

}  // namespace

void PrinterSetupDialog() {
    if (!currentChoice().printerChosen) DefaultPrintQueue();
    // clang-format off
    const ui::Item table = dialog(IDD_PRINTER_SETUP, "Printer Setup", {
        label("Select printer below. Configure using Job Properties."),
        list(IDC_SETUP_QUEUES).chars(TITLE_WIDTH).lines(QUEUE_LINES),
        buttons({defaultButton(ui::DID_OK, "~OK"), button(IDC_SETUP_JOB_PROPERTIES, "~Job Properties..."),
                 button(ui::DID_CANCEL, "Cancel"), helpButton(IDC_SETUP_HELP)}),
    });
    // clang-format on
    SetupState state;
    runCentredDialog(table, std::bind_front(PrinterSetupDialogProc, std::ref(state)));
}

void PrintDialog() {
    if (!currentChoice().printerChosen) PrinterSetupDialog();
    if (currentChoice().printerName.empty()) return (void)WarningBoxById(MSG_NO_PRINTER_CHOSEN);
    // clang-format off
    const ui::Item table = dialog(IDD_PRINT, "Print", {
        grid(2, {
            label("Printer"),  entry(IDC_PRINT_PRINTER).chars(TITLE_WIDTH),
            label("Document"), entry(IDC_PRINT_TITLE).chars(TITLE_WIDTH),
            label("Copies"),   spinButton(IDC_PRINT_COPIES).chars(COPIES_WIDTH),
            label("Priority"), spinButton(IDC_PRINT_PRIORITY).with(ui::Style::ReadOnly).chars(PRIORITY_WIDTH),
        }),
        okCancelHelp(IDC_PRINT_HELP),
    });
    // clang-format on
    if (runCentredDialog(table, PrintDialogProc)) render::hwndViewer().post(render::PRINTDOC);
}

PageMetrics SetPageMetrics(render::Size printable, const Paper& paper) {
    PageMetrics metrics{printable, {}};
    render::Margins& margins = metrics.margins;
    margins.left = std::max(0, INCH - toMillimetreTwips(paper.leftClip));
    margins.bottom = std::max(0, INCH - toMillimetreTwips(paper.bottomClip));
    margins.top = std::max(0, INCH - toMillimetreTwips(paper.height - paper.topClip));
    margins.right = std::max(0, HALF_INCH - toMillimetreTwips(paper.width - paper.rightClip));
    metrics.page.height -= margins.top + margins.bottom;
    metrics.page.width -= margins.left + margins.right;
    return metrics;
}

bool IsTextLine(const render::Layout& layout, const render::Bande& bande, const render::DevInfo& device) {
    int limit = std::max(MINIMUM_TEXT_LINE, render::PelsToDevY(render::normalPointSize(device), device));
    for (const render::Comp& comp : bande.comps) {
        if (layout.rcOf(comp).kind == render::RCKind::Text) limit = std::max(limit, comp.height);
    }
    return bande.height <= limit * TEXT_LINE_SLACK;
}

PageCut CutPage(const render::Layout& layout, int top, const render::DevInfo& device) {
    const int bottom = top + layout.view.height;
    PageCut cut{{}, bottom};
    for (const render::Bande& bande : layout.bandes) {
        if (bande.bottom() <= top) continue;
        if (bande.top > bottom) break;
        // A line that starts the page and still does not fit is cut rather than moved on for ever.
        if (bande.bottom() > bottom && IsTextLine(layout, bande, device) && bande.top > top) {
            cut.nextTop = bande.top;
            break;
        }
        cut.bandes.push_back(&bande);
    }
    return cut;
}

int pageCount(int height, int pageHeight) {
    return height <= 0 ? 0 : (height + pageHeight - 1) / pageHeight;
}

bool PrintDocument(const render::DocPtr& doc) {
    if (doc->state() != render::DocState::Complete) {
        WarningBoxById(MSG_STILL_LOADING);
        return false;
    }
    const std::unique_ptr<print::Job> job = OpenPrinter(currentChoice());
    if (!job) return failed();

    gfx::PresentationSpace& ps = job->presentationSpace();
    render::DevInfo device = render::InitDeviceInfo(ps.caps(), render::DeviceKind::Printer);
    const print::Form form = job->form();
    const PageMetrics metrics = SetPageMetrics(
        job->pageSize(), {form.width, form.height, form.leftClip, form.bottomClip, form.rightClip, form.topClip});
    if (metrics.page.height <= 0 || metrics.page.width <= 0) {
        WarningBoxById(MSG_CANNOT_PRINT);
        return false;
    }
    device.margins = metrics.margins;

    if (!job->startDocument(doc->title().value_or(std::string(UNTITLED)))) return failed(job.get());

    render::Layout layout = NewPrintCopy(metrics);
    const std::atomic<bool> abort = false;
    render::LayoutCursor cursor{.doc = *doc, .layout = layout, .abort = abort, .halt = www::userHalt};
    cursor.y = render::TwipsToDevY(INCH, device);
    for (long pass = 1;; ++pass) {
        StatusMessage(formatMessage(MSG_FORMATTING_PAGE, pass));
        if (!render::FormatBandes(cursor, device)) break;
    }

    const int height = layout.bandes.empty() ? 0 : layout.bandes.back().bottom();
    const long total = pageCount(height, metrics.page.height);
    const render::DisplaySettings settings = render::frontEnd().displaySettings();
    long page = 1;
    for (int top = 0; top < height; ++page) {
        StatusMessage(formatMessage(MSG_PRINTING_PAGE, page, total));
        ps.reset();
        SetPageClip(ps, metrics);
        layout.scroll = {0, top};
        {
            const auto content = doc->lock();
            const PageCut cut = CutPage(layout, top, device);
            PrintPage(ps, device, layout, settings, cut);
            top = cut.nextTop;
        }
        ps.setClip(std::nullopt);
        job->newFrame();
    }
    return job->endDocument() || failed(job.get());
}

}  // namespace browser
