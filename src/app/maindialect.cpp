// The server version the main window writes for, what it enables for it, and the values it
// cannot hold.
#include "app/main.h"

#include "app/pages/pagegroup.h"
#include "app/pages/serverversiongroup.h"
#include "editors/cvargroup.h"
#include "platform/systemlauncher.h"
#include "server/serverprogram.h"
#include "server/statusmessages.h"
#include "serverfiles/forcedvalues.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/serverversion.h"
#include "settings/settingfields.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>

// Works out which server dialect the settings call for and carries it into the window.
// updateDialect sets m_dialect and, when a program still has to name its version, has a worker
// thread ask it; the answer returns to the window's thread as a queued call, is kept, and runs
// updateDialect again. The other methods dereference m_dialect, so it must be set before they run.
// They enable controls, show forced values, mark fields whose value cannot be saved and word the
// message after a load.
void TfrmMain::updateDialect() {
    const FolderDialect found = findDialect(m_settings, m_startupDir, m_launcher, Asking::Later);
    m_dialect = found.dialect;
    m_serverVersion->setProgramVersion(found.programVersion);
    if (!found.toAsk.isEmpty())
        askProgramVersion(found.toAsk);
    showSettings();
}

// A program may take its whole time limit to answer, so it is asked beside the window;
// one at a time, as the answer finds the dialect again and so asks the next.
void TfrmMain::askProgramVersion(const QString& program) {
    // The name doubles as the busy flag. Without this return the assignment below could hit a
    // thread that is still joinable, and std::thread then ends the program.
    if (!m_askingVersionOf.isEmpty())
        return;
    m_askingVersionOf = program;
    m_versionAsk = std::thread([this, program] {
        const QByteArray answer = m_launcher.askVersion(program, kVersionAskLimit);
        // Queued, because takeVersionAnswer touches widgets and joins this very thread: called
        // directly from here, it would wait for itself.
        QMetaObject::invokeMethod(
            this, [this, program, answer] { takeVersionAnswer(program, answer); },
            Qt::QueuedConnection);
    });
}

void TfrmMain::takeVersionAnswer(const QString& program, const QByteArray& answer) {
    // Posting the answer was the worker's last step, so this wait is short. It leaves m_versionAsk
    // free to take the next thread.
    m_versionAsk.join();
    // Cleared before updateDialect, or a further program named there would be turned away as long
    // as this name stands.
    m_askingVersionOf.clear();
    serverversion::keepAnswer(program, serverversion::versionFromAnswer(answer));
    updateDialect();
}

void TfrmMain::applyServerVersionChoice() {
    serverversion::storeChoice(m_startupDir, m_settings.cbServerVersion);
    updateDialect();
}

void TfrmMain::showDialect() {
    const ServerDialect& dialect = *m_dialect;
    const QString lacking = PageGroup::lackingTip(dialect);
    for (const settingfields::Field& field : settingfields::all()) {
        // Such a field is never switched off for a dialect, so its enabled state and tooltip are
        // left alone here.
        if (ServerDialect::inEveryVersion(field))
            continue;
        if (auto* control = findChild<QWidget*>(QLatin1String(field.name))) {
            control->setEnabled(dialect.has(field));
            control->setToolTip(dialect.has(field) ? QString() : lacking);
        }
    }
    for (PageGroup* group : std::as_const(m_groups))
        group->setUpFor(dialect);
    findChild<QAction*>(QStringLiteral("DMFLAGS31"))->setEnabled(dialect.hasControl("edtDMFlags3"));
    if (m_cvars)
        m_cvars->setDialect(dialect);
    showForcedValues();
}

void TfrmMain::showForcedValues() {
    // Each edit and each showing of the settings asks; the values follow from the settings
    // and the dialect alone, and working them out writes the whole configuration.
    if (m_forcedShownFor && m_forcedDialect == m_dialect && *m_forcedShownFor == m_settings)
        return;
    const QList<serverfiles::ForcedValue> forced =
        serverfiles::forcedValues(m_settings, *m_dialect);
    for (PageGroup* group : std::as_const(m_groups))
        group->showForced(forced);
    // Noted only after the groups have taken the values: if one throws, the next call does not
    // take the work for done.
    m_forcedShownFor = m_settings;
    m_forcedDialect = m_dialect;
}

QList<serverfiles::FieldProblem> TfrmMain::markValueProblems() {
    const QList<serverfiles::FieldProblem> problems =
        serverfiles::valueProblems(m_settings, *m_dialect);
    QHash<QString, QString> said;
    // With several problems on one control, the first in the list gives the text.
    for (const serverfiles::FieldProblem& problem : problems) {
        if (!said.contains(problem.control))
            said.insert(problem.control, problem.text());
    }
    for (auto mark = m_problemMarks.begin(); mark != m_problemMarks.end();) {
        if (said.contains(mark.key())) {
            ++mark;
            continue;
        }
        // Destroying the action also takes its icon out of the line edit.
        delete mark.value();
        mark = m_problemMarks.erase(mark);
    }
    for (auto it = said.cbegin(); it != said.cend(); ++it) {
        // Fields of the other windows and the choices are named on the status bar only.
        auto* edit = findChild<QLineEdit*>(it.key());
        if (!edit)
            continue;
        // The reference is the map's own entry, null for a new name, so filling it below also
        // stores the mark. An existing mark keeps its icon and gets a new tooltip.
        QAction*& mark = m_problemMarks[it.key()];
        if (!mark) {
            mark = edit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                   QLineEdit::TrailingPosition);
            mark->setObjectName(QStringLiteral("valueProblem"));
        }
        mark->setToolTip(tr("%1: it cannot be saved as it is.").arg(it.value()));
    }
    return problems;
}

void TfrmMain::sayValueProblem(const QString& control) {
    for (const serverfiles::FieldProblem& problem : markValueProblems()) {
        if (problem.control == control) {
            m_problemSaid = tr("%1: it cannot be saved as it is.").arg(problem.text());
            statusBar()->showMessage(m_problemSaid);
            return;
        }
    }
    // Only this method's own message is cleared; one that has replaced it since stays.
    if (!m_problemSaid.isEmpty() && statusBar()->currentMessage() == m_problemSaid)
        statusBar()->clearMessage();
    m_problemSaid.clear();
}

QString TfrmMain::loadedMessage(const QStringList& read) {
    QString loaded = statusmessages::loaded(read, m_startupDir);
    if (!m_settings.keptValues.isEmpty()) {
        QStringList kept;
        for (auto it = m_settings.keptValues.cbegin(); it != m_settings.keptValues.cend(); ++it)
            kept << it.key() + QLatin1Char(' ') + it->value;
        loaded = tr("%1. Kept as the file gives them, beyond what the window shows: %2")
                     .arg(loaded, kept.join(QLatin1String(", ")));
    }
    // Both callers run updateDialect first, so the values just loaded are judged by the dialect
    // that goes with them.
    const QList<serverfiles::FieldProblem> problems =
        serverfiles::valueProblems(m_settings, *m_dialect);
    if (problems.isEmpty())
        return loaded;
    return tr("%1. %2: change it before saving.").arg(loaded, problems.constFirst().text());
}
