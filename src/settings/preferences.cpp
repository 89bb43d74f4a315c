#include "settings/preferences.h"

#include "platform/convert.h"
#include "platform/textfile.h"
#include "settings/serversettings.h"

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

} // namespace preferences
