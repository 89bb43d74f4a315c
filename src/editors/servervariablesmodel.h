#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace servervariables {
struct Variable;
}

// Every setting the chosen server version offers, in its groups, as the Server Variables
// window lists and edits them: a top row per group, its settings below it, each with its
// value now, the server's default and whether the two differ. Values are read and set by
// name (serverfiles::serverValue, setServerValue), so a setting the pages also show is the
// same value there.
class ServerVariablesModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { NameColumn, ValueColumn, DefaultColumn, ColumnCount };
    enum Role {
        NameRole = Qt::UserRole + 1, // the setting's name; empty on a group row
        DiffersRole,                 // bool: the value is not the server's default
        OutsideRangeRole,            // the range the value lies outside of; empty when inside
        KindRole,                    // int: the servervariables::Kind of the setting
    };

    ServerVariablesModel(ServerSettings& settings, const ServerDialect& dialect,
                         QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The value column takes a value as a config line would (EditRole), a switch also its
    // check state. A value the server refuses is not set: refused() says why.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Lists the settings of `dialect`'s version; nothing changes when it is the same.
    void setDialect(const ServerDialect& dialect);
    // Reads every value again after the settings changed elsewhere; rows whose value changed
    // are reported changed.
    void refresh();
    // Puts the setting of `index`'s row back to the server's default; false on a group row
    // or where it holds the default already.
    bool resetToDefault(const QModelIndex& index);

    // The setting of a row of this model; null on a group row.
    const servervariables::Variable* variable(const QModelIndex& index) const;
    // The value column's index of setting `name`; invalid when it is not listed.
    QModelIndex indexOf(QStringView name, int column = ValueColumn) const;
    // The settings listed, groups left out.
    int settingCount() const;

  signals:
    // A value was set here (a Reset too).
    void valueSet(const QString& name);
    void refused(const QString& message);

  private:
    struct Group {
        QString key;
        QString title;
        QList<const servervariables::Variable*> settings;
        QStringList values; // each setting's value, as last read
    };
    void build(const ServerDialect& dialect);
    bool setValue(const QModelIndex& index, const QString& value);

    ServerSettings& m_settings;
    const ServerDialect* m_dialect;
    QList<Group> m_groups;
};

// Keeps the settings whose name or meaning holds every word searched for, in any case, and
// the groups that have one of them.
class ServerVariablesFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit ServerVariablesFilter(QObject* parent = nullptr);
    void setSearch(const QString& text);
    // The value column of the first setting shown; invalid when none is.
    QModelIndex firstMatch() const;
    // The settings shown, groups left out.
    int shownCount() const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QStringList m_words;
};

namespace servervariables {

// "Gameplay", "Access and passwords", ... for the table's group words.
QString groupTitle(QStringView group);
// The value as the window shows it: a choice with its meaning, a number with its unit, a
// password masked, a switch "on" or "off".
QString shownValue(const Variable& variable, const QString& value);
// What the window says of a setting with `value` (rich text): its meaning, range, unit and
// default, the game types it counts in, what the server does with values outside its range,
// the rules that take it only once or at the next map, and where the server forces another
// value (and whether the settings make it do so now).
QString describe(const Variable& variable, const QString& value, const ServerSettings& settings);
// Whether the two values of `variable` are the same to the server ("800" and "800.00").
bool sameValue(const Variable& variable, const QString& a, const QString& b);

} // namespace servervariables
