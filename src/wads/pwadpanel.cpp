/*
 * Builds the PWAD panel and keeps its widgets in step with ServerSettings, which holds the real
 * list and text. A list button passes the current row to a pwadlist operation, which edits the
 * settings, and showList then redraws the list with the row that came back. Typing runs the other
 * way, through editTextChanged into cbPWADSText, so code that sets the combo's text itself blocks
 * the combo's signals meanwhile. eventFilter leads Enter, Delete and a click on Add while the
 * completions are open to the same handlers as the buttons.
 */
#include "wads/pwadpanel.h"

#include "platform/prompter.h"
#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/iwads.h"
#include "wads/pwadcompleter.h"
#include "wads/pwaditemsmodel.h"
#include "wads/pwadlist.h"
#include "wads/waddirs.h"
#include "widgets/listitems.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace {

// A list for thousands of rows: rows of one height, laid out in batches between events, so
// that a scan or a key that offers 1,000,000 WADs shows the first rows at once and the
// window never waits for the rest.
QListView* fastList(QWidget* parent) {
    auto* list = new QListView(parent);
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
    // At 20000 rows a batch, 1,000,000 rows are laid out in 50 steps, with events handled in
    // between.
    list->setBatchSize(20000);
    return list;
}

} // namespace

PwadPanel::PwadPanel(ServerSettings& settings, const WadDirs& dirs, Prompter& prompter,
                     QWidget* parent)
    : QWidget(parent), m_settings(settings), m_dirs(dirs), m_prompter(prompter) {
    auto* lblPWADS = new QLabel(tr("PWADs:"), this);
    lblPWADS->setObjectName(QStringLiteral("lblPWADS"));

    // Thousands of scanned WADs: items go in through one model reset, both popups assume
    // rows of one height, and typing completes on any part of the path.
    m_items = new PwadItemsModel(this);
    cbPWADS = new QComboBox(this);
    cbPWADS->setObjectName(QStringLiteral("cbPWADS"));
    cbPWADS->setEditable(true);
    // Without this, Enter could insert the typed text as an item, while the offered items are
    // meant to be those given to showOffered.
    cbPWADS->setInsertPolicy(QComboBox::NoInsert);
    cbPWADS->setModel(m_items);
    // The width comes from the 24 characters set below, not from the items, which would otherwise
    // all have to be measured.
    cbPWADS->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPWADS->setMinimumContentsLength(24);
    cbPWADS->setView(fastList(cbPWADS));
    auto* completer = new PwadCompleter(m_items, cbPWADS);
    // Qt's default popup measures every matching row on each key: seconds with 100,000 WADs.
    auto* completerPopup = fastList(nullptr);
    // The popup is made without a parent because the completer takes ownership of it here.
    completer->setPopup(completerPopup);
    // The completer is handed to the combo's line edit, so setEditable has to come before this.
    cbPWADS->setCompleter(completer);
    // Watched after the completer's own filter, so seen first: Enter and a click on Add
    // add at once instead of only closing the list.
    m_completions = completerPopup;
    completerPopup->installEventFilter(this);
    // Keys reach the combo, which hands them to its line edit without filters.
    cbPWADS->installEventFilter(this);
    lblPWADS->setBuddy(cbPWADS);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const auto toolButton = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(text);
        // These buttons show only an arrow or an icon, so a screen reader depends on this name.
        b->setAccessibleName(text);
        return b;
    };
    btnPwads = button("btnPwads", tr("Add"));
    QPushButton* btnRmWAD = button("btnRmWAD", tr("Remove"));
    QToolButton* sbUp = toolButton("sbUp", tr("Move up"));
    sbUp->setArrowType(Qt::UpArrow);
    QToolButton* sbDown = toolButton("sbDown", tr("Move down"));
    sbDown->setArrowType(Qt::DownArrow);
    QPushButton* btnOptional = button("btnOptional", tr("Optional"));
    QToolButton* btnOdWads = toolButton("btnOdWads", tr("Add WAD files"));
    btnOdWads->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    QPushButton* btnWaddir = button("btnWaddir", tr("WADDIR"));
    QPushButton* btnClrPwads = button("btnClrPwads", tr("Clear"));

    lbPwads = new QListWidget(this);
    lbPwads->setObjectName(QStringLiteral("lbPwads"));
    lbPwads->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list takes the room the page gives it, not its default size.
    lbPwads->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the size hint ignored, this is what keeps the list from being squeezed to nothing in a
    // low window.
    lbPwads->setMinimumHeight(140);
    lbPwads->installEventFilter(this);

    auto* comboRow = new QHBoxLayout;
    comboRow->addWidget(cbPWADS, 1);
    comboRow->addWidget(btnPwads);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(sbUp);
    arrows->addWidget(sbDown);
    arrows->addStretch();
    auto* folders = new QHBoxLayout;
    folders->addWidget(btnOdWads);
    folders->addWidget(btnWaddir, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnRmWAD);
    buttons->addLayout(arrows);
    buttons->addWidget(btnOptional);
    buttons->addLayout(folders);
    buttons->addWidget(btnClrPwads);
    buttons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lbPwads, 1);
    listRow->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblPWADS);
    layout->addLayout(comboRow);
    layout->addLayout(listRow);

    // The settings follow each change of the text, which is why btnPwadsClick reads the text from
    // them and not from the combo.
    connect(cbPWADS, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_settings.cbPWADSText = text; });
    connect(btnPwads, &QPushButton::clicked, this, &PwadPanel::btnPwadsClick);
    connect(btnRmWAD, &QPushButton::clicked, this, &PwadPanel::btnRmWADClick);
    connect(sbUp, &QToolButton::clicked, this, &PwadPanel::sbUpClick);
    connect(sbDown, &QToolButton::clicked, this, &PwadPanel::sbDownClick);
    connect(btnOptional, &QPushButton::clicked, this, &PwadPanel::btnOptionalClick);
    // The slot takes no item and works on the current row, which the double click has already set.
    connect(lbPwads, &QListWidget::itemDoubleClicked, this, &PwadPanel::btnOptionalClick);
    connect(btnOdWads, &QToolButton::clicked, this, &PwadPanel::btnOdWadsClick);
    connect(btnWaddir, &QPushButton::clicked, this, &PwadPanel::directoriesRequested);
    connect(btnClrPwads, &QPushButton::clicked, this, &PwadPanel::btnClrPwadsClick);

    // Comes last because it fills both the combo and the list.
    showSettings();
}

