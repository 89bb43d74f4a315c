/*
 * Presents the table of server settings as a two-level tree, groups above their settings, and
 * filters that tree by search words. build() picks the settings the dialect offers and keeps a
 * copy of their values beside them; data() answers from that copy. An edit goes through setData()
 * or resetToDefault() to setValue(), which writes to the shared ServerSettings, and refresh() then
 * compares the copy with the settings and reports the rows that changed. A change made to the
 * settings elsewhere shows only after refresh(). The free functions turn a setting and its value
 * into the text that data() returns.
 */
#include "editors/servervariablesmodel.h"

#include "common/passwordmask.h"
#include "platform/errors.h"
#include "serverfiles/forcedvalues.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/servervalues.h"
#include "settings/servervariables.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

using servervariables::Kind;
using servervariables::Variable;

namespace {

// The free functions here have no tr() of their own, so they share one translation context. It
// must stay the same as the one in the QT_TRANSLATE_NOOP marks below, or the group titles are not
// found.
QString vtr(const char* text) {
    return QCoreApplication::translate("ServerVariablesModel", text);
}

// The groups in the order the window lists them: what a server is first, its oddities last.
// A group the table gains later follows these.
constexpr std::array kGroupOrder{"identity", "rules", "limits",    "gameplay", "items",
                                 "monsters", "teams", "voting",    "access",   "voice",
                                 "demos",    "logs",  "downloads", "lobby",    "compatibility"};

// A group's place in kGroupOrder: "identity" gives 0, "compatibility" 14. An unlisted group gives
// 15, the array's size, and so sorts behind the listed ones.
int groupRank(QStringView group) {
    for (std::size_t i = 0; i < kGroupOrder.size(); ++i) {
        if (group == QLatin1String(kGroupOrder[i]))
            return int(i);
    }
    return int(kGroupOrder.size());
}

bool offeredIn(const Variable& variable, const ServerDialect& dialect) {
    if (variable.internal())
        return false;
    // The older server's full list is not known: it offers what the pages hold and it runs.
    if (!dialect.hasServerVariables())
        return serverfiles::hasPageField(variable.name) && dialect.knowsCommand(variable.name);
    return true;
}

QString gameTypeNames(const QList<int>& numbers) {
    QStringList names;
    for (const int number : numbers)
        names << servervariables::gameTypeName(number);
    return names.join(QLatin1String(", "));
}

// Escapes the text, so a "<" or "&" in a meaning shows as typed. Pass plain text: markup given
// here would appear as its characters.
QString paragraph(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

// ---- values ----

namespace servervariables {

QString groupTitle(QStringView group) {
    // The macro only marks the titles for translation; vtr() translates at each call, so the
    // static table holds no text of a fixed language.
    static const struct {
        const char* group;
        const char* title;
    } titles[] = {
        {"access", QT_TRANSLATE_NOOP("ServerVariablesModel", "Access and passwords")},
        {"compatibility", QT_TRANSLATE_NOOP("ServerVariablesModel", "Compatibility")},
        {"demos", QT_TRANSLATE_NOOP("ServerVariablesModel", "Demos")},
        {"downloads", QT_TRANSLATE_NOOP("ServerVariablesModel", "Downloads")},
        {"gameplay", QT_TRANSLATE_NOOP("ServerVariablesModel", "Gameplay")},
        {"identity", QT_TRANSLATE_NOOP("ServerVariablesModel", "Identity and advertising")},
        {"items", QT_TRANSLATE_NOOP("ServerVariablesModel", "Items")},
        {"limits", QT_TRANSLATE_NOOP("ServerVariablesModel", "Limits")},
        {"lobby", QT_TRANSLATE_NOOP("ServerVariablesModel", "Lobby")},
        {"logs", QT_TRANSLATE_NOOP("ServerVariablesModel", "Logs")},
        {"monsters", QT_TRANSLATE_NOOP("ServerVariablesModel", "Monsters")},
        {"rules", QT_TRANSLATE_NOOP("ServerVariablesModel", "Game rules")},
        {"teams", QT_TRANSLATE_NOOP("ServerVariablesModel", "Teams")},
        {"voice", QT_TRANSLATE_NOOP("ServerVariablesModel", "Voice chat")},
        {"voting", QT_TRANSLATE_NOOP("ServerVariablesModel", "Voting")},
    };
    for (const auto& each : titles) {
        if (group == QLatin1String(each.group))
            return vtr(each.title);
    }
    // A group without a title here shows its own word with a capital, as "weapons" would give
    // "Weapons". The check for empty keeps title[0] from reading past the end.
    QString title = group.toString();
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

QString shownValue(const Variable& variable, const QString& value) {
    switch (variable.kind) {
    case Kind::Switch:
        if (value == QLatin1String("0"))
            return vtr("off");
        if (value == QLatin1String("1"))
            return vtr("on");
        // A switch holding anything but "0" or "1" shows its raw text, so an odd value from a
        // config stays visible.
        return value;
    case Kind::Choice: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // Text that is no whole number, or a number with no choice text, falls through to the bare
        // value.
        const QString text = ok ? variable.choiceText(number) : QString();
        return text.isEmpty() ? value : QStringLiteral("%1: %2").arg(value, text);
    }
    case Kind::Integer:
    case Kind::Decimal:
        // An empty value gets no unit, which would otherwise stand alone in the cell.
        return value.isEmpty() || variable.unit.isEmpty()
                   ? value
                   : value + QLatin1Char(' ') + variable.unit;
    case Kind::Password:
        // One mask character per character, so an empty password shows as empty and can be told
        // from one that is set.
        return QString(value.size(), kPasswordMask);
    case Kind::Text:
        break;
    }
    return value;
}

bool sameValue(const Variable& variable, const QString& a, const QString& b) {
    if (a == b)
        return true;
    // Text that differs is a difference for kinds that are not numbers, including in upper and
    // lower case.
    if (!variable.isNumber())
        return false;
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    // Both sides must read as numbers: "0.5" and "0.50" are the same, while an empty value against
    // "0" is not, because an empty string does not convert. The comparison is exact, with no
    // tolerance.
    return aNumber && bNumber && x == y;
}

// Builds the rich text from the top: name, meaning, range with default, a bold warning if the
// value is not accepted, then a paragraph for each note that applies. Text from the table or the
// settings must be escaped on its way in, since the label shows it as HTML.
QString describe(const Variable& variable, const QString& value, const ServerSettings& settings) {
    QString text = QStringLiteral("<b>%1</b>").arg(variable.name.toHtmlEscaped());
    if (!variable.meaning.isEmpty())
        text += paragraph(variable.meaning);
    QString range = vtr("Range: %1.").arg(variable.rangeText());
    // An empty default is spelled out, or the sentence would end in nothing. The others go through
    // shownValue(), so they read as they do in the list's default column.
    const QString byDefault = variable.defaultValue.isEmpty()
                                  ? vtr("empty")
                                  : shownValue(variable, variable.defaultValue);
    range += QLatin1Char(' ') + vtr("Default: %1.").arg(byDefault);
    text += paragraph(range);
    if (!variable.accepts(value)) {
        text += QStringLiteral("<p><b>%1</b></p>")
                    .arg(vtr("%1 is outside the server's range (%2): it is kept as it is.")
                             .arg(value, variable.rangeText())
                             .toHtmlEscaped());
    }

    QStringList notes;
    if (!variable.gameTypes.isEmpty())
        notes << vtr("Counts in %1 only.").arg(gameTypeNames(variable.gameTypes));
    // A word of 0 means the setting is not a bit of a flag word.
    if (variable.dmflagsWord != 0)
        notes << vtr("Bit %1 of %2.")
                     .arg(variable.dmflagsBit)
                     .arg(servervariables::flagWordName(variable.dmflagsWord));
    if (variable.clamp)
        notes << vtr("The server clamps a value outside the range to it.");
    if (variable.resetOutside)
        notes << vtr("The server runs its default in place of a value outside the range.");
    if (variable.zeroOrRange)
        notes << vtr("The server runs any value outside the range as 0.");
    if (variable.setOnce)
        notes << vtr("Set once only: after a change from the default the server refuses "
                     "another.");
    if (variable.latched)
        notes << vtr("A change takes effect at the next map.");
    if (variable.configOnly)
        notes << vtr("Taken from the config only: the console cannot change it.");
    // The rule is shown whether or not it applies at present; forced.now is added when it has
    // something to say.
    for (const serverfiles::ForcedRule& forced : serverfiles::forcedRules(variable.name, settings))
        notes << (forced.now.isEmpty() ? forced.rule : forced.rule + QLatin1Char(' ') + forced.now);
    if (serverfiles::hasPageField(variable.name))
        notes << vtr("Also shown on the main window's pages.");
    for (const QString& note : notes)
        text += paragraph(note);
    return text;
}

} // namespace servervariables

// ---- the model ----

ServerVariablesModel::ServerVariablesModel(ServerSettings& settings, const ServerDialect& dialect,
                                           QObject* parent)
    : QAbstractItemModel(parent), m_settings(settings), m_dialect(&dialect) {
    build(dialect);
}

// Fills m_groups from nothing, in three steps: read the values, add each offered setting to its
// group, sort the groups. It sends no model signals itself, so a call after construction must
// stand between beginResetModel() and endResetModel(), as in setDialect().
void ServerVariablesModel::build(const ServerDialect& dialect) {
    m_dialect = &dialect;
    m_groups.clear();
    const QHash<QString, QString> values = serverfiles::serverValues(m_settings);
    for (const Variable& variable : servervariables::all()) {
        if (!offeredIn(variable, dialect))
            continue;
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&](const Group& g) { return g.key == variable.group; });
        // The first setting of a group creates it, so a group with nothing to offer in this
        // dialect does not appear.
        if (group == m_groups.end()) {
            m_groups.append({variable.group, servervariables::groupTitle(variable.group), {}, {}});
            // append() may move the list's storage, which makes the old iterator invalid; it is
            // taken again from the new end.
            group = m_groups.end() - 1;
        }
        // Only the address is kept, so the table's entries must stay where they are for as long as
        // the model lives. The value appended next must keep the same position in its own list, as
        // rows index both.
        group->settings.append(&variable);
        group->values.append(values.value(variable.name));
    }
    // Stable, so groups of equal rank, those not in kGroupOrder, keep the order in which the table
    // first names them.
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const Group& a, const Group& b) {
        return groupRank(a.key) < groupRank(b.key);
    });
}

