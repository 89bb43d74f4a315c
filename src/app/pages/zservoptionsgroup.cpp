/*
 * Builds the rows for the run type, the config file names and the extra parameters. The two radio
 * buttons bypass the binder: a handler writes their state to the settings and fill() shows it.
 * setUpFor() enables or greys the output config controls, depending on whether the server dialect
 * has such a file.
 */
#include "app/pages/zservoptionsgroup.h"

#include "app/pages/pagecontrols.h"
#include "serverfiles/serverdialect.h"
#include "settings/settingsbinder.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

ZservOptionsGroup::ZservOptionsGroup(SettingsBinder& fields, ServerSettings& settings,
                                     Prompter& prompter)
    : PageGroup(tr("ZServ Options"), "gbZservOptions", fields, settings, prompter) {
    pagecontrols::Rows rows(this);

    m_win32 = new QRadioButton(tr("Win32"));
    m_win32->setObjectName(QStringLiteral("rbWin32"));
    m_console = new QRadioButton(tr("Console"));
    m_console->setObjectName(QStringLiteral("rbConsole"));
    // The choice is kept for the same folder run on Windows; here it changes nothing, and
    // the tip says what does.
    const QString runTypeTip =
        tr("On Windows: zserv32.exe, the server in a window of its own (Win32), or zserv.exe "
           "in a console window (Console). On Linux the program is zserv either way: its "
           "output shows in the Server Console, or in a terminal window when \"Close "
           "launcher on server start\" is ticked.");
    m_win32->setToolTip(runTypeTip);
    m_console->setToolTip(runTypeTip);
    // A button group is exclusive by default, so ticking one of the two buttons clears the other.
    auto* runType = new QButtonGroup(this);
    runType->addButton(m_win32);
    runType->addButton(m_console);
    // One connection covers both buttons, because toggled also fires when a button is cleared:
    // picking Console clears Win32, and this handler stores false.
    connect(m_win32, &QRadioButton::toggled, this,
            [this](bool on) { this->settings().rbWin32 = on; });
    auto* pair = new QHBoxLayout;
    pair->addWidget(m_win32);
    pair->addWidget(m_console);
    pair->addStretch(1);
    rows.add(tr("Run type:"), pair);

    m_output = fields.text("leOutput");
    m_chooseOutput = pagecontrols::speedButton("btnOutput");
    rows.add(tr("Output Config:"), m_output, m_chooseOutput);
    m_response = fields.text("leResponse");
    rows.add(tr("Response file:"), m_response, pagecontrols::speedButton("btnResponse"));
    rows.add(tr("Tervane Config file:"), fields.text("leConfig"),
             pagecontrols::speedButton("btnConfig"));
    QPushButton* clear = pagecontrols::button("btnClr", tr("CLR"));
    connect(clear, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Empties the stored value, not the text field; the field is brought up to date only
            // by what answers changedMany().
            this->settings().leAddParam.clear();
            emit changedMany();
        });
    });
    rows.add(tr("Additional parameters:"), fields.text("leAddParam"), clear);
}

void ZservOptionsGroup::fill(const ServerSettings& settings) {
    // Both buttons are blocked because checking one also clears the other, and the handler on
    // Win32 would otherwise write to the settings during a fill.
    const QSignalBlocker blockWin32(m_win32);
    const QSignalBlocker blockConsole(m_console);
    m_win32->setChecked(settings.rbWin32);
    // This call is needed as well: an exclusive group ignores unchecking its checked button. Going
    // from Win32 to Console, setChecked(false) above does nothing, and checking Console here is
    // what clears Win32.
    m_console->setChecked(settings.rbConsole());
}

void ZservOptionsGroup::setUpFor(const ServerDialect& dialect) {
    // The casts give both entries one type, which a braced list in a range-for needs.
    for (QWidget* control :
         {static_cast<QWidget*>(m_output), static_cast<QWidget*>(m_chooseOutput)}) {
        control->setEnabled(dialect.hasOutputConfig());
        // The empty text matters when the dialect changes back: it removes the explanation set
        // while the controls were greyed.
        control->setToolTip(dialect.hasOutputConfig()
                                ? QString()
                                : tr("zserv %1 has no output config: the response file names "
                                     "the settings config with -cfg.")
                                      .arg(dialect.name()));
    }
}
