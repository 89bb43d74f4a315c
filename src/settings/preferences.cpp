#include "settings/preferences.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "settings/serversettings.h"

#include <QFile>

namespace preferences {
namespace {

QString boolText(bool on) {
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

void write(const ServerSettings& s) {
    textfile::writeLines(kFileName, {boolText(s.rbWin32), s.leCustomExe, s.leResponse,
                                     boolText(s.cbBackground), boolText(s.cbBatch), s.edtBatch,
                                     boolText(s.cbDelay), boolText(s.cbCloseProgram)});
}

void read(ServerSettings& s) {
    if (!textfile::fileExists(kFileName))
        return;
    const QStringList lines = textfile::readLines(kFileName);
    const auto line = [&lines](qsizetype n) { return lines.value(n - 1); };
    s.rbWin32 = convert::strToBool(line(1));
    s.leCustomExe = line(2);
    s.leResponse = line(3);
    s.cbBackground = convert::strToBool(line(4));
    s.setCbBatch(convert::strToBool(line(5)));
    s.edtBatch = line(6);
    s.cbDelay = convert::strToBool(line(7));
    s.cbCloseProgram = convert::strToBool(line(8));
}

void deleteProgramData(const ServerSettings& s) {
    const QString names[] = {kFileName,
                             QStringLiteral("waddirs.ini"),
                             QStringLiteral("tervane_ftp.ini"),
                             s.leOutput,
                             s.leResponse,
                             s.leConfig,
                             QStringLiteral("zd_bans.txt"),
                             s.edtBatch};
    for (const QString& name : names) {
        if (!textfile::fileExists(name))
            continue;
        QFile file(name);
        if (!file.remove())
            throw IoError(name, file.errorString());
    }
}

} // namespace preferences
