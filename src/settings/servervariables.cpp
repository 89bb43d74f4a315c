/*
 * Turns the built-in tab-separated table into a list of Variable rows and answers questions about
 * them. The list is built on the first call of all() and never changes afterwards, so the name
 * index and callers can hold pointers into it. A row's kind, bounds and choices drive both the
 * check of a value and the text that describes its range. Apart from the table, switchOn and
 * wholeNumber read values leniently, where accepts is strict.
 */
#include "settings/servervariables.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace servervariables {
namespace {

// The table, built in at compile time from data/cvars.tsv.
constexpr char kTable[] =
#include "cvarstable.inc"
    ;

// An unknown word counts as Text, which accepts any value, so a misspelt kind in the table turns
// off the range check for that row.
Kind kindOf(QStringView text) {
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("switch"), Kind::Switch},     {QStringLiteral("integer"), Kind::Integer},
        {QStringLiteral("decimal"), Kind::Decimal},   {QStringLiteral("text"), Kind::Text},
        {QStringLiteral("password"), Kind::Password}, {QStringLiteral("choice"), Kind::Choice},
    };
    return kinds.value(text.toString(), Kind::Text);
}

// An empty cell does not parse and gives no bound, which is different from a bound of 0.
std::optional<double> numberOf(QStringView text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// "0=Off;1=On" gives the values 0 and 1 with their texts. Only the first '=' splits, so a text may
// hold another; an item without '=' or with nothing before it is dropped.
QList<Choice> choicesOf(QStringView text) {
    QList<Choice> choices;
    for (QStringView item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals > 0)
            choices.append({item.left(equals).toLongLong(), item.mid(equals + 1).toString()});
    }
    return choices;
}

// Cells are taken by position, so the table's column order is fixed here. A row that ends early
// reads its missing cells as empty.
Variable rowOf(const QList<QStringView>& cells) {
    const auto cell = [&](int i) { return i < cells.size() ? cells.at(i) : QStringView(); };
    Variable v;
    v.name = cell(0).toString();
    v.kind = kindOf(cell(1));
    v.defaultValue = cell(2).toString();
    v.min = numberOf(cell(3));
    v.max = numberOf(cell(4));
    v.choices = choicesOf(cell(5));
    v.unit = cell(6).toString();
    v.group = cell(7).toString();
    // "all" leaves the list empty, which countsIn takes as every game type; "0,2" gives just those
    // two.
    if (cell(8) != QLatin1String("all")) {
        for (QStringView type : cell(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
            v.gameTypes.append(type.toInt());
    }
    // "dmflags2:64" gives word 2 and bit value 64. The number is the bit's value in decimal, not
    // its position.
    if (const QStringView bit = cell(9); !bit.isEmpty()) {
        const qsizetype colon = bit.indexOf(QLatin1Char(':'));
        v.dmflagsWord = flagWord(bit.left(colon));
        v.dmflagsBit = bit.mid(colon + 1).toUInt();
    }
    v.flags = cell(10).toString();
    // The rules may stand in any order; |= keeps a flag set by an earlier word, and an unknown
    // word changes nothing.
    for (QStringView rule : cell(11).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        v.clamp |= rule == QLatin1String("clamp");
        v.resetOutside |= rule == QLatin1String("reset");
        v.zeroOrRange |= rule == QLatin1String("zero-or-range");
        v.setOnce |= rule == QLatin1String("once");
        v.latched |= rule == QLatin1String("latched");
        v.readOnly |= rule == QLatin1String("readonly");
        v.configOnly |= rule == QLatin1String("config-only");
        v.newer |= rule == QLatin1String("newer");
    }
    v.meaning = cell(12).toString();
    return v;
}

QList<Variable> readTable() {
    // The lines and cells below are views into this string, so it must outlive the loop; rowOf
    // copies what it keeps.
    const QString text = QString::fromUtf8(kTable);
    QList<Variable> rows;
    bool header = true;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // True only for the first line, the column headings, which is skipped.
        if (std::exchange(header, false))
            continue;
        // Empty cells are kept in this split, unlike empty lines above; dropping them would shift
        // every later column.
        rows.append(rowOf(line.split(QLatin1Char('\t'))));
    }
    std::sort(rows.begin(), rows.end(),
              [](const Variable& a, const Variable& b) { return a.name < b.name; });
    return rows;
}

const QHash<QString, const Variable*>& byName() {
    static const QHash<QString, const Variable*> index = [] {
        QHash<QString, const Variable*> names;
        for (const Variable& v : all())
            names.insert(v.name, &v);
        return names;
    }();
    return index;
}

// Counts the insertions, deletions and replacements that turn `a` into `b`, case-sensitively, with
// a single row of the usual table. After round i, row[j] is the distance between the first i
// letters of `a` and the first j of `b`. For "ab" and "b" the row goes 0 1, then 1 1, then 2 1:
// distance 1.
int editDistance(QStringView a, QStringView b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // row[j] still holds the previous round, row[j - 1] already this one; `diagonal` saves
            // the previous round's row[j - 1], which has been overwritten.
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

bool Variable::isNumber() const {
    return kind == Kind::Integer || kind == Kind::Decimal || kind == Kind::Choice ||
           kind == Kind::Switch;
}

bool Variable::accepts(QStringView value) const {
    if (!isNumber())
        return true;
    bool ok = false;
    // Kinds other than Decimal must parse as a whole number, so "1.5" is refused for an Integer.
    const double number =
        kind == Kind::Decimal ? value.toDouble(&ok) : double(value.toLongLong(&ok));
    if (!ok)
        return false;
    // A null text means that no choice has this value. A Choice row without choices falls through
    // to the bounds.
    if (kind == Kind::Choice && !choices.isEmpty())
        return !choiceText(qint64(number)).isNull();
    // Tested before the bounds, as 0 may lie below min: with 10 to 100, 0 passes and 5 does not.
    if (zeroOrRange && number == 0)
        return true;
    return (!min || number >= *min) && (!max || number <= *max);
}

// With bounds 10 and 100, zeroOrRange and the unit "seconds" the text is "0 or 10-100 seconds".
// Switches and listed choices return early, without a unit.
QString Variable::rangeText() const {
    QString range;
    if (kind == Kind::Switch)
        return Texts::tr("0 or 1");
    if (kind == Kind::Choice && !choices.isEmpty()) {
        QStringList values;
        for (const Choice& choice : choices)
            values << QString::number(choice.value);
        return values.join(QLatin1String(", "));
    }
    if (!isNumber())
        return Texts::tr("any text");
    if (min && max)
        range = numberText(*min) + QLatin1Char('-') + numberText(*max);
    else if (min)
        range = Texts::tr("%1 or more").arg(numberText(*min));
    else if (max)
        range = Texts::tr("up to %1").arg(numberText(*max));
    else
        range = kind == Kind::Decimal ? Texts::tr("any number") : Texts::tr("any whole number");
    if (zeroOrRange)
        range = Texts::tr("0 or %1").arg(range);
    return unit.isEmpty() ? range : range + QLatin1Char(' ') + unit;
}

QString Variable::choiceText(qint64 value) const {
    for (const Choice& choice : choices) {
        if (choice.value == value)
            return choice.text;
    }
    return {};
}

bool Variable::countsIn(int gameType) const {
    return gameTypes.isEmpty() || gameTypes.contains(gameType);
}

const QList<Variable>& all() {
    static const QList<Variable> rows = readTable();
    return rows;
}

// Null when no row has exactly this name; case counts.
const Variable* find(QStringView name) {
    return byName().value(name.toString());
}

QString nearest(QStringView name) {
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const Variable& v : all()) {
        const int distance = editDistance(name, v.name);
        // Strictly less, so on a tie the name that sorts first wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v.name;
        }
    }
    // A third of the name may be wrong, at least two letters: more is another word.
    return bestDistance <= std::max<qsizetype>(2, name.size() / 3) ? best : QString();
}

