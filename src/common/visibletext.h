#pragma once

#include <QString>

// A server's text as the console window and a terminal show it: control characters as
// marks (terminaltext.h), tab and line ends as they are.
QString visibleText(const QString& text);
