#include "app/appicon.h"
#include "app/dialogprompter.h"
#include "app/main.h"
#include "cli/commandline.h"
#include "platform/systemlauncher.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    // The command line is answered before any window exists, so that --help, --version,
    // a wrong option and the headless commands work without a display and load no
    // platform plug-in. Window system settings come from the environment
    // (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE), not from options.
    {
        const QCoreApplication headless(argc, argv);
        if (const std::optional<int> status = cli::answerCommandLine(QCoreApplication::arguments()))
            return *status;
    }

    QApplication app(argc, argv);
    // Every window takes the application's icon, so it is set once here.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Tervane"));

    DialogPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    TfrmMain frmMain(prompter, *launcher);
    prompter.setParent(&frmMain);
    frmMain.show();
    return QApplication::exec();
}
