/*
 * Keeps the launch fields of a ServerSettings between runs, by position in a text file, with the
 * start time beside them in the folder store. write and read share one line order and must change
 * together. Names pass through encodePath on the way out and decodePath on the way in. read
 * changes the settings it is given step by step, so a throw leaves them partly updated.
 */
#include "settings/preferences.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "settings/folderstore.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>

namespace preferences {
namespace {

// A name line as a path. No name on disk holds a NUL byte: the system would cut the name
// there, so the program started or the file written would not be the one shown.
QString pathLine(const QStringList& lines, qsizetype number, const char* field) {
    // Line numbers count from 1, as in the message below; value() gives an empty string past the
    // end, so a short file needs no check here.
    const QString text = lines.value(number - 1);
    if (text.contains(QChar(0))) {
        QString shown = textfile::decodePath(text);
        shown.replace(QChar(0), QStringLiteral("\\0"));
        // The last two arguments go in with one call, so a "%1" inside the shown name is not taken
        // for a placeholder.
        throw ConvertError(QCoreApplication::translate(
                               "preferences", "\"%1\", line %2: the %3 \"%4\" holds a "
                                              "NUL byte (shown as \\0), which no file "
                                              "name can hold. Correct or delete that line.")
                               .arg(kFileName)
                               .arg(number)
                               .arg(QCoreApplication::translate("preferences", field), shown));
    }
    return textfile::decodePath(text);
}

// The start time has no line of its own in the file: it is kept with the folder.
const QString kStartTime = QStringLiteral("startTime");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QTime storedStartTime(QTime fallback) {
    // The fallback is passed as text in the stored format, so one parse serves both. An entry such
    // as "12:30" lacks the seconds and is refused.
    const QString text =
        folderstore::value(QDir::currentPath(), kStartTime, fallback.toString(kTimeFormat))
            .toString();
    const QTime time = QTime::fromString(text, kTimeFormat);
    if (!time.isValid())
        throw ConvertError(
            QCoreApplication::translate("preferences",
                                        "\"%1\": the start time of %2 is \"%3\", which is no "
                                        "time of day (HH:mm:ss). Correct or delete that line.")
                .arg(folderstore::fileName(), QDir::currentPath(), text));
    return time;
}

} // namespace

void write(const ServerSettings& s) {
    // The file comes first: if writing it throws, the stored start time stays as it was.
    textfile::writeLines(kFileName,
                         {convert::boolToStr(s.rbWin32), textfile::encodePath(s.leCustomExe),
                          textfile::encodePath(s.leResponse), convert::boolToStr(s.cbBackground),
                          convert::boolToStr(s.cbBatch), textfile::encodePath(s.edtBatch),
                          convert::boolToStr(s.cbDelay), convert::boolToStr(s.cbCloseProgram)});
    folderstore::setValue(QDir::currentPath(), kStartTime, s.dtpDelay.toString(kTimeFormat));
}

void read(ServerSettings& s) {
    // Without the file the folder store is not asked either, so the start time also keeps its
    // value.
    const std::optional<QStringList> stored = textfile::readLinesIfAny(kFileName);
    if (!stored)
        return;
    const QStringList& lines = *stored;
    const auto line = [&lines](qsizetype n) { return lines.value(n - 1); };
    s.rbWin32 = convert::strToBool(line(1));
    s.leCustomExe =
        pathLine(lines, 2, QT_TRANSLATE_NOOP("preferences", "custom server executable"));
    s.leResponse = pathLine(lines, 3, QT_TRANSLATE_NOOP("preferences", "response file name"));
    s.cbBackground = convert::strToBool(line(4));
    // Goes through the setter so that switching batch off also clears and disables auto-restart.
    s.setCbBatch(convert::strToBool(line(5)));
    s.edtBatch = pathLine(lines, 6, QT_TRANSLATE_NOOP("preferences", "batch file name"));
    s.cbDelay = convert::strToBool(line(7));
    s.cbCloseProgram = convert::strToBool(line(8));
    s.dtpDelay = storedStartTime(s.dtpDelay);
}

void copyLaunchFields(const ServerSettings& from, ServerSettings& to) {
    to.rbWin32 = from.rbWin32;
    to.leCustomExe = from.leCustomExe;
    to.leResponse = from.leResponse;
    to.cbBackground = from.cbBackground;
    // The setter acts only on a change: when both sides agree on cbBatch, the auto-restart state
    // of `to` is kept.
    to.setCbBatch(from.cbBatch);
    to.edtBatch = from.edtBatch;
    to.cbDelay = from.cbDelay;
    to.cbCloseProgram = from.cbCloseProgram;
    to.dtpDelay = from.dtpDelay;
}

} // namespace preferences
