#pragma once

#include <QList>

#include <span>

// One rule bit of DMFLAGS or DMFLAGS2, shown as one check box of the calculator.
struct DMFlag {
    int value; // the bit value, a power of two
    const char* control;
    const char* caption;
    const char* hint;
};

namespace dmflags {

// The boxes of each group in bit order, which is also their order on screen.
std::span<const DMFlag> group(bool flags2);

// Which boxes of `flags` a value ticks, from the top bit down: each bit value that still
// fits into the remainder ticks its box and leaves it. So a value above every bit ticks
// all boxes and a negative one ticks none.
QList<bool> ticks(std::span<const DMFlag> flags, qint64 value);

// A click changes the shown number by exactly the box's bit, never by a recount, so bits
// outside the group survive.
qint64 click(qint64 shown, int bitValue, bool nowTicked);

} // namespace dmflags
