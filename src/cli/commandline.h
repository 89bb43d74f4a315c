#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace cli {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(cli)
};

// Answers the command line before any window exists: --help, --version, a wrong option
// (status 2, with the usage) and the headless commands, which need no display. Returns
// the exit status, or nothing when the windows should start. Without a display and
// without a command it says to see --help (status 2). A QCoreApplication must exist.
std::optional<int> answerCommandLine(const QStringList& arguments);

} // namespace cli
