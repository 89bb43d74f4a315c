/*
 * Builds the help dialog's text once, in the constructor: the given menu bar is walked menu by
 * menu, each item that has a shortcut becomes a table row, and the table is set above fixed
 * paragraphs in a read-only browser. The menu bar is not kept, so it must be filled before the
 * dialog is made, and a shortcut changed afterwards does not show.
 */
#include "app/keyshelpwindow.h"

#include "app/keyboard.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString menuKeys(const QMenuBar& menus) {
    QString rows;
    for (const QAction* top : menus.actions()) {
        // An action placed directly on the bar has no menu, hence no items to list.
        const QMenu* menu = top->menu();
        if (!menu)
            continue;
        for (const QAction* item : menu->actions()) {
            // Run with F9 gets a row; Check Settings, added with an empty shortcut, gets none.
            // Items of nested submenus are not visited.
            if (item->isSeparator() || item->shortcut().isEmpty())
                continue;
            // The three-argument arg() fills all places in one pass, so a "%1" inside a caption
            // stays as text. Escaping keeps "<" or "&" in a key or caption from being read as
            // HTML.
            rows += QStringLiteral("<tr><td>%1</td><td>%2 &gt; %3</td></tr>")
                        .arg(item->shortcut().toString(QKeySequence::NativeText).toHtmlEscaped(),
                             keyboard::withoutMnemonic(top->text()).toHtmlEscaped(),
                             keyboard::withoutMnemonic(item->text()).toHtmlEscaped());
        }
    }
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">%1</table>").arg(rows);
}

} // namespace

TfrmKeysHelp::TfrmKeysHelp(const QMenuBar& menus, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKeysHelp"));
    setWindowTitle(tr("Keys and help"));

    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("tbKeys"));
    // A clicked link must not replace the help text.
    text->setOpenLinks(false);
    // A translation has to keep %1, where the key table goes in.
    text->setHtml(
        tr("<h3>Menu keys</h3>%1"
           "<h3>Other keys</h3>"
           "<p>Alt and the underlined letter takes a field or presses a button of the page "
           "shown. Ctrl+Tab and Ctrl+PageDown turn to the next page, Ctrl+Shift+Tab and "
           "Ctrl+PageUp to the one before.</p>"
           "<h3>The server console</h3>"
           "<p>Run Server starts zserv with its output in the Server Console (Ctrl+L). Type a "
           "server command and press Enter to send it; Stop ends the server. A server that "
           "fails three times within seconds is not started again until you start it.</p>"
           "<h3>Every server on this machine</h3>"
           "<p>Server &gt; Servers (Ctrl+Shift+L) lists the servers Tervane started, also from "
           "other windows and <tt>--run</tt>, and every folder you saved: start, stop or "
           "restart them, open their console, and tick Start at login.</p>"
           "<h3>Scheduled starts</h3>"
           "<p>Tick the start time on the Advanced page and press Run: the start is queued "
           "with the system's <i>at</i> service for that time of day, today or tomorrow. "
           "The command line does the same with <tt>tervane --at HH:MM</tt>.</p>"
           "<h3>More</h3>"
           "<p>The command line, the files Tervane writes and examples are in its manual: "
           "<tt>man tervane</tt>, or <tt>tervane --help</tt>.</p>")
            .arg(menuKeys(menus)));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    // Being the dialog's own layout, it makes the parentless browser and button box children of
    // the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(560, 520);
}
