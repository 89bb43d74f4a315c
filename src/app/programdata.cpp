/*
 * Finds the launcher's files on disk and deletes them once the user agrees. deleteAll drives the
 * rest: existingFiles makes the list, the question shows it, and deleteFiles works through that
 * same list, so nothing goes that was not named. The outcome comes back as two lists, from which
 * the closing message is built.
 */
#include "app/programdata.h"

#include "editors/banlistfile.h"
#include "ftp/ftpsettings.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "wads/waddirs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace programdata {

QStringList existingFiles(const ServerSettings& s) {
    const QString names[] = {
        preferences::kFileName, WadDirs::kFileName, ftpsettingsfile::kFileName, s.leOutput,
        s.leResponse,           s.leConfig,         BanListFile::kDefaultName,  s.edtBatch};
    QStringList files;
    for (const QString& name : names) {
        // Compared as full paths, so two settings that name the same file give one entry.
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

void deleteAll(const ServerSettings& s, Prompter& prompter) {
    const QStringList files = existingFiles(s);
    if (files.isEmpty())
        return;
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("preferences", text);
    };
    const QString question = tr("Delete these files of the launcher?\n\n%1\n\nThe settings "
                                "shown stay until the launcher closes.")
                                 .arg(files.join(QLatin1Char('\n')));
    // The answer is an index into the buttons: 0 is Yes, and any other result deletes nothing.
    if (prompter.choose(Prompter::Kind::Confirmation, question, {tr("Yes"), tr("No")}, 1) != 0)
        return;
    const Removal removal = deleteFiles(files);
    QStringList report;
    if (!removal.deleted.isEmpty())
        report << tr("Deleted:\n%1").arg(removal.deleted.join(QLatin1Char('\n')));
    // Each file is in one of the two lists and there was at least one file, so the report is never
    // empty.
    if (!removal.failed.isEmpty())
        report << tr("Could not delete:\n%1").arg(removal.failed.join(QLatin1Char('\n')));
    prompter.message(removal.failed.isEmpty() ? Prompter::Kind::Information
                                              : Prompter::Kind::Warning,
                     report.join(QStringLiteral("\n\n")));
}

} // namespace programdata