void ServerVariablesModel::setDialect(const ServerDialect& dialect) {
    // Dialects are compared by address, not by content. The model keeps the pointer, so the
    // dialect must outlive its use here.
    if (&dialect == m_dialect)
        return;
    // Rows and groups may both come and go, so the model is reset; indexes held from before are
    // invalid after it.
    beginResetModel();
    build(dialect);
    endResetModel();
}

// Updates values in place and leaves the rows as they are, so a view keeps its current row and
// open groups. The set of settings changes only in build().
void ServerVariablesModel::refresh() {
    // One reading of them all: a setting's value alone takes as long as every value.
    const QHash<QString, QString> values = serverfiles::serverValues(m_settings);
    for (int g = 0; g < m_groups.size(); ++g) {
        Group& group = m_groups[g];
        for (int row = 0; row < group.settings.size(); ++row) {
            QString now = values.value(group.settings[row]->name);
            // Unchanged rows send no signal, so calling this often does not make the view repaint
            // them.
            if (now == group.values[row])
                continue;
            group.values[row] = std::move(now);
            // The whole row is reported, not just the value cell, because roles such as
            // DiffersRole and the tool tip depend on the value and are answered in each column.
            emit dataChanged(createIndex(row, NameColumn, quintptr(g + 1)),
                             createIndex(row, DefaultColumn, quintptr(g + 1)));
        }
    }
}

