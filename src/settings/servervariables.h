#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Every setting (cvar) the current server release knows, read from one table
// (data/cvars.tsv, built in): its kind, default, range, unit, choices, group, the game
// types it counts in, the DMFLAGS bit it stands for and what the server does with it.
// Adding a setting is one row of that table.
namespace servervariables {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(servervariables)
};

enum class Kind { Switch, Integer, Decimal, Text, Password, Choice };

struct Choice {
    qint64 value;
    QString text;
};

struct Variable {
    QString name;
    Kind kind = Kind::Text;
    QString defaultValue;      // as the server holds it; empty for an empty text
    std::optional<double> min; // the range the window offers; none: any value
    std::optional<double> max;
    QList<Choice> choices;  // Choice: the values and what each means
    QString unit;           // "seconds", "minutes", ...; may be empty
    QString group;          // "gameplay", "limits", ... ; "internal": offered nowhere
    QList<int> gameTypes;   // the server's game type numbers it counts in; empty: all
    int dmflagsWord = 0;    // 1, 2 or 3 for dmflags, dmflags2, dmflags3; 0: no bit
    quint32 dmflagsBit = 0; // the bit's value in that word
    QString flags;          // the three flag columns `cvarlist` prints
    // What the server does with a value: outside min..max it clamps it (clamp), puts back
    // its default (resetOutside), or writes 0 unless it is 0 or in range (zeroOrRange).
    bool clamp = false;
    bool resetOutside = false;
    bool zeroOrRange = false;
    bool setOnce = false;    // after a change from the default, a later set is refused
    bool latched = false;    // a change applies at the next map
    bool readOnly = false;   // a clock: nothing to set
    bool configOnly = false; // taken from the config only, never from the console
    bool newer = false;      // the older release (1.08) does not know it
    QString meaning;

    bool internal() const { return group == QLatin1String("internal"); }
    bool isNumber() const;
    // Whether the value is one this setting takes as it stands: a number of its kind
    // within min..max (a choice among its choices), or any text.
    bool accepts(QStringView value) const;
    // "0-1000 minutes", "any whole number", ...
    QString rangeText() const;
    // The text of a choice's value; empty when the value is none of them.
    QString choiceText(qint64 value) const;
    bool countsIn(int gameType) const;
};

// Every row, sorted by name.
const QList<Variable>& all();
const Variable* find(QStringView name);
// The known name nearest to `name` by edit distance, for "did you mean"; empty when no
// name comes near.
QString nearest(QStringView name);
// The switches that stand for bits of dmflags word 1, 2 or 3, lowest bit first.
QList<const Variable*> flagBits(int word);
// The settings word `name` ("dmflags", "dmflags2", "dmflags3") as its number, 0 for none.
int flagWord(QStringView name);
QString flagWordName(int word);

// The name of a game type by the server's number ("Duel"); the number itself for none.
QString gameTypeName(int number);

// A switch's value as the server reads it: "true" or a number whose whole part is not 0.
bool switchOn(QStringView value);
// A number as the server reads it: a leading whole number (sign, digits), saturating at the
// 32-bit limits; 0 when there is none.
qint64 wholeNumber(QStringView value);

} // namespace servervariables
