#include "app/windowsetup.h"

#include "app/keyboard.h"
#include "app/screenfit.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>

void setUpWindows(QMainWindow& main, QTabWidget& pages) {
    // The menus' letters hold on both pages; the Control Panel chooses first.
    const QString menus = keyboard::assignMenuMnemonics(*main.menuBar());
    const auto* panel = main.findChild<QWidget*>(QStringLiteral("gbControlPanel"));
    for (int i = 0; i < pages.count(); ++i)
        keyboard::assignMnemonics(*pages.widget(i), menus, panel);
    keyboard::orderTabsByLayout(main);
    keyboard::addPageKeys(main, pages);
    screenfit::keepOnScreen(main);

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
