/*
 * Keeps the bans as a Qt table model between the file and a view, and merges in what happened to
 * the file meanwhile when saving. m_rows holds the rows being edited, each with a flag telling
 * whether it counts as an entry; m_read holds the file's rows as of the last load or save. Edits
 * touch m_rows alone, so that save can compare three states: m_read, the file as it is now, and
 * the edited rows. Changes are announced through the model's begin/end calls or dataChanged, which
 * attached views rely on.
 */
#include "editors/banlistmodel.h"

BanListModel::BanListModel(QObject* parent) : QAbstractTableModel(parent) {}

int BanListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BanListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant BanListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const BanRow& ban = m_rows[index.row()].ban;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == 0 ? ban.mask : ban.reason;
    // A mask the server would skip says so where it stands, read from the file or typed.
    if (index.column() != 0 || role != Qt::ToolTipRole)
        return {};
    const QString problem = BanListFile::maskProblem(ban);
    if (problem.isEmpty())
        return {};
    return tr("This row %1. Save refuses it until it is corrected or deleted.").arg(problem);
}

bool BanListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    Row& row = m_rows[index.row()];
    QString& cell = index.column() == 0 ? row.ban.mask : row.ban.reason;
    // An editor that opens and closes on a new row hands back its empty text: nothing typed.
    if (cell == value.toString())
        return true;
    cell = value.toString();
    // The flag stays set if the cells are emptied again, so such a row is saved as the line "#".
    row.typed = true;
    // The range starts at column 0 even for a changed reason, because the mask's warning depends
    // on both cells: an empty mask is accepted until a reason is typed beside it.
    emit dataChanged(index.siblingAtColumn(0), index,
                     {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

Qt::ItemFlags BanListModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant BanListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class numbers the vertical header from 1, which matches the row numbers in
    // BanRowError's messages.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? tr("IP Mask") : tr("Reason");
}

bool BanListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    // Qt wants the last index inclusive: two rows inserted at 3 are announced as 3 to 4. A row
    // equal to rowCount() appends.
    beginInsertRows({}, row, row + count - 1);
    m_rows.insert(row, count, Row{{}, false});
    endInsertRows();
    return true;
}

bool BanListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

QList<BanRow> BanListModel::rows() const {
    QList<BanRow> result;
    result.reserve(m_rows.size());
    for (const Row& row : m_rows)
        result.append(row.ban);
    return result;
}

bool BanListModel::load(const BanListFile& file) {
    const bool created = !file.exists();
    if (created)
        file.create();
    clear();
    const QList<BanRow> bans = file.read();
    setRows(bans);
    m_read = bans;
    return created;
}

void BanListModel::setRows(const QList<BanRow>& bans) {
    beginResetModel();
    m_rows.clear();
    // Marked as typed, so that a line "#" from the file is not dropped by save as an untouched new
    // row.
    for (const BanRow& ban : bans)
        m_rows.append(Row{ban, true});
    endResetModel();
}

void BanListModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

BanMerge BanListModel::save(const BanListFile& file) {
    // A row added and never typed into is no entry; a row read from the file is one, the
    // line "#" too, and is written back.
    for (int i = rowCount() - 1; i >= 0; --i) {
        // Run from the end, so that a removal does not shift rows still to be checked.
        if (!m_rows[i].typed)
            removeRows(i, 1);
    }
    for (int i = 0; i < rowCount(); ++i) {
        // Checked once the untyped rows are gone, so that i is the row's place in the view, and
        // before anything is written.
        if (const QString problem = BanListFile::maskProblem(m_rows[i].ban); !problem.isEmpty())
            throw BanRowError(file.fileName(), i, problem);
    }
    // With no earlier state or no file there is nothing to merge, and the rows are written as they
    // stand.
    if (!m_read || !file.exists()) {
        file.write(rows());
        m_read = rows();
        return {rows(), {}, {}};
    }
    // If A and B were read, the user deleted B and the server added C, then A and C are written
    // and C is reported as added.
    const BanMerge merge = mergeBans(*m_read, file.read(), rows());
    file.write(merge.rows);
    // Set after the write, so a write that throws leaves the old basis for the next attempt.
    m_read = merge.rows;
    if (merge.changedOnDisk())
        setRows(merge.rows);
    return merge;
}