void PwadPanel::showSettings() {
    {
        // Setting the index to -1 can empty the edit text. Unblocked, that would reach cbPWADSText
        // and wipe it before the next statement reads it.
        const QSignalBlocker blocker(cbPWADS);
        cbPWADS->setCurrentIndex(-1);
        cbPWADS->setEditText(m_settings.cbPWADSText);
    }
    // Read before showItems, since refilling the list can lose the current row. The row is
    // restored if it still exists: row 4 of a list that now has 3 entries becomes -1, no
    // selection.
    const int row = lbPwads->currentRow();
    if (showItems(*lbPwads, m_settings.lbPwads))
        lbPwads->setCurrentRow(row < m_settings.lbPwads.size() ? row : -1);
}

void PwadPanel::showOffered(const PwadItems& items) {
    const QSignalBlocker blocker(cbPWADS);
    // The model's reset can make the combo take an offered item as its text. The blocker keeps
    // that out of the settings, from which the user's own text is then put back.
    m_items->setItems(items);
    cbPWADS->setCurrentIndex(-1);
    cbPWADS->setEditText(m_settings.cbPWADSText);
}

void PwadPanel::showScanning(bool scanning) {
    // A placeholder shows only while the line edit is empty, so a text being typed is not
    // disturbed by a scan.
    cbPWADS->lineEdit()->setPlaceholderText(scanning ? tr("Scanning the WAD folders...")
                                                     : QString());
}

void PwadPanel::showList(int selected) {
    // Clearing drops the current row, so callers work out `selected` before this runs. A value of
    // -1 leaves nothing selected.
    lbPwads->clear();
    lbPwads->addItems(m_settings.lbPwads);
    lbPwads->setCurrentRow(selected);
}

