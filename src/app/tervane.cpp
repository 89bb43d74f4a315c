#include "app/appicon.h"
#include "app/dialogprompter.h"
#include "app/main.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "platform/errors.h"
#include "platform/handover.h"
#include "platform/systemlauncher.h"

#include <QApplication>

namespace {

struct StartTexts {
    Q_DECLARE_TR_FUNCTIONS(tervane)
};

} // namespace

int main(int argc, char* argv[]) {
    // Every command line but the bare start with a display is tervane-server's, so that
    // --help, --version, a wrong option and the headless commands answer the same from
    // either program and never wait for the window libraries. Window system settings come
    // from the environment (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE), not from options.
    if (argc > 1 || !cli::hasDisplay()) {
        const int error = handOverTo("tervane-server", argv);
        cli::complain(StartTexts::tr("tervane-server, which answers the command line, could not "
                                     "be started beside this program: %1")
                          .arg(systemReason(error)));
        return 127;
    }

    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));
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
