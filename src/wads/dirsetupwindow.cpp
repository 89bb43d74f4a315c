/*
 * Shows the WAD search directories in a fixed-size modal dialog and edits them in place. Add,
 * Remove and Clear change m_dirs at once and then refill the list from it; there is no working
 * copy, so closing the window takes nothing back. OK and Cancel do their work inside runGuarded()
 * and close the window after it.
 */
#include "wads/dirsetupwindow.h"

#include "platform/prompter.h"
#include "wads/waddirs.h"
#include "wads/wadlisting.h"
#include "wads/wadscanner.h"
#include "widgets/guard.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TfrmDirSetup::TfrmDirSetup(WadDirs& dirs, WadScanner& scanner, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dirs(dirs), m_scanner(scanner), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmDirSetup"));
    setWindowTitle(tr("Tervane - Directory setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setModal(true);

    lbIntro = new QLabel(this);
    lbIntro->setObjectName(QStringLiteral("lbIntro"));
    lbIntro->setWordWrap(true);
    lbIntro->hide();
    auto* Label1 = new QLabel(tr("WAD search dirs:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbWadDirs = new QListWidget(this);
    lbWadDirs->setObjectName(QStringLiteral("lbWadDirs"));
    lbWadDirs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbWadDirs->setMinimumSize(380, 200);
    Label1->setBuddy(lbWadDirs);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault, which buttons in a QDialog have at first, a button takes Enter while
        // it has the focus. Without it Enter presses OK, even with the focus on Add.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* btnAdd = button("btnAdd", tr("Add"));
    QPushButton* btnRemove = button("btnRemove", tr("Remove"));
    QPushButton* btnClear = button("btnClear", tr("Clear"));
    QPushButton* btnOk = button("btnOk", tr("OK"));
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", tr("Cancel"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* list = new QVBoxLayout;
    list->addWidget(Label1);
    list->addWidget(lbWadDirs);
    auto* editing = new QHBoxLayout;
    editing->addLayout(list);
    editing->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbIntro);
    layout->addLayout(editing);
    // The window takes the layout's size hint, so it grows when lbIntro is shown and shrinks when
    // it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmDirSetup::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmDirSetup::btnRemoveClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmDirSetup::btnClearClick);
    // A failed save is shown and the window still closes, without scanning.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompter, [this] { btnOkClick(); });
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompter, [this] { btnCancelClick(); });
        reject();
    });

    FormCreate();
}

void TfrmDirSetup::FormCreate() {
    m_folder = m_dirs.waddir();
    showEntries();
}

// Row n of the list is entry n of m_dirs, which btnRemoveClick() depends on. Refilling drops the
// selection.
void TfrmDirSetup::showEntries() {
    lbWadDirs->clear();
    lbWadDirs->addItems(m_dirs.entries());
}

// Call this before showing the window, since hiding it takes the intro away. The folders go into
// m_dirs right away, so they stay there even if the window is closed without OK.
void TfrmDirSetup::offerFirstStart(const QString& intro, const QStringList& found) {
    lbIntro->setText(intro);
    lbIntro->setVisible(true);
    for (const QString& dir : found)
        m_dirs.append(dir);
    showEntries();
}

void TfrmDirSetup::hideEvent(QHideEvent* event) {
    lbIntro->hide();
    QDialog::hideEvent(event);
}

void TfrmDirSetup::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, not a bare reject: Cancel scans.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() runs the connected handler, so the scan is guarded and reject() follows. The
        // close box reaches reject() without passing through btnCancel.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDirSetup::showEvent(QShowEvent* event) {
    // Load Settings may have appended a directory since the last showing.
    showEntries();
    QDialog::showEvent(event);
}

void TfrmDirSetup::btnAddClick() {
    const std::optional<QString> chosen =
        m_prompter.folder(tr("Add a WAD search directory"), m_folder);
    if (!chosen)
        return;
    m_folder = *chosen;
    m_dirs.append(*chosen);
    showEntries();
}

void TfrmDirSetup::btnRemoveClick() {
    QList<int> rows;
    for (const QModelIndex& index : lbWadDirs->selectionModel()->selectedRows())
        rows.append(index.row());
    // All rows go in one call, numbered as the list shows them. Removed one at a time, rows 1 and
    // 3 would go wrong: once 1 is gone, the old 3 is 2.
    m_dirs.remove(rows);
    showEntries();
}

void TfrmDirSetup::btnClearClick() {
    m_dirs.clear();
    showEntries();
}

void TfrmDirSetup::btnOkClick() {
    m_dirs.save();
    WadListing listing;
    m_scanner.scanIWADs(listing);
    m_scanner.scanPWADs(listing);
}

// The edits stay in m_dirs unsaved, so a later OK writes them too unless they are changed first.
void TfrmDirSetup::btnCancelClick() {
    WadListing listing;
    m_scanner.scanIWADs(listing);
}
