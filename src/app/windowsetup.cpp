#include "app/windowsetup.h"

#include "app/keyboard.h"
#include "app/screenfit.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>

namespace {

// A wheel turned while the pointer crosses a control on its way down a page scrolls the
// page: only the control with the focus takes it as a change of its value.
class WheelWhenFocused : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* control = static_cast<QWidget*>(watched);
        const QWidget* focus = QApplication::focusWidget();
        if (control->hasFocus() || (focus && control->isAncestorOf(focus)))
            return false;
        // Ignored, the event goes on to the widgets around it, up to the page's scroll area.
        event->ignore();
        return true;
    }
};

// `text` broken into lines at spaces, each at most `width` pixels wide where its words allow.
QString brokenLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// A plain tooltip shows on one line however long it is; this one breaks into lines of a
// readable width.
class WrappedTips : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || Qt::mightBeRichText(tip))
            return false;
        const QFontMetrics metrics(QToolTip::font());
        const QString broken = brokenLines(tip, metrics, metrics.averageCharWidth() * 72);
        if (broken == tip)
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), broken, widget, {},
                           widget->toolTipDuration());
        return true;
    }
};

void takeWheelOnlyWhenFocused(QWidget& page, QObject& filter) {
    QList<const QWidget*> pageScrolling;
    for (const QAbstractScrollArea* area : page.findChildren<QAbstractScrollArea*>())
        pageScrolling << area->horizontalScrollBar() << area->verticalScrollBar();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&page))
        pageScrolling << area->horizontalScrollBar() << area->verticalScrollBar();
    for (QWidget* control : page.findChildren<QWidget*>()) {
        const bool takesWheel = qobject_cast<QComboBox*>(control) ||
                                qobject_cast<QAbstractSpinBox*>(control) ||
                                qobject_cast<QAbstractSlider*>(control);
        if (!takesWheel || pageScrolling.contains(control))
            continue;
        // Not Qt::WheelFocus: a wheel over the control would give it the focus first.
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(&filter);
    }
}

} // namespace

void setUpWindows(QMainWindow& main, QTabWidget& pages) {
    // The menus' letters hold on both pages, and so do the Control Panel's, chosen first:
    // where the screen is small the panel stands below both pages.
    const QString menus = keyboard::assignMenuMnemonics(*main.menuBar());
    auto* panel = main.findChild<QWidget*>(QStringLiteral("gbControlPanel"));
    const QString taken = panel ? keyboard::assignMnemonics(*panel, menus) : menus;
    for (int i = 0; i < pages.count(); ++i)
        keyboard::assignMnemonics(*pages.widget(i), taken);
    keyboard::orderTabsByLayout(main);
    keyboard::addPageKeys(main, pages);
    screenfit::keepOnScreen(main);

    auto* wheel = new WheelWhenFocused(&main);
    for (int i = 0; i < pages.count(); ++i)
        takeWheelOnlyWhenFocused(*pages.widget(i), *wheel);
    // Every window's tips, also those the windows set later.
    qApp->installEventFilter(new WrappedTips(&main));

    for (QWidget* child : main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            setUpWindow(*child);
    }
}

void setUpWindow(QWidget& window) {
    keyboard::assignMnemonics(window);
    keyboard::orderTabsByLayout(window);
    screenfit::keepOnScreen(window);
}
