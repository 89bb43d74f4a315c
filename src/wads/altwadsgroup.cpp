/*
 * Lays out the group's controls and keeps them level with the settings, which hold the data.
 * Choosing a main WAD or typing in the memo writes the settings directly. Each button instead
 * calls an altwads function that changes the settings, after which showSettings() brings the
 * controls up to date. Selected rows are the exception: they live in the list widget and are read
 * when Remove is clicked.
 */
#include "wads/altwadsgroup.h"

#include "platform/textfile.h"
#include "settings/serversettings.h"
#include "wads/altwads.h"
#include "widgets/listitems.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

AltWadsGroup::AltWadsGroup(ServerSettings& settings, QWidget* parent)
    : QGroupBox(tr("Alternate WADS"), parent), m_settings(settings) {
    setObjectName(QStringLiteral("gbAltWads"));

    auto* lbMainWAD = new QLabel(tr("Select main WAD:"), this);
    lbMainWAD->setObjectName(QStringLiteral("lbMainWAD"));
    cbMainWads = new QComboBox(this);
    cbMainWads->setObjectName(QStringLiteral("cbMainWads"));
    // The width follows the minimum length of 12 characters, so a long WAD name does not widen the
    // box.
    cbMainWads->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMainWads->setMinimumContentsLength(12);
    lbMainWAD->setBuddy(cbMainWads);
    auto* sbGetMainWads = new QToolButton(this);
    sbGetMainWads->setObjectName(QStringLiteral("sbGetMainWads"));
    sbGetMainWads->setText(tr("<"));
    QFont bold = sbGetMainWads->font();
    bold.setBold(true);
    sbGetMainWads->setFont(bold);
    sbGetMainWads->setToolTip(tr("Take the IWAD and the PWADs"));

    auto* lblAltWads = new QLabel(tr("Alternate WADs (1 per line):"), this);
    lblAltWads->setObjectName(QStringLiteral("lblAltWads"));
    mAltWads = new QPlainTextEdit(this);
    mAltWads->setObjectName(QStringLiteral("mAltWads"));
    // One line is one WAD; a wrapped long name would look like two.
    mAltWads->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblAltWads->setBuddy(mAltWads);

    lbAltWads = new QListWidget(this);
    lbAltWads->setObjectName(QStringLiteral("lbAltWads"));
    lbAltWads->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The memo and the list take the room the page gives them, not their default size.
    for (QWidget* area : {static_cast<QWidget*>(mAltWads), static_cast<QWidget*>(lbAltWads)}) {
        // Ignored also drops the widgets' own minimum size hints, so the explicit minimum is what
        // keeps the layout from squeezing them to nothing.
        area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        area->setMinimumSize(140, 100);
    }

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* btnAddAlt = button("btnAddAlt", tr("Add"));
    QPushButton* btnRemAlt = button("btnRemAlt", tr("Remove"));
    QPushButton* btnClrAlt = button("btnClrAlt", tr("Clear"));

    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(cbMainWads, 1);
    mainRow->addWidget(sbGetMainWads);
    auto* editSide = new QVBoxLayout;
    editSide->addWidget(lbMainWAD);
    editSide->addLayout(mainRow);
    editSide->addWidget(lblAltWads);
    editSide->addWidget(mAltWads, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddAlt);
    buttons->addWidget(btnRemAlt);
    buttons->addWidget(btnClrAlt);
    auto* sides = new QHBoxLayout;
    sides->addLayout(editSide, 1);
    sides->addWidget(lbAltWads, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(buttons);

    connect(cbMainWads, &QComboBox::activated, this,
            [this](int index) { m_settings.cbMainWads = index; });
    connect(mAltWads, &QPlainTextEdit::textChanged, this,
            [this] { m_settings.mAltWads = textfile::splitLines(mAltWads->toPlainText()); });
    connect(sbGetMainWads, &QToolButton::clicked, this, &AltWadsGroup::sbGetMainWadsClick);
    connect(btnAddAlt, &QPushButton::clicked, this, &AltWadsGroup::btnAddAltClick);
    connect(btnRemAlt, &QPushButton::clicked, this, &AltWadsGroup::btnRemAltClick);
    connect(btnClrAlt, &QPushButton::clicked, this, &AltWadsGroup::btnClrAltClick);

    showSettings();
}

void AltWadsGroup::showSettings() {
    {
        const QSignalBlocker blocker(cbMainWads);
        QStringList shown;
        for (int i = 0; i < cbMainWads->count(); ++i)
            shown << cbMainWads->itemText(i);
        // A box already showing the same names in the same order is not refilled. A refill makes
        // Qt select the first item, so the index is set after it; -1 selects none.
        if (shown != m_settings.cbMainWadsItems) {
            cbMainWads->clear();
            cbMainWads->addItems(m_settings.cbMainWadsItems);
        }
        cbMainWads->setCurrentIndex(m_settings.cbMainWads);
    }
    // The memo is split just as its textChanged handler splits it, so lines the user typed compare
    // equal and the memo is left alone. setPlainText() would move the cursor to the start and drop
    // the undo history.
    if (textfile::splitLines(mAltWads->toPlainText()) != m_settings.mAltWads) {
        const QSignalBlocker blocker(mAltWads);
        mAltWads->setPlainText(m_settings.mAltWads.join(QLatin1Char('\n')));
    }
    showItems(*lbAltWads, m_settings.lbAltWads);
}

void AltWadsGroup::sbGetMainWadsClick() {
    altwads::fillMainWads(m_settings);
    showSettings();
}

// A main WAD a.wad with the memo lines b.wad and c.wad becomes the entry a.wad=b.wad=c.wad.
// showSettings() then empties the memo, which add() has cleared in the settings.
void AltWadsGroup::btnAddAltClick() {
    altwads::add(m_settings);
    showSettings();
}

void AltWadsGroup::btnRemAltClick() {
    QList<int> rows;
    // The row numbers are handed over as positions in the settings' entries, so the list must
    // match them at this point. selectedRows() is not sorted, and is empty when nothing is
    // selected.
    for (const QModelIndex& index : lbAltWads->selectionModel()->selectedRows())
        rows.append(index.row());
    altwads::remove(m_settings, rows);
    showSettings();
}

void AltWadsGroup::btnClrAltClick() {
    altwads::clear(m_settings);
    showSettings();
}
