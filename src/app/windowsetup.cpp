#include "app/windowsetup.h"

#include "app/keyboard.h"
#include "app/screenfit.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>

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
