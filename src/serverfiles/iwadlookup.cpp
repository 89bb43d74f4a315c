#include "serverfiles/iwadlookup.h"

#include "platform/prompter.h"
#include "serverfiles/loadcontext.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace serverfiles {
namespace {

QString asciiUpper(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

bool asciiEqualIgnoringCase(const QString& a, const QString& b) {
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

QString joined(const QString& dir, const QString& name) {
    if (dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

void selectCustom(ServerSettings& settings, const QString& fileName) {
    settings.cbIWAD = static_cast<int>(settings.cbIWADItems.size()) - 1;
    settings.customIwad = fileName;
}

} // namespace

QString findFileIgnoringCase(const QString& path) {
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isFile())
        return path;
    QString found = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = joined(found, part);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QStringList entries =
            QDir(found.isEmpty() ? QStringLiteral(".") : found)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const auto match = std::find_if(entries.begin(), entries.end(), [&part](const QString& e) {
            return asciiEqualIgnoringCase(e, part);
        });
        if (match == entries.end())
            return {};
        found = joined(found, *match);
    }
    return QFileInfo(found).isFile() ? found : QString();
}

void lookUpIwad(const QString& name, ServerSettings& settings, LoadContext& context,
                Prompter& prompter) {
    const QString upper = asciiUpper(name);
    QString inDirectory;
    for (const QString& dir : context.wadDirs()) {
        const QString path = findFileIgnoringCase(joined(dir, upper));
        if (!path.isEmpty())
            inDirectory = path;
    }
    const QString itself = findFileIgnoringCase(upper);
    if (!itself.isEmpty() || !inDirectory.isEmpty()) {
        selectCustom(settings, itself.isEmpty() ? inDirectory : itself);
        return;
    }
    prompter.beep(Prompter::Sound::Warning);
    const QString question =
        QCoreApplication::translate("serverfiles",
                                    "File \"%1\" not found! Do you want to enter a new WAD "
                                    "directory?")
            .arg(upper);
    switch (prompter.ask(Prompter::Kind::Warning, question,
                         Prompter::Button::Yes | Prompter::Button::No)) {
    case Prompter::Button::Yes:
        context.openDirSetup();
        break;
    case Prompter::Button::No:
        selectCustom(settings, upper);
        break;
    default:
        break;
    }
}

} // namespace serverfiles
