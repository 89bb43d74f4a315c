/*
 * Fills a two-column table from the ban file whenever the dialog is shown and writes the table
 * back on Save. Between the two, the rows live in the table's items: key presses and the Clear
 * button change them, and rows() collects them for the write. A cell nobody has filled has no
 * item, which is how Save tells a row that was just added from one that was loaded. Reading and
 * writing both run inside runGuarded, and the dialog closes when the guarded write reports
 * success.
 */
#include "editors/banlist.h"

#include "app/guard.h"
#include "editors/windowplace.h"
#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmBanlist::TfrmBanlist(Prompter& prompter, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prompter(prompter) {
    setObjectName(QStringLiteral("frmBanlist"));
    setWindowTitle(tr("Banlist Editor"));

    veBans = new QTableWidget(0, 2, this);
    veBans->setObjectName(QStringLiteral("veBans"));
    veBans->setHorizontalHeaderLabels({tr("IP Mask"), tr("Reason")});
    veBans->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    veBans->setSelectionMode(QAbstractItemView::SingleSelection);
    veBans->setTabKeyNavigation(false);
    const QFontMetrics metrics = veBans->fontMetrics();
    veBans->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 60, metrics.height() * 18);
    veBans->installEventFilter(this);

    pControl = new QWidget(this);
    pControl->setObjectName(QStringLiteral("pControl"));
    btnClear = new QPushButton(tr("Clear"), pControl);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnSave = new QPushButton(tr("Save"), pControl);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    auto* buttons = new QHBoxLayout(pControl);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btnSave);

    auto* layout = new QVBoxLayout(this);
    // The dialog is held at its layout's size hint, so the table's minimum size, counted in font
    // units, sets how large the window is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(veBans);
    layout->addWidget(pControl);

    connect(btnClear, &QPushButton::clicked, this, &TfrmBanlist::btnClearClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBanlist::btnSaveClick);
}

void TfrmBanlist::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // loading again then would discard unsaved edits.
    if (event->spontaneous())
        return;
    windowplace::centreOnScreen(*this);
    // After the window is on screen, so that a message box opens over it.
    QMetaObject::invokeMethod(this, &TfrmBanlist::FormActivate, Qt::QueuedConnection);
}

void TfrmBanlist::FormActivate() {
    runGuarded(m_prompter, [this] {
        if (!m_file.exists()) {
            m_prompter.beep(Prompter::Sound::Warning);
            m_prompter.message(
                Prompter::Kind::Warning,
                tr("\"%1\" not found. The program will create it.").arg(m_file.fileName()));
            m_file.create();
        }
        // Emptied before the read, so that a read that throws leaves no rows of an earlier
        // showing.
        veBans->setRowCount(0);
        const QList<BanRow> fileRows = m_file.read();
        veBans->setRowCount(int(fileRows.size()));
        for (int i = 0; i < veBans->rowCount(); ++i) {
            // Both cells get an item even when the text is empty; without one, a loaded line "#"
            // would look like an untouched row to Save and be dropped.
            veBans->setItem(i, 0, new QTableWidgetItem(fileRows[i].mask));
            veBans->setItem(i, 1, new QTableWidgetItem(fileRows[i].reason));
        }
    });
}

void TfrmBanlist::btnClearClick() {
    // Removing the rows keeps the column headers, which QTableWidget::clear() would take away too.
    veBans->setRowCount(0);
}

void TfrmBanlist::btnSaveClick() {
    // A row added and never typed into is no entry; a row read from the file is one, the
    // line "#" too, and is written back.
    for (int i = veBans->rowCount() - 1; i >= 0; --i) {
        // Going from the last row up keeps the indexes still to be visited valid: going down,
        // removing row 1 would move row 2 into its place and skip it.
        if (!veBans->item(i, 0) && !veBans->item(i, 1))
            veBans->removeRow(i);
    }
    const bool saved = runGuarded(m_prompter, [this] {
        try {
            m_file.write(rows());
        } catch (const BanRowError& error) {
            // rows() gives one entry per table row, so the error's index is also the table's row.
            // The rethrow lets runGuarded see the failure, and the window stays open.
            veBans->setCurrentCell(int(error.row()), 0);
            throw;
        }
    });
    if (saved)
        accept();
}

QList<BanRow> TfrmBanlist::rows() const {
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* item = veBans->item(row, column);
        return item ? item->text() : QString();
    };
    QList<BanRow> result;
    for (int i = 0; i < veBans->rowCount(); ++i)
        result.append({text(i, 0), text(i, 1)});
    return result;
}

void TfrmBanlist::addRow(int at) {
    veBans->insertRow(at);
    // With no current cell the column is -1, and the new row then starts at column 0.
    veBans->setCurrentCell(at, qMax(veBans->currentColumn(), 0));
}

bool TfrmBanlist::eventFilter(QObject* watched, QEvent* event) {
    if (watched != veBans || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys of the numeric keypad carry an extra modifier; without masking it, they would fail the
    // comparisons below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int current = veBans->currentRow();
    if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        addRow(current < 0 ? veBans->rowCount() : current);
        return true;
    }
    // In an empty table the current row is -1 and so is rowCount() - 1, so Down adds the first row
    // as well.
    if (key->key() == Qt::Key_Down && modifiers == Qt::NoModifier &&
        current == veBans->rowCount() - 1) {
        addRow(veBans->rowCount());
        return true;
    }
    if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && current >= 0) {
        veBans->removeRow(current);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
