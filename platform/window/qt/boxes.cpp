#include "platform/window/boxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QStyle>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/window/dialog.h"
#include "platform/window/qt/stand_in_user.h"
#include "platform/window/qt/view.h"

namespace ui {
namespace {

using namespace impl;

enum : Id { IDC_BOX_ICON = 100, IDC_BOX_TEXT = 101 };
constexpr int BOX_ICON_SIZE = 32;
constexpr int BOX_ICON_GAP = 8;
constexpr int BOX_TEXT_CHARS = 56;
// What the window manager puts beside the caption: the icon and the buttons of the title bar.
constexpr int TITLE_BAR_CHARS = 12;

std::vector<Answer> answersOf(Buttons buttons) {
    using enum Answer;
    switch (buttons) {
        case Buttons::OkCancel: return {Ok, Cancel};
        case Buttons::Cancel: return {Cancel};
        case Buttons::Enter: return {Enter};
        case Buttons::YesNo: return {Yes, No};
        case Buttons::YesNoCancel: return {Yes, No, Cancel};
        case Buttons::RetryCancel: return {Retry, Cancel};
        default: return {Ok};
    }
}

Answer defaultAnswer(const Box& box) {
    const std::vector<Answer> answers = answersOf(box.buttons);
    return answers[std::clamp<int>(box.defaultButton, 0, static_cast<int>(answers.size()) - 1)];
}

const char* labelOf(Answer answer) {
    constexpr const char* LABELS[] = {"~OK", "Cancel", "~Retry", "~Yes", "~No", "~Enter"};
    return LABELS[static_cast<int>(answer) - static_cast<int>(Answer::Ok)];
}

gfx::Bitmap pictureOf(Icon icon) {
    constexpr QStyle::StandardPixmap PICTURES[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion,
                                                   QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    const auto which = PICTURES[static_cast<int>(icon) - static_cast<int>(Icon::Information)];
    return gfx::bitmapOf(QApplication::style()->standardIcon(which).pixmap(BOX_ICON_SIZE).toImage());
}

// Long words, such as addresses, widen the box: they cannot be wrapped. So does a caption that a short text would
// leave cut off in the title bar.
Item textOf(const Box& box) {
    const QString text = gfx::toQt(box.text).remove(u'\r');
    const QFontMetrics font(QApplication::font());
    const int digit = font.horizontalAdvance(u'0');
    const QRect room(0, 0, BOX_TEXT_CHARS * digit, 0);
    const int caption =
        std::min(font.horizontalAdvance(gfx::toQt(box.caption)) / digit + TITLE_BAR_CHARS, BOX_TEXT_CHARS);
    const int chars = std::max(font.boundingRect(room, Qt::TextWordWrap, text).width() / digit + 2, caption);
    return layout::text(IDC_BOX_TEXT, gfx::fromQt(text)).with(Style::WordWrap | Style::Grow).chars(chars);
}

Item tableOf(const Box& box) {
    using namespace layout;
    Items message;
    if (box.icon != Icon::None) message = {column({picture(IDC_BOX_ICON, pictureOf(box.icon))}), gap(BOX_ICON_GAP)};
    message.push_back(textOf(box));
    Items choices = {stretch()};
    for (Answer answer : answersOf(box.buttons)) {
        const Style style = answer == defaultAnswer(box) ? Style::Default : Style::None;
        choices.push_back(button(static_cast<Id>(answer), labelOf(answer)).with(style));
    }
    return dialog(0, box.caption, {row(message), buttons(choices)});
}

template <class T>
std::optional<T> takeFront(std::deque<T>& queue) {
    if (queue.empty()) return {};
    const T front = queue.front();
    queue.pop_front();
    return front;
}

Answer showBox(Window owner, const Box& box, std::stop_token stop) {
    if (standInUser) {
        standInUser->boxes.push_back(box);
        return takeFront(standInUser->answers).value_or(defaultAnswer(box));
    }
    const auto procedure = [&](Window dialog, Message& message) -> Reply {
        if (message.id == WM_INITDLG) dialog.item(static_cast<Id>(defaultAnswer(box))).setFocus();
        return message.id == WM_HELP ? 0 : defaultProc(dialog, message);
    };
    const auto answer = static_cast<Answer>(runDialog(owner, tableOf(box), procedure, stop));
    return answer == Answer::Cancel ? answersOf(box.buttons).back() : answer;
}

void startAt(QFileDialog& dialog, std::string_view start) {
    const std::string directory = kernel::directoryOf(start);
    if (const auto host = kernel::hostPath(directory); !directory.empty() && host) {
        dialog.setDirectory(QString::fromStdString(*host));
    }
    const QString name = QString::fromStdString(kernel::fileName(start));
    const QString everything = QStringLiteral("All files (*)");
    if (!name.contains(u'*') && !name.contains(u'?')) {
        dialog.setNameFilter(everything);
        dialog.selectFile(name);
    } else {
        dialog.setNameFilters(name == u"*.*" ? QStringList{everything} : QStringList{name, everything});
    }
}

void addHelpButton(QFileDialog& dialog, const std::function<void()>& help) {
    QPushButton* button = dialog.findChild<QDialogButtonBox*>()->addButton(QDialogButtonBox::Help);
    button->setShortcut(Qt::Key_F1);
    QObject::connect(button, &QPushButton::clicked, help);
}

std::optional<std::string> showFileDialog(Window owner, const FileRequest& request) {
    if (standInUser) {
        standInUser->fileRequests.push_back(request);
        return takeFront(standInUser->files);
    }
    if (kernel::closeRequested().stop_requested()) return std::nullopt;
    // The owner may be destroyed, and the dialog with it, while the loop runs.
    const QPointer dialog = new QFileDialog(topWidgetOf(owner), gfx::toQt(request.title));
    const bool saves = request.mode == FileRequest::Mode::Save;
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(saves ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saves ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    dialog->setDirectory(QDir::current());
    startAt(*dialog, request.start);
    if (request.help) addHelpButton(*dialog, request.help);

    QObject::connect(dialog, &QDialog::finished, wakeLoop);
    dialog->open();
    waitUntilMapped(dialog->windowHandle());
    runLoopUntil([&] { return !dialog || !dialog->isVisible(); });
    std::optional<std::string> file;
    if (dialog && dialog->result() == QDialog::Accepted) file = dialog->selectedFiles().value(0).toStdString();
    delete dialog;
    return file;
}

}  // namespace

Answer messageBox(Window owner, const Box& box, std::stop_token stop) {
    ensureToolkit();
    if (const auto log = kernel::getEnvironment("PELORIN_BOX_LOG")) {
        // Each box as one line "CAPTION<tab>TEXT", for tests that cannot read the screen; a failure must not matter.
        static_cast<void>(kernel::appendFile(*log, box.caption + '\t' + box.text + '\n'));
    }
    // The box ends when the program's close begins, and the asking thread returns then even if the toolkit thread
    // cannot close it yet.
    const EitherStop stopOrClose(stop, kernel::closeRequested());
    return onToolkit([owner, box, stop = stopOrClose.token()] { return std::optional(showBox(owner, box, stop)); },
                     stopOrClose.token())
        .value_or(answersOf(box.buttons).back());
}

std::optional<std::string> fileDialog(Window owner, const FileRequest& request) {
    ensureToolkit();
    // The dialog ends when the program's close begins, and the asking thread returns then even if the toolkit thread
    // cannot close it yet.
    return onToolkit([owner, request] { return showFileDialog(owner, request); }, kernel::closeRequested());
}

}  // namespace ui
