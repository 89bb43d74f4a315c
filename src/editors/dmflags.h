#pragma once

#include "settings/serversettings.h"

#include <QList>
#include <QString>

#include <span>

class ServerDialect;

namespace servervariables {
struct Variable;
}

// One rule bit of DMFLAGS or DMFLAGS2 as the older server names it, shown as one check box
// of the calculator.
struct DMFlag {
    int value; // the bit value, a power of two
    const char* control;
    const char* caption;
    const char* hint;
};

namespace dmflags {

// The older server's boxes of each group in bit order, which is also their order on screen.
std::span<const DMFlag> group(bool flags2);

// A click changes the shown number by exactly the box's bit, never by a recount, so bits
// without a box survive.
qint64 click(qint64 shown, int bitValue, bool nowTicked);

struct Box {
    int value; // the bit value, a power of two
    QString control;
    QString caption;
    QString hint;
};

enum class TickRule {
    // The older calculator's: from the top bit down, each bit value that still fits into
    // the remainder ticks its box and leaves it. So a value above every bit ticks all
    // boxes and a negative one ticks none.
    TopDown,
    // Exactly the boxes whose bit is set in the 32-bit word.
    SetBits,
};

// The boxes of one flags word, the calculator's page for its field.
struct Page {
    int word; // 1, 2 or 3: dmflags, dmflags2, dmflags3
    QString control;
    QString title;
    TickRule rule;
    // Shown alone while its field is edited (the older calculator); else beside the
    // server's other words, each on a tab of its own.
    bool alone;
    QList<Box> boxes; // lowest bit first
};

// The pages the server version has: the newest server names its bits as the settings
// table says (three words), the older one has the two fixed groups it always had.
QList<Page> pages(const ServerDialect& dialect);

// Which boxes of the page a value ticks, by the page's rule.
QList<bool> ticks(const Page& page, qint64 value);

// The settings field that holds the word.
QString ServerSettings::*field(int word);

// The most characters a flags field takes for the server version.
int fieldLength(const ServerDialect& dialect);

// The box caption of a switch of the table: the few words written for it here, or, for a
// switch without them, its meaning up to the first colon with remarks in brackets left out.
QString caption(const servervariables::Variable& variable);

} // namespace dmflags
