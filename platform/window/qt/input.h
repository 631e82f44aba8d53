// Turns Qt's key, mouse, focus and drag events into messages. Toolkit thread only.
#pragma once

#include <QKeyEvent>

#include "platform/window/qt/view.h"

namespace ui::impl {

void watchInput(QObject& owner);

// For a control's standard procedure: lets the widget act on the key or mouse message; for a key, tells whether it did.
bool giveKeyToWidget(QWidget& widget, const Key& key);
void giveMouseToWidget();
bool isMouseMessage(MessageId id);

void turnWheel(Canvas& canvas, QWheelEvent& event);
// False for any other event.
bool handleDragEvent(Canvas& canvas, QEvent& event);
// False unless something is being dragged over one of our windows.
bool askDropHelp();

Key toKey(const QKeyEvent& event);
std::unique_ptr<QKeyEvent> toKeyEvent(const Key& key);
KeyFlags toKeyFlags(Qt::KeyboardModifiers modifiers);
Qt::MouseButton toQtButton(int button);

}  // namespace ui::impl
