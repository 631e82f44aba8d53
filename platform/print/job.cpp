#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>

#include "platform/graphics/device.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/print/print.h"
#include "platform/window/boxes.h"

namespace print {
namespace {

constexpr double DOTS_PER_TWIP = double{PRINTER_DPI} / TWIPS_PER_INCH;
constexpr double PDF_MARGIN_INCHES = 0.25;
constexpr std::string_view PDF_CAPTION = "PDF file";
constexpr std::string_view UNNAMED_FILE_TEXT = "The document was printed to the file %s.";

QPageSize paperOf(std::string_view form) {
    for (auto id : {QPageSize::Legal, QPageSize::A4, QPageSize::A5}) {
        if (QPageSize::key(id) == gfx::toQt(form)) return QPageSize(id);
    }
    return QPageSize(QPageSize::Letter);
}

// The printable area of the sheet being printed, in twips.
class Sheet : public gfx::Device {
public:
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    bool isEnded = false;
    bool hasFailed = false;

    gfx::Size dots() const {
        QRect area = printer.pageLayout().paintRectPixels(PRINTER_DPI);
        return {area.width(), area.height()};
    }
    gfx::Size twips() const {
        return {dots().width * TWIPS_PER_INCH / PRINTER_DPI, dots().height * TWIPS_PER_INCH / PRINTER_DPI};
    }

    gfx::DeviceCaps caps() const override {
        return {dots(), gfx::pelsPerMetre(PRINTER_DPI), gfx::pelsPerMetre(PRINTER_DPI), PRINTER_DPI, PRINTER_DPI};
    }
    int hairline() const override { return qRound(1 / DOTS_PER_TWIP); }

    void paint(const std::function<void(QPainter&, int)>& draw) override {
        if (!painter.isActive()) return;
        if (std::exchange(isEnded, false) && !printer.newPage()) hasFailed = true;
        draw(painter, twips().height);
    }
};

// A PDF is written to a draft, so that only a finished document takes the place of the output file.
class PrinterJob : public Job {
public:
    PrinterJob(std::string_view queue, JobProperties properties, int copies)
        : properties_(std::move(properties)), writesFile_(queue == PDF_QUEUE) {
        QPrinter& printer = sheet_->printer;
        writesFile_ ? printer.setOutputFormat(QPrinter::PdfFormat) : printer.setPrinterName(gfx::toQt(queue));
        printer.setResolution(PRINTER_DPI);
        printer.setPageSize(paperOf(properties_.form));
        printer.setPageOrientation(properties_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setCopyCount(copies);
        if (writesFile_) printer.setPageMargins(QMarginsF() + PDF_MARGIN_INCHES, QPageLayout::Inch);
    }

    ~PrinterJob() override {
        if (sheet_->painter.isActive()) {
            sheet_->printer.abort();
            sheet_->painter.end();
        }
        if (!draft_.empty()) kernel::removeFile(draft_);
    }

    Form form() const override {
        QPageLayout layout = sheet_->printer.pageLayout();
        QSize paper = layout.fullRect(QPageLayout::Millimeter).size().toSize();
        QMargins margins = layout.margins(QPageLayout::Millimeter).toMargins();
        return {properties_.form,
                paper.width(),
                paper.height(),
                margins.left(),
                margins.bottom(),
                paper.width() - margins.right(),
                paper.height() - margins.top()};
    }

    gfx::Size pageSize() const override { return sheet_->twips(); }
    gfx::PresentationSpace& presentationSpace() override { return presentationSpace_; }

    bool startDocument(std::string_view title) override {
        if (writesFile_ && !createDraft()) return fail(Trouble::FileNotWritten);
        sheet_->printer.setDocName(gfx::toQt(title));
        if (!sheet_->painter.begin(&sheet_->printer)) {
            return fail(writesFile_ ? Trouble::FileNotWritten : Trouble::NotStarted);
        }
        sheet_->painter.scale(DOTS_PER_TWIP, DOTS_PER_TWIP);
        return true;
    }

    // A sheet that was ended before is a blank one within the document.
    void newFrame() override {
        sheet_->paint([](QPainter&, int) {});
        sheet_->isEnded = true;
    }

    bool endDocument() override {
        const Trouble broken = writesFile_ ? Trouble::FileNotWritten : Trouble::NotFinished;
        if (!sheet_->painter.isActive()) return fail(Trouble::NotStarted);
        if (!sheet_->painter.end() || sheet_->hasFailed) return fail(broken);
        if (sheet_->printer.printerState() == QPrinter::Error) return fail(broken);
        bool isNamed = writesFile_ && !properties_.outputFile.empty();
        if (isNamed && !kernel::moveFile(draft_, properties_.outputFile, kernel::IfExists::Replace)) {
            return fail(Trouble::FileNotWritten);
        }
        // A file that the user did not name keeps its draft's name, which the user learns only from this box.
        if (writesFile_ && !isNamed) {
            ui::messageBox({}, {kernel::format(UNNAMED_FILE_TEXT, draft_), std::string(PDF_CAPTION), ui::Buttons::Ok,
                                ui::Icon::Information});
        }
        draft_.clear();
        return true;
    }

    Trouble trouble() const override { return trouble_; }
    std::string outputFile() const override {
        if (!properties_.outputFile.empty()) return properties_.outputFile;
        return draft_.empty() ? kernel::hostPath(".").valueOr(".") : draft_;
    }

private:
    bool fail(Trouble trouble) {
        trouble_ = trouble;
        return false;
    }

    bool createDraft() {
        auto file = properties_.outputFile.empty() ? kernel::File::createTemporary(".", "print-", ".pdf")
                                                   : kernel::File::createDraft(properties_.outputFile);
        if (!file) return false;
        // Absolute, so that the box that names an unnamed file tells where it is.
        draft_ = std::filesystem::absolute(*kernel::hostPath(file->path())).lexically_normal();
        sheet_->printer.setOutputFileName(QString::fromStdString(draft_));
        return true;
    }

    JobProperties properties_;
    bool writesFile_;
    std::string draft_;
    Trouble trouble_ = Trouble::None;
    std::shared_ptr<Sheet> sheet_ = std::make_shared<Sheet>();
    gfx::PresentationSpace presentationSpace_{sheet_};
};

}  // namespace

std::unique_ptr<Job> Job::open(std::string_view queue, const JobProperties& properties, int copies) {
    if (queue != PDF_QUEUE && QPrinterInfo::printerInfo(gfx::toQt(queue)).isNull()) return nullptr;
    return std::make_unique<PrinterJob>(queue, properties, copies);
}

}  // namespace print
