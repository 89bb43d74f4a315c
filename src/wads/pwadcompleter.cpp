#include "wads/pwadcompleter.h"

#include "wads/pwaditemsmodel.h"
#include "wads/pwadmatcher.h"

#include <QAbstractListModel>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

// The offered items whose path contains the text last asked for.
class PwadMatchesModel : public QAbstractListModel {
  public:
    explicit PwadMatchesModel(PwadItemsModel* items) : QAbstractListModel(items), m_items(items) {
        // A new scan: its names are folded aside at once, ready before the user types.
        connect(items, &QAbstractItemModel::modelReset, this, [this] {
            m_matcher.reset();
            m_folding = std::async(std::launch::async,
                                   [offered = m_items->items()] { return PwadMatcher(offered); });
            setText(m_text);
        });
    }

    // Every path contains the empty text: no names need folding for it.
    void setText(const QString& text) {
        if (!text.isEmpty() && !m_matcher)
            m_matcher.emplace(m_folding.valid() ? m_folding.get() : PwadMatcher(m_items->items()));
        beginResetModel();
        m_text = text;
        if (text.isEmpty())
            m_rows.reset();
        else
            m_rows = m_matcher->rowsContaining(text);
        endResetModel();
    }

    const QString& text() const { return m_text; }

    // True once the names are folded; until then a search would wait for them.
    bool ready() {
        if (!m_matcher && m_folding.valid() &&
            m_folding.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            m_matcher.emplace(m_folding.get());
        return m_matcher.has_value();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        return m_rows ? int(m_rows->size()) : m_items->rowCount();
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int row = m_rows ? (*m_rows)[std::size_t(index.row())] : index.row();
        return m_items->data(m_items->index(row), role);
    }

  private:
    PwadItemsModel* m_items;
    std::future<PwadMatcher> m_folding;
    std::optional<PwadMatcher> m_matcher;
    QString m_text;
    std::optional<std::vector<int>> m_rows; // none: every row
};

PwadCompleter::PwadCompleter(PwadItemsModel* items, QObject* parent)
    : QCompleter(parent), m_matches(new PwadMatchesModel(items)) {
    setModel(m_matches);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
}

// Called with each new prefix before the completer filters: the matches are found here, and
// the empty part left to the completer takes every row as it is. The completer matches on
// its own only before the names are ready.
QStringList PwadCompleter::splitPath(const QString& path) const {
    // While the names are being folded (a scan just ended: the combo sets its first item as
    // the prefix), the completer filters every row itself, as it would without this class.
    if (!path.isEmpty() && !m_matches->ready()) {
        if (!m_matches->text().isEmpty())
            m_matches->setText(QString());
        return {path};
    }
    // A key asks twice: the line edit's completion, then its edited text.
    if (path != m_matches->text())
        m_matches->setText(path);
    return {QString()};
}
