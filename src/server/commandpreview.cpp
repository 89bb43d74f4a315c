/*
 * Works out what Run would start and renders it as text, without writing or starting anything.
 * makeCommandPreview takes the plan that makeLaunchPlan draws from the settings, asks the launcher
 * where the program lies and adds the lines of the response file. previewText and copyCommand then
 * work from that one finished struct, the first for reading and the second for pasting into a
 * shell.
 */
#include "server/commandpreview.h"

#include "platform/errors.h"
#include "server/launchplan.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>

// What this file says to the user.
class CommandPreviewTexts {
    Q_DECLARE_TR_FUNCTIONS(CommandPreview)
};

namespace {

// A scheduled time wins over the hidden flag: with startAt set, the text doesn't say whether the
// server runs hidden.
QString startText(const CommandPreview& preview) {
    if (preview.startAt)
        return CommandPreviewTexts::tr("scheduled at %1")
            .arg(preview.startAt->toString(QStringLiteral("HH:mm:ss")));
    return preview.process.hidden ? CommandPreviewTexts::tr("now, hidden")
                                  : CommandPreviewTexts::tr("now, in a console window");
}

} // namespace

CommandPreview makeCommandPreview(const ServerSettings& settings, const QString& startupDir,
                                  const QString& waddir, const QStringList& wadDirs,
                                  const SystemLauncher& launcher, const ServerDialect& dialect) {
    const LaunchPlan plan = makeLaunchPlan(settings, startupDir, hostOs());
    CommandPreview preview;
    preview.process = plan.process;
    // An empty name must stay empty: batchPath would resolve it to the folder itself, and
    // previewText would then show a batch file that no one asked for.
    preview.batchFile = plan.batchFile.isEmpty() ? QString() : batchPath(plan);
    preview.startAt = plan.startAt;
    // A program that can't be found doesn't spoil the preview. When findProgram throws, the
    // assignment doesn't happen, so the program keeps the name from the plan and the reason is
    // shown beneath it.
    try {
        preview.process.program =
            launcher.findProgram(plan.process.program, plan.process.workingDirectory);
    } catch (const TervaneError& error) {
        preview.programProblem = error.message();
    }
    preview.responseFile = QDir(startupDir).absoluteFilePath(settings.leResponse);
    preview.serverVersion = dialect.name();
    preview.responseLines = serverfiles::responseFileLines(settings, waddir, wadDirs, dialect);
    return preview;
}

QString previewText(const CommandPreview& preview) {
    QStringList lines;
    lines << CommandPreviewTexts::tr("Program: %1").arg(preview.process.program);
    if (!preview.programProblem.isEmpty())
        lines << QStringLiteral("  ") + preview.programProblem;
    lines << CommandPreviewTexts::tr("Working directory: %1").arg(preview.process.workingDirectory);
    lines << CommandPreviewTexts::tr("Arguments:");
    // One argument a line, so that an argument holding spaces can be told from two arguments.
    for (const QString& argument : preview.process.arguments)
        lines << QStringLiteral("  ") + argument;
    lines << CommandPreviewTexts::tr("Start: %1").arg(startText(preview));
    lines << CommandPreviewTexts::tr("Server version: zserv %1").arg(preview.serverVersion);
    if (!preview.batchFile.isEmpty())
        lines << CommandPreviewTexts::tr("Batch file: %1").arg(preview.batchFile);
    lines << QString() << CommandPreviewTexts::tr("Response file %1:").arg(preview.responseFile);
    for (const QString& line : preview.responseLines)
        lines << QStringLiteral("  ") + line;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Gives, for example, cd -- '/srv/my zserv' && 'zserv' '@default.rsp'. The "--" keeps a folder
// name that begins with a dash from being read as an option, and "&&" starts nothing when the
// folder can't be entered. Unlike shellLaunchLine it has no "exec", which would replace the shell
// the user pastes into. A scheduled time or a batch file plays no part here.
QString copyCommand(const CommandPreview& preview) {
    QStringList words{QStringLiteral("cd --"), shellQuote(preview.process.workingDirectory),
                      QStringLiteral("&&"), shellQuote(preview.process.program)};
    for (const QString& argument : preview.process.arguments)
        words << shellQuote(argument);
    return words.join(QLatin1Char(' '));
}
