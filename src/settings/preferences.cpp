#include "settings/preferences.h"

#include "editors/banlistfile.h"
#include "ftp/ftpsettings.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "settings/serversettings.h"
#include "wads/waddirs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace preferences {

void write(const ServerSettings& s) {
    textfile::writeLines(kFileName,
                         {convert::boolToStr(s.rbWin32), textfile::encodePath(s.leCustomExe),
                          textfile::encodePath(s.leResponse), convert::boolToStr(s.cbBackground),
                          convert::boolToStr(s.cbBatch), textfile::encodePath(s.edtBatch),
                          convert::boolToStr(s.cbDelay), convert::boolToStr(s.cbCloseProgram)});
}

void read(ServerSettings& s) {
    if (!textfile::fileExists(kFileName))
        return;
    const QStringList lines = textfile::readLines(kFileName);
    const auto line = [&lines](qsizetype n) { return lines.value(n - 1); };
    s.rbWin32 = convert::strToBool(line(1));
    s.leCustomExe = textfile::decodePath(line(2));
    s.leResponse = textfile::decodePath(line(3));
    s.cbBackground = convert::strToBool(line(4));
    s.setCbBatch(convert::strToBool(line(5)));
    s.edtBatch = textfile::decodePath(line(6));
    s.cbDelay = convert::strToBool(line(7));
    s.cbCloseProgram = convert::strToBool(line(8));
}

void copyLaunchFields(const ServerSettings& from, ServerSettings& to) {
    to.rbWin32 = from.rbWin32;
    to.leCustomExe = from.leCustomExe;
    to.leResponse = from.leResponse;
    to.cbBackground = from.cbBackground;
    to.setCbBatch(from.cbBatch);
    to.edtBatch = from.edtBatch;
    to.cbDelay = from.cbDelay;
    to.cbCloseProgram = from.cbCloseProgram;
}

QStringList programDataFiles(const ServerSettings& s) {
    const QString names[] = {
        kFileName,    WadDirs::kFileName, ftpsettingsfile::kFileName, s.leOutput,
        s.leResponse, s.leConfig,         BanListFile::kDefaultName,  s.edtBatch};
    QStringList files;
    for (const QString& name : names) {
        const QString path = QFileInfo(name).absoluteFilePath();
        if (textfile::fileExists(name) && !files.contains(path))
            files << path;
    }
    return files;
}

Removal deleteFiles(const QStringList& files) {
    Removal removal;
    for (const QString& name : files) {
        QFile file(name);
        if (file.remove())
            removal.deleted << name;
        else
            removal.failed << QStringLiteral("%1: %2").arg(name, file.errorString());
    }
    return removal;
}

void deleteProgramData(const ServerSettings& s, Prompter& prompter) {
    const QStringList files = programDataFiles(s);
    if (files.isEmpty())
        return;
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("preferences", text);
    };
    const QString question = tr("Delete these files of the launcher?\n\n%1\n\nThe settings "
                                "shown stay until the launcher closes.")
                                 .arg(files.join(QLatin1Char('\n')));
    if (prompter.choose(Prompter::Kind::Confirmation, question, {tr("Yes"), tr("No")}, 1) != 0)
        return;
    const Removal removal = deleteFiles(files);
    QStringList report;
    if (!removal.deleted.isEmpty())
        report << tr("Deleted:\n%1").arg(removal.deleted.join(QLatin1Char('\n')));
    if (!removal.failed.isEmpty())
        report << tr("Could not delete:\n%1").arg(removal.failed.join(QLatin1Char('\n')));
    prompter.message(removal.failed.isEmpty() ? Prompter::Kind::Information
                                              : Prompter::Kind::Warning,
                     report.join(QStringLiteral("\n\n")));
}

} // namespace preferences