// A group row's internal id is 0; a setting's is its group's number plus one.
QModelIndex ServerVariablesModel::index(int row, int column, const QModelIndex& parent) const {
    // The third setting of the second group is row 2 with id 2; parent() turns that id into group
    // row 1 with id 0. The id alone thus tells the two levels apart, and no pointers into m_groups
    // are stored in indexes.
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // A parent with an id other than 0 is a setting, which has no children.
    if (parent.internalId() != 0 || parent.row() >= m_groups.size() ||
        row >= m_groups[parent.row()].settings.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ServerVariablesModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), NameColumn, quintptr(0));
}

int ServerVariablesModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    // Children hang on the first column only, as Qt's views expect of a tree.
    if (parent.internalId() != 0 || parent.column() != NameColumn)
        return 0;
    return int(m_groups[parent.row()].settings.size());
}

int ServerVariablesModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

const Variable* ServerVariablesModel::variable(const QModelIndex& index) const {
    // An index of the filter is refused by the model check, since its row and id mean something
    // else: map it to the source first.
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    return m_groups[int(index.internalId() - 1)].settings.value(index.row());
}

QVariant ServerVariablesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Group rows answer with their title and nothing else, so the setting roles come back empty or
    // false on them. Callers rely on this to tell the levels apart.
    if (index.internalId() == 0) {
        if (role == Qt::DisplayRole && index.column() == NameColumn)
            return m_groups[index.row()].title;
        return {};
    }
    const Group& group = m_groups[int(index.internalId() - 1)];
    const Variable& v = *group.settings[index.row()];
    const QString& value = group.values[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return v.name;
        return servervariables::shownValue(v,
                                           index.column() == ValueColumn ? value : v.defaultValue);
    case Qt::EditRole:
        // The editor gets the stored text, without the unit, choice text or mask that DisplayRole
        // adds; otherwise those would be written back as part of the value.
        return index.column() == ValueColumn ? QVariant(value) : QVariant();
    case Qt::CheckStateRole:
        if (index.column() == ValueColumn && v.kind == Kind::Switch)
            return servervariables::switchOn(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        return servervariables::describe(v, value, m_settings);
    case NameRole:
        return v.name;
    case DiffersRole:
        return !servervariables::sameValue(v, value, v.defaultValue);
    case OutsideRangeRole:
        return v.accepts(value) ? QString() : v.rangeText();
    case KindRole:
        return int(v.kind);
    default:
        return {};
    }
}

