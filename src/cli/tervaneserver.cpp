#include "cli/commandline.h"

#include <QCoreApplication>

// The headless commands, as a program that links Qt Core and nothing of the windows: a
// host without a desktop needs no window libraries, and each command starts in a fraction
// of the time those libraries take to load.
int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    const QCoreApplication app(argc, argv);
    return cli::answerCommandLine(QCoreApplication::arguments());
}