bool PwadPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_completions && m_completions->isVisible()) {
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        // An open popup receives mouse presses made outside it, so a click on Add arrives here and
        // not at the button. The global position is mapped into the button's coordinates to
        // recognise it.
        const bool onAdd = event->type() == QEvent::MouseButtonPress &&
                           btnPwads->rect().contains(btnPwads->mapFromGlobal(
                               static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        if (enter || onAdd) {
            m_completions->hide();
            btnPwadsClick();
            // Stops the event here, so that the completer does not act on the same key or click as
            // well.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Reached while the completion list is closed; with the list open, the key goes to the
        // popup and is handled above.
        if (watched == cbPWADS && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            btnPwadsClick();
            return true;
        }
        // Tied to the list, so that Delete in the combo still edits text.
        if (watched == lbPwads && key == Qt::Key_Delete) {
            btnRmWADClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PwadPanel::refusal(const QStringList& refused) const {
    QStringList said;
    // Both values go into one arg call, which replaces the markers in a single pass: a file name
    // that itself contains "%2" stays as it is.
    for (const QString& file : refused)
        said.append(tr("PWAD \"%1\" cannot be given to the server: its name holds %2.")
                        .arg(file, commandwords::problem(file)));
    return said.join(QLatin1Char(' '));
}

void PwadPanel::btnPwadsClick() {
    // Copied first because pwadlist::add empties the text whatever the outcome.
    const QString typed = m_settings.cbPWADSText;
    // add returns the selected row on success and failure alike, so a grown list is the sign that
    // something was added.
    const qsizetype before = m_settings.lbPwads.size();
    QStringList refused;
    const int selected =
        pwadlist::add(m_settings, m_dirs.entries(), lbPwads->currentRow(), &refused);
    // A name found nowhere, or refused, stays to be mended, and the owner says why.
    if (m_settings.lbPwads.size() == before && !typed.trimmed().isEmpty()) {
        // Text of nothing but blanks does not get here: it is cleared without a message. For the
        // rest, a filled `refused` means the file was found but cannot be passed on, and an empty
        // one means it was not found.
        m_settings.cbPWADSText = typed;
        emit statusMessage(
            !refused.isEmpty()
                ? refusal(refused)
                : tr("PWAD \"%1\" not found in the start-up folder or the WAD search "
                     "directories.")
                      .arg(typed));
    }
    {
        const QSignalBlocker blocker(cbPWADS);
        cbPWADS->setCurrentIndex(-1);
        // Shows an empty field after a success and the restored text after a failure.
        cbPWADS->setEditText(m_settings.cbPWADSText);
    }
    showList(selected);
}

void PwadPanel::btnRmWADClick() {
    // remove returns -1, so nothing is selected afterwards and a second click does not delete the
    // next entry.
    showList(pwadlist::remove(m_settings, lbPwads->currentRow()));
}

void PwadPanel::sbUpClick() {
    // The selection moves with the entry, so repeated clicks carry it on to the top, where up
    // leaves it.
    showList(pwadlist::up(m_settings, lbPwads->currentRow()));
}

void PwadPanel::sbDownClick() {
    showList(pwadlist::down(m_settings, lbPwads->currentRow()));
}

void PwadPanel::btnOptionalClick() {
    showList(pwadlist::toggleOptional(m_settings, lbPwads->currentRow()));
}

void PwadPanel::btnOdWadsClick() {
    Prompter::FileDialog dialog;
    dialog.title = tr("Select PWADs to use");
    dialog.filter = iwads::wadFileFilter();
    dialog.directory = m_dirs.waddir();
    dialog.fileName = m_settings.pwadDialogFile;
    const QStringList files = m_prompter.openFiles(dialog);
    // A cancelled dialog gives no files and leaves both the list and the remembered file
    // unchanged.
    if (files.isEmpty())
        return;
    // The first file is remembered for the next dialog even if it is refused below.
    m_settings.pwadDialogFile = files.constFirst();
    QStringList refused;
    showList(pwadlist::addFiles(m_settings, files, lbPwads->currentRow(), &refused));
    if (!refused.isEmpty())
        emit statusMessage(refusal(refused));
}

void PwadPanel::btnClrPwadsClick() {
    // A full copy taken before clearing, so that whoever receives cleared still has the list and
    // the text as they were.
    const ServerSettings before = m_settings;
    const int selected = pwadlist::clear(m_settings);
    {
        const QSignalBlocker blocker(cbPWADS);
        cbPWADS->setEditText(m_settings.cbPWADSText);
    }
    showList(selected);
    // Sent last, when the settings and both widgets already show the cleared state.
    emit cleared(before);
}