// Takes a check state or text, turns both into the text a config line would hold and passes it to
// setValue(). A group row is turned away because variable() gives null for it.
bool ServerVariablesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.column() != ValueColumn)
        return false;
    const Variable* v = variable(index);
    if (!v)
        return false;
    // Any state other than Checked becomes "0", so a switch that held an odd value gets a plain
    // one once it is toggled.
    if (role == Qt::CheckStateRole && v->kind == Kind::Switch)
        return setValue(index, value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("1")
                                                                            : QStringLiteral("0"));
    if (role != Qt::EditRole)
        return false;
    return setValue(index, value.toString());
}

// The one path by which this model writes a setting. The index must be a setting's row in this
// model, as its variable is used without a check for null.
bool ServerVariablesModel::setValue(const QModelIndex& index, const QString& value) {
    const Variable& v = *variable(index);
    // The same text counts as success but sends no valueSet, so closing an editor without a change
    // is not reported as an edit.
    if (m_groups[int(index.internalId() - 1)].values[index.row()] == value)
        return true;
    try {
        serverfiles::setServerValue(m_settings, v.name, value);
    } catch (const ConvertError& error) {
        // The copy in m_groups is not touched on a refusal, so the row goes on showing the old
        // value.
        emit refused(error.message());
        return false;
    }
    // A bit of a DMFLAGS word changes the word too, and a field may hold the value its own way.
    refresh();
    // Sent after refresh(), so a listener that reads the model finds the new values.
    emit valueSet(v.name);
    return true;
}

bool ServerVariablesModel::resetToDefault(const QModelIndex& index) {
    const Variable* v = variable(index);
    // Also covers a value that is the default written another way: with a default of "800", a
    // value of "800.00" stays as it is and the result is false.
    if (!v || !data(index, DiffersRole).toBool())
        return false;
    return setValue(index.siblingAtColumn(ValueColumn), v->defaultValue);
}

Qt::ItemFlags ServerVariablesModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.internalId() == 0)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Variable& v = *variable(index);
    // A switch is toggled by its check box and opens no editor; the other kinds open one. A
    // read-only setting gets neither, but can still be selected and read.
    if (index.column() == ValueColumn && !v.readOnly)
        flags |= v.kind == Kind::Switch ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant ServerVariablesModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return vtr("Setting");
    case ValueColumn:
        return vtr("Value");
    case DefaultColumn:
        return vtr("Server's default");
    default:
        return {};
    }
}

// Looks through the groups in turn and matches the name exactly, including case. The result is an
// index of this model, so a view on the filter needs it mapped.
QModelIndex ServerVariablesModel::indexOf(QStringView name, int column) const {
    for (int g = 0; g < m_groups.size(); ++g) {
        const auto& settings = m_groups[g].settings;
        for (int row = 0; row < settings.size(); ++row) {
            if (settings[row]->name == name)
                return createIndex(row, column, quintptr(g + 1));
        }
    }
    return {};
}

int ServerVariablesModel::settingCount() const {
    int count = 0;
    for (const Group& group : m_groups)
        count += int(group.settings.size());
    return count;
}

// ---- the filter ----

ServerVariablesFilter::ServerVariablesFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // Makes a group pass when one of its settings does, although filterAcceptsRow() turns the
    // group itself down during a search.
    setRecursiveFilteringEnabled(true);
}

void ServerVariablesFilter::setSearch(const QString& text) {
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Comparing words rather than text means that a space added at the end does not filter again.
    if (words == m_words)
        return;
    m_words = std::move(words);
    invalidateRowsFilter();
}

bool ServerVariablesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // A group shows where one of its settings does.
    if (!sourceParent.isValid())
        return m_words.isEmpty();
    // The cast is not checked: the source model must be a ServerVariablesModel.
    const auto* model = static_cast<const ServerVariablesModel*>(sourceModel());
    const Variable* v =
        model->variable(model->index(sourceRow, ServerVariablesModel::NameColumn, sourceParent));
    if (!v)
        return false;
    // Each word may match in a different place: "time limit" finds a setting with "time" in its
    // name and "limit" in its meaning. With no words, all_of is true and the setting passes.
    return std::all_of(m_words.begin(), m_words.end(), [v](const QString& word) {
        return v->name.contains(word, Qt::CaseInsensitive) ||
               v->meaning.contains(word, Qt::CaseInsensitive);
    });
}

// The index belongs to the filter, not to the source model, so it can go straight to the view.
QModelIndex ServerVariablesFilter::firstMatch() const {
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, 0);
        if (rowCount(group) > 0)
            return index(0, ServerVariablesModel::ValueColumn, group);
    }
    return {};
}

int ServerVariablesFilter::shownCount() const {
    int count = 0;
    for (int g = 0; g < rowCount(); ++g)
        count += rowCount(index(g, 0));
    return count;
}
