#pragma once

#include <QEvent>

// Every edit of a field comes from the keyboard or the mouse, and every change made by code
// is followed by the main window's showSettings(): these events are the moments the
// settings can have changed, so a window that shows them beside the pages looks again.
inline bool mayChangeSettings(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
