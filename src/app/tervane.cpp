#include "app/dialogprompter.h"
#include "app/main.h"
#include "platform/systemlauncher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int badUsage = 2;

// --help, --version and a wrong option are answered before any window exists, so they
// work without a display. Window system settings come from the environment
// (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE), not from options.
void answerCommandLine(int& argc, char** argv) {
    QCoreApplication probe(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Launcher and configuration editor for the zserv dedicated server."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which are refused here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("main", "Displays this help."));
    parser.addOption(help);
    parser.addVersionOption();
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
                                  ? QCoreApplication::translate("main", "Unexpected argument '%1'.")
                                        .arg(parser.positionalArguments().constFirst())
                                  : parser.errorText();
        std::fprintf(stderr, "tervane: %s\n%s", qPrintable(error), qPrintable(parser.helpText()));
        std::exit(badUsage);
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("tervane %s\n", TERVANE_VERSION);
        std::exit(0);
    }
}

// Every window takes the application's icon, so it is set once here.
QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/org.tervane.Tervane.png").arg(size));
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    answerCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Tervane"));

    DialogPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    TfrmMain frmMain(prompter, *launcher);
    prompter.setParent(&frmMain);
    frmMain.show();
    return QApplication::exec();
}
