/*
 * Shows the ban list in a dialog whose grid displays a BanListModel, and turns buttons and keys
 * into calls on that model. Each showing by the program queues FormActivate, which loads the file
 * and sets the notice above the grid. The buttons and the keys caught by eventFilter share addRow
 * and deleteCurrentRow, so both ways behave alike. Save leaves checking, merging and writing to
 * the model; a refused row becomes the current one and the window stays open, while a success is
 * signalled, followed by a report if the file had changed, and then the dialog closes.
 */
#include "editors/banlistwindow.h"

#include "editors/banlistmodel.h"
#include "platform/prompter.h"
#include "widgets/guard.h"
#include "widgets/windowplace.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Bans a message lists at most: the file holds them all.
constexpr qsizetype kShown = 10;

// Tab and Shift+Tab in an editor walk the cells of its row only: the table's own wrapping
// carried them to another row, where the next keys overwrote a ban.
class BanGrid : public QTableView {
  public:
    using QTableView::QTableView;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // Arrow keys, paging and the like keep the table's own behaviour.
        if (action != MoveNext && action != MovePrevious)
            return QTableView::moveCursor(action, modifiers);
        const QModelIndex current = currentIndex();
        const int column = current.column() + (action == MoveNext ? 1 : -1);
        // Without a current cell the column is -1, and moving next would give 0, a column in
        // range; hence the validity check. From column 1, next gives 2, which is past the end, and
        // the invalid index returned lets the editor close without another one opening.
        if (!current.isValid() || column < 0 || column >= model()->columnCount())
            return {};
        return current.siblingAtColumn(column);
    }
};

// Shows in red a mask the server would skip; its tooltip says why.
class BanDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Both cells are needed: an empty mask is no problem while the reason is empty too.
        const BanRow row{index.siblingAtColumn(0).data().toString(),
                         index.siblingAtColumn(1).data().toString()};
        // The colour is set on the option of this one painting, so it disappears once the mask is
        // corrected.
        if (index.column() == 0 && !BanListFile::maskProblem(row).isEmpty())
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

} // namespace

TfrmBanlist::TfrmBanlist(Prompter& prompter, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prompter(prompter), m_model(new BanListModel(this)) {
    setObjectName(QStringLiteral("frmBanlist"));
    setWindowTitle(tr("Banlist Editor"));

    veBans = new BanGrid(this);
    veBans->setObjectName(QStringLiteral("veBans"));
    veBans->setModel(m_model);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    veBans->setItemDelegate(new BanDelegate(veBans));
    veBans->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    veBans->setSelectionMode(QAbstractItemView::SingleSelection);
    // Outside an editor, Tab then leaves the grid for the buttons. Inside one, BanGrid::moveCursor
    // decides.
    veBans->setTabKeyNavigation(false);
    const QFontMetrics metrics = veBans->fontMetrics();
    veBans->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 60, metrics.height() * 18);
    // The filter sees the grid's key presses before the grid acts on them.
    veBans->installEventFilter(this);

    pControl = new QWidget(this);
    pControl->setObjectName(QStringLiteral("pControl"));
    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, pControl);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press
        // the focused one, Clear or Delete included. With this off, Enter goes to Save, the
        // default button.
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button(tr("&Add"), "btnAdd");
    btnDelete = button(tr("&Delete"), "btnDelete");
    btnClear = button(tr("Clear"), "btnClear");
    btnSave = button(tr("Save"), "btnSave");
    btnSave->setDefault(true);
    auto* buttons = new QHBoxLayout(pControl);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btnSave);

    lbNotice = new QLabel(this);
    lbNotice->setObjectName(QStringLiteral("lbNotice"));
    lbNotice->setWordWrap(true);
    lbNotice->hide();

    auto* layout = new QVBoxLayout(this);
    // The dialog follows its layout's size hint, so it grows when the notice appears and shrinks
    // when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lbNotice);
    layout->addWidget(veBans);
    layout->addWidget(pControl);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmBanlist::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmBanlist::btnDeleteClick);
    // The button asks first; btnClearClick, which is public, empties the grid at once.
    connect(btnClear, &QPushButton::clicked, this, &TfrmBanlist::confirmClear);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBanlist::btnSaveClick);
}

void TfrmBanlist::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimized window also sends a show event, a spontaneous one; loading the file
    // again then would throw away unsaved edits.
    if (event->spontaneous())
        return;
    windowplace::centreOnScreen(*this);
    // After the window is on screen, so that a message box opens over it.
    QMetaObject::invokeMethod(this, &TfrmBanlist::FormActivate, Qt::QueuedConnection);
}

void TfrmBanlist::FormActivate() {
    bool created = false;
    // If load throws, created stays false and the notice does not speak of a new file.
    runGuarded(m_prompter, [this, &created] { created = m_model->load(m_file); });
    // Said on the window, not in a box the user must first dismiss.
    const qsizetype skipped = std::ranges::count_if(m_model->rows(), [](const BanRow& row) {
        // The same test colours the masks red and makes Save refuse them, so the number in the
        // notice matches the red cells.
        return !BanListFile::maskProblem(row).isEmpty();
    });
    if (created) {
        m_prompter.beep(Prompter::Sound::Warning);
        // The file name is relative, so the full path tells the user in which directory the file
        // was made.
        lbNotice->setText(tr("\"%1\" did not exist: an empty ban list was created there.")
                              .arg(QFileInfo(m_file.fileName()).absoluteFilePath()));
    } else if (skipped > 0) {
        lbNotice->setText(skipped == 1
                              ? tr("1 row of \"%1\" has an IP mask the server skips, shown in red: "
                                   "correct or delete it before saving.")
                                    .arg(m_file.fileName())
                              : tr("%1 rows of \"%2\" have an IP mask the server skips, shown in "
                                   "red: correct or delete them before saving.")
                                    .arg(skipped)
                                    .arg(m_file.fileName()));
    }
    // Also hides the notice of an earlier showing when there is nothing to say this time.
    lbNotice->setVisible(created || skipped > 0);
}