// Word 0 would return every setting that has no bit, so pass 1 to 3.
QList<const Variable*> flagBits(int word) {
    QList<const Variable*> bits;
    for (const Variable& v : all()) {
        if (v.dmflagsWord == word)
            bits.append(&v);
    }
    std::sort(bits.begin(), bits.end(),
              [](const Variable* a, const Variable* b) { return a->dmflagsBit < b->dmflagsBit; });
    return bits;
}

int flagWord(QStringView name) {
    if (name == QLatin1String("dmflags"))
        return 1;
    if (name == QLatin1String("dmflags2"))
        return 2;
    if (name == QLatin1String("dmflags3"))
        return 3;
    return 0;
}

QString flagWordName(int word) {
    return word == 1 ? QStringLiteral("dmflags") : QStringLiteral("dmflags%1").arg(word);
}

QString gameTypeName(int number) {
    const Variable* gametype = find(u"gametype");
    const QString text = gametype ? gametype->choiceText(number) : QString();
    return text.isEmpty() ? QString::number(number) : text;
}

// Only lower-case "true" counts as a word: "TRUE" and "0.5" both read as 0 and so as off, while
// "-1" is on.
bool switchOn(QStringView value) {
    return value == QLatin1String("true") || wholeNumber(value) != 0;
}

qint64 wholeNumber(QStringView value) {
    qsizetype at = 0;
    while (at < value.size() && value[at].isSpace())
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == QLatin1Char('-') || value[at] == QLatin1Char('+')))
        negative = value[at++] == QLatin1Char('-');
    qint64 number = 0;
    constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
    // Capping at every digit keeps the product far inside 64 bits however long the text is. The
    // cap is 2147483648, the size of the lowest 32-bit value.
    for (; at < value.size() && value[at].isDigit(); ++at)
        number = std::min(number * 10 + value[at].digitValue(), kLimit);
    if (negative)
        return -number;
    // The positive limit is one lower than the negative: "99999999999" gives 2147483647, with a
    // minus sign -2147483648.
    return std::min(number, kLimit - 1);
}

} // namespace servervariables
