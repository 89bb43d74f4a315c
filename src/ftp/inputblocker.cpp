/*
 * Watches the events of the whole application and swallows input meant for a list of windows
 * gathered once at construction: the widget's own window and those above it.
 */
#include "ftp/inputblocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputBlocker::InputBlocker(QWidget* widget) {
    for (QWidget* w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        m_blocked.append(w);
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* target, QEvent* event) {
    // Shortcut events are not input events to Qt, so they are tested by type; otherwise key
    // shortcuts would still work.
    if (!event->isInputEvent() && event->type() != QEvent::Shortcut)
        return false;
    const auto* widget = qobject_cast<QWidget*>(target);
    return widget && m_blocked.contains(widget->window());
}
