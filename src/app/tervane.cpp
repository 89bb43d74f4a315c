#include "app/dialogprompter.h"
#include "app/main.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervane"));
    QApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QApplication::translate("main", "Launcher and configuration editor for the zserv "
                                        "dedicated server."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    DialogPrompter prompter;
    TfrmMain frmMain(prompter);
    prompter.setParent(&frmMain);
    frmMain.show();
    return QApplication::exec();
}
