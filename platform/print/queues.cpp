#include <QPrinterInfo>
#include <algorithm>

#include "platform/graphics/device.h"
#include "platform/kernel/lookup.h"
#include "platform/print/print.h"
#include "platform/window/dialog.h"

namespace print {
namespace {

using namespace ui::layout;

enum : ui::Id { IDD_JOB_PROPERTIES = 0x7E00, IDC_FORM, IDC_LANDSCAPE, IDC_FILE };

const std::vector<std::string> FORM_NAMES = {"Letter", "Legal", "A4", "A5"};

Queue pdfQueue() {
    return {std::string(PDF_QUEUE), "PDF file", "PDF.File"};
}

Queue queueOf(const QPrinterInfo& printer) {
    QString description = printer.description().isEmpty() ? printer.printerName() : printer.description();
    return {gfx::fromQt(printer.printerName()), gfx::fromQt(description),
            "HOST." + gfx::fromQt(printer.makeAndModel())};
}

ui::Item propertiesDialog(const Queue& queue) {
    Items fields = {label("~Form"), dropDownList(IDC_FORM), gap(), checkBox(IDC_LANDSCAPE, "~Landscape")};
    if (queue.name == PDF_QUEUE) fields.insert(fields.end(), {label("F~ile"), entry(IDC_FILE).chars(40)});
    return dialog(IDD_JOB_PROPERTIES, "Job Properties - " + queue.description,
                  {grid(2, fields), buttons({defaultButton(ui::DID_OK, "~OK"), button(ui::DID_CANCEL, "Cancel")})});
}

void showProperties(ui::Window dialog, const JobProperties& properties) {
    ui::List forms(dialog, IDC_FORM);
    forms.setItems(FORM_NAMES);
    forms.select(static_cast<int>(kernel::indexOfEntry(FORM_NAMES, properties.form).value_or(0)));
    ui::Button(dialog, IDC_LANDSCAPE).check(properties.landscape);
    dialog.item(IDC_FILE).setText(properties.outputFile);
}

JobProperties readProperties(ui::Window dialog) {
    ui::List forms(dialog, IDC_FORM);
    return {forms.itemText(forms.selection()), ui::Button(dialog, IDC_LANDSCAPE).isChecked(),
            dialog.item(IDC_FILE).text()};
}

}  // namespace

std::vector<Queue> queues() {
    std::vector<Queue> all;
    for (const auto& printer : QPrinterInfo::availablePrinters()) {
        if (Queue queue = queueOf(printer); queue.name != PDF_QUEUE) all.push_back(std::move(queue));
    }
    all.push_back(pdfQueue());
    return all;
}

std::optional<Queue> defaultQueue() {
    auto printer = QPrinterInfo::defaultPrinter();
    return printer.isNull() ? pdfQueue() : queueOf(printer);
}

JobProperties defaultJobProperties(const Queue& queue) {
    std::string form = gfx::fromQt(QPrinterInfo::printerInfo(gfx::toQt(queue.name)).defaultPageSize().key());
    return kernel::findEntry(FORM_NAMES, form) ? JobProperties{.form = form} : JobProperties{};
}

bool editJobProperties(ui::Window owner, const Queue& queue, JobProperties& properties) {
    auto procedure = [&](ui::Window dialog, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) showProperties(dialog, properties);
        if (message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id == ui::DID_OK)
            properties = readProperties(dialog);
        return ui::defaultProc(dialog, message);
    };
    return ui::runDialog(owner, propertiesDialog(queue), procedure) == ui::DID_OK;
}

}  // namespace print