void TfrmBanlist::btnClearClick() {
    m_model->clear();
}

void TfrmBanlist::confirmClear() {
    // An empty grid has nothing to lose, so no question is asked.
    if (m_model->rowCount() == 0)
        return;
    const Prompter::Button answer =
        m_prompter.ask(Prompter::Kind::Confirmation,
                       tr("Remove every row from the list? The file \"%1\" keeps its entries "
                          "unless you save.")
                           .arg(m_file.fileName()),
                       Prompter::Button::Yes | Prompter::Button::No, tr("Confirm"));
    if (answer == Prompter::Button::Yes)
        btnClearClick();
}

void TfrmBanlist::btnAddClick() {
    // First, so that the editor the new row opens keeps the focus.
    veBans->setFocus();
    addRow(m_model->rowCount());
}

void TfrmBanlist::btnDeleteClick() {
    deleteCurrentRow();
    // The click moved the focus to the button; giving it back lets the user go on with the
    // keyboard in the grid.
    veBans->setFocus();
}

void TfrmBanlist::btnSaveClick() {
    BanMerge merge;
    const bool written = runGuarded(m_prompter, [this, &merge] {
        try {
            merge = m_model->save(m_file);
        } catch (const BanRowError& error) {
            // The index counts the rows left after the model dropped the untyped ones, and the
            // grid shows those same rows by now, so it points at the refused one. The rethrow lets
            // runGuarded see the failure.
            veBans->setCurrentIndex(m_model->index(int(error.row()), 0));
            throw;
        }
    });
    if (!written)
        return;
    // Counted after the save, so bans merged in from the file are included.
    const int bans = m_model->rowCount();
    emit saved(bans == 1 ? tr("Saved 1 ban to %1.").arg(m_file.fileName())
                         : tr("Saved %1 bans to %2.").arg(bans).arg(m_file.fileName()));
    if (merge.changedOnDisk())
        m_prompter.message(Prompter::Kind::Information, mergeReport(m_file.fileName(), merge));
    accept();
}

QString TfrmBanlist::mergeReport(const QString& fileName, const BanMerge& merge) {
    const auto list = [](const QList<BanRow>& rows) {
        QStringList lines;
        // With 12 bans, ten are listed, followed by "and 2 more". Mask and reason are filled in by
        // a single arg() call, so a "%2" within a mask is left alone.
        for (qsizetype i = 0; i < qMin(rows.size(), kShown); ++i)
            lines.append(rows[i].reason.isEmpty()
                             ? QStringLiteral("  %1").arg(rows[i].mask)
                             : QStringLiteral("  %1 (%2)").arg(rows[i].mask, rows[i].reason));
        if (rows.size() > kShown)
            lines.append(tr("  and %n more", nullptr, int(rows.size() - kShown)));
        return lines.join(QLatin1Char('\n'));
    };
    QStringList parts{
        tr("\"%1\" was changed on disk since it was read, by the server or another program. "
           "Your changes were saved together with the file's:")
            .arg(fileName)};
    // A part is added for a list that has entries; the caller asks for a report when at least one
    // of the two has.
    if (!merge.added.isEmpty())
        parts.append(tr("Kept %n ban(s) added there:", nullptr, int(merge.added.size())) +
                     QLatin1Char('\n') + list(merge.added));
    if (!merge.removed.isEmpty())
        parts.append(tr("Left out %n ban(s) removed there:", nullptr, int(merge.removed.size())) +
                     QLatin1Char('\n') + list(merge.removed));
    return parts.join(QStringLiteral("\n\n"));
}

QList<BanRow> TfrmBanlist::rows() const {
    return m_model->rows();
}

void TfrmBanlist::addRow(int at) {
    // The row has to exist before its index is asked for, as index() returns an invalid one for a
    // row out of range.
    m_model->insertRow(at);
    // A new ban starts with its mask, whichever column was current before.
    const QModelIndex mask = m_model->index(at, 0);
    veBans->setCurrentIndex(mask);
    // If the editor is closed with nothing typed, the row stays untyped and the next save drops
    // it.
    veBans->edit(mask);
}

void TfrmBanlist::deleteCurrentRow() {
    // An invalid index has row -1, so nothing happens when no cell is current.
    const int current = veBans->currentIndex().row();
    if (current >= 0)
        m_model->removeRow(current);
}

bool TfrmBanlist::eventFilter(QObject* watched, QEvent* event) {
    if (watched != veBans || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Insert, Down and Delete on the numeric keypad carry an extra modifier that would fail the
    // comparisons below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int current = veBans->currentIndex().row();
    if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        // The new row goes above the current one, or to the end when there is none.
        addRow(current < 0 ? m_model->rowCount() : current);
        return true;
    }
    // In an empty grid both sides of the row comparison are -1, so Down adds the first row too.
    if (key->key() == Qt::Key_Down && modifiers == Qt::NoModifier &&
        current == m_model->rowCount() - 1) {
        addRow(m_model->rowCount());
        return true;
    }
    // Delete without Ctrl is passed on, as is Ctrl+Delete when no row is current.
    if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && current >= 0) {
        deleteCurrentRow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
