/*
 * Swaps the process for a program in the same folder, and tells afterwards which program the user
 * started. The two functions meet in argv[0]: handOverTo leaves its own path there, and
 * startedProgram reads it when tervane-server is running.
 */
#include "platform/handover.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <string>

#include <unistd.h>

namespace {

const QString kWindowProgram = QStringLiteral("tervane");
const QString kServerProgram = QStringLiteral("tervane-server");

} // namespace

int handOverTo(const char* name, char* argv[]) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return errno;
    self[length] = '\0';
    std::string program(self);
    // Cuts after the last slash: /usr/bin/tervane with the name tervane-server gives
    // /usr/bin/tervane-server.
    program.erase(program.rfind('/') + 1).append(name);
    argv[0] = self;
    ::execv(program.c_str(), argv);
    return errno;
}

QString startedProgram() {
    const QString self = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(self).fileName();
    if (name == kWindowProgram)
        return self;
    if (name != kServerProgram)
        return {};
    // Only argv[0] tells a handover from a direct start, as the running executable is
    // tervane-server in both.
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty() && QFileInfo(arguments.constFirst()).fileName() == kWindowProgram)
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + kWindowProgram;
    return self;
}
