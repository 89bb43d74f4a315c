#pragma once

#include "editors/banlistfile.h"
#include "editors/banlistmerge.h"

#include <QAbstractTableModel>

#include <optional>

// The rows of the ban file as the Banlist Editor's grid shows and edits them: column 0 the
// IP mask, column 1 the reason. A mask the server would skip has a tooltip saying why; such a
// row loads but is not saved.
class BanListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit BanListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // New rows are empty and count as untyped until a cell of theirs is set.
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // The rows in their order, empty ones included.
    QList<BanRow> rows() const;

    // Replaces the rows by the file's entries. A missing file is created with the header
    // first; returns whether it was. Throws IoError.
    bool load(const BanListFile& file);
    void clear();
    // Drops the rows added and never typed into, then writes the rest to the file. When the
    // file changed since it was loaded, what changed there is merged in (mergeBans) and the
    // rows become the ones written; the merge is returned. Throws BanRowError (its row counts
    // the rows kept) for a row that would not read back or whose mask the server would skip
    // (BanListFile::maskProblem), or IoError, and then writes nothing.
    BanMerge save(const BanListFile& file);

  private:
    void setRows(const QList<BanRow>& bans);

    struct Row {
        BanRow ban;
        bool typed = true; // read from the file, or a cell of it set since it was added
    };
    QList<Row> m_rows;
    // The file's rows when it was last loaded or saved; none before.
    std::optional<QList<BanRow>> m_read;
};
