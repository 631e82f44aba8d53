// The clipboard, and drag and drop.
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/kernel/path.h"
#include "platform/window/clipboard.h"
#include "platform/window/drag_drop.h"
#include "platform/window/qt/input.h"

namespace ui {
namespace impl {
namespace {

Window dragTarget;

DragInfo infoOf(const QDropEvent& event) {
    const QList<QUrl> items = event.mimeData()->urls();
    DragInfo info{.itemCount = static_cast<int>(items.size())};
    for (const QUrl& item : items) {
        if (item.isLocalFile()) info.files.push_back(item.toLocalFile().toStdString());
    }
    if (const auto source = viewAround(qobject_cast<QWidget*>(event.source()))) info.source = source->handle;
    return info;
}

bool offer(Canvas& canvas, QDropEvent& event) {
    const bool allowed =
        event.possibleActions().testFlag(Qt::CopyAction) && canvas.dispatch({DM_DRAGOVER, infoOf(event)});
    event.setDropAction(Qt::CopyAction);
    event.setAccepted(allowed);
    return allowed;
}

}  // namespace

bool handleDragEvent(Canvas& canvas, QEvent& event) {
    switch (event.type()) {
        case QEvent::DragEnter:
            // Taken in any case, or the moves and the leave would not come.
            dragTarget = canvas.handle;
            event.accept();
            return true;
        case QEvent::DragMove: offer(canvas, static_cast<QDropEvent&>(event)); return true;
        case QEvent::DragLeave:
            dragTarget = {};
            canvas.dispatch(DM_DRAGLEAVE);
            return true;
        case QEvent::Drop:
            dragTarget = {};
            if (auto& drop = static_cast<QDropEvent&>(event); offer(canvas, drop))
                canvas.dispatch({DM_DROP, infoOf(drop)});
            return true;
        default: return false;
    }
}

bool askDropHelp() {
    return dragTarget.post(DM_DROPHELP);
}

}  // namespace impl

using namespace impl;

bool dragFile(Window source, std::string_view path, const gfx::Bitmap& image) {
    const auto host = kernel::hostPath(path);
    if (!host) return false;
    return query<View>(source, [&](View& view) {
        auto* content = new QMimeData;
        content->setUrls({QUrl::fromLocalFile(QString::fromStdString(*host))});
        auto* drag = new QDrag(view.widget());
        drag->setMimeData(content);
        drag->setPixmap(toPixmap(image));
        return drag->exec(Qt::CopyAction) == Qt::CopyAction;
    });
}

void setClipboardText(std::string_view text) {
    onToolkitSoon([text = gfx::toQt(text)] { QGuiApplication::clipboard()->setText(text); });
}

void setClipboardBitmap(const gfx::Bitmap& bitmap) {
    if (bitmap) onToolkitSoon([bitmap] { QGuiApplication::clipboard()->setImage(gfx::wholeImage(bitmap)); });
}

gfx::Bitmap clipboardBitmap() {
    return onToolkit([] { return gfx::bitmapOf(QGuiApplication::clipboard()->image()); });
}

}  // namespace ui
