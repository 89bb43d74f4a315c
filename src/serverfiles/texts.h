#pragma once

#include <QCoreApplication>

namespace serverfiles {

// What the rules of the server's files say to the user, translated under one name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(serverfiles)
};

} // namespace serverfiles
