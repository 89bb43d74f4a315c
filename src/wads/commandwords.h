#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The words of the server's command line as its response file gives them: split at spaces,
// tabs and line breaks; a double quote begins a quoted word wherever it stands, ending a
// word it meets, and the quoted word runs to the next double quote, over line breaks too.
// Nothing stands for a double quote inside a word, so a name holding one, or a character
// the splitting or the lines depend on, cannot be given to the server as it is.
namespace commandwords {

// What keeps `name` from being one word between double quotes: "a double quote, which ...",
// "a tab, ...", "a line break", "the control character U+001B"; empty when nothing does.
QString problem(QStringView name);
bool fits(QStringView name);

// `name` between double quotes: one word, whatever spaces it holds, once it fits.
QString quoted(const QString& name);

struct Split {
    QStringList words;
    bool quoteOpen = false; // the last word's double quote is never closed
};
// The words of `text` as the server splits them.
Split split(QStringView text);

} // namespace commandwords
