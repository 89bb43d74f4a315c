#include "app/dialogprompter.h"
#include "app/main.h"
#include "platform/systemlauncher.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Launcher and configuration editor for the zserv dedicated server."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version are answered before any window exists, so they work without a
// display too.
void answerInformationOptions(int& argc, char** argv) {
    QCoreApplication probe(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    // Options of the window system are not known here; the real pass below judges them.
    if (!parser.parse(QCoreApplication::arguments()))
        return;
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    answerInformationOptions(argc, argv);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    DialogPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    TfrmMain frmMain(prompter, *launcher);
    prompter.setParent(&frmMain);
    frmMain.show();
    return QApplication::exec();
}
