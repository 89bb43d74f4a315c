#pragma once

#include <QCoreApplication>
#include <QStringList>

namespace cli {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(cli)
};

// The whole work of tervane-server, which the window's program hands every command line
// to but its own bare start with a display: --help, --version, a wrong option (status 2,
// with the usage) and the headless commands. Returns the exit status; without a command
// it says so, or that there is no display to open a window on (status 2). A
// QCoreApplication must exist.
int answerCommandLine(const QStringList& arguments);

// A window can be opened: a display, or a platform plug-in chosen in the environment.
bool hasDisplay();

} // namespace cli
