/*
 * Lets the user build the server's map rotation in a dialog whose only model is m_settings.lbMaps.
 * Each handler changes that list first and then refills the list widget from it, so row n on
 * screen is entry n of the setting, which removing and moving rely on. The combo is a source of
 * names only: it is refilled on every show, and Add and Full maplist read from it. m_selected
 * remembers the chosen combo item apart from the combo's own index, which also moves when typed
 * text happens to match an item.
 */
#include "editors/maplistwindow.h"

#include "common/listrows.h"
#include "editors/maplistrules.h"
#include "editors/maplistwads.h"
#include "platform/prompter.h"
#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "widgets/listitems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMaplist::TfrmMaplist(ServerSettings& settings, WadReader readWads, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_readWads(std::move(readWads)), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmMaplist"));
    setWindowTitle(tr("MapList Editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    cbMaps = new QComboBox(this);
    cbMaps->setObjectName(QStringLiteral("cbMaps"));
    cbMaps->setEditable(true);
    // The typed text is what Add takes: no inline completion, no insertion on Enter.
    cbMaps->setInsertPolicy(QComboBox::NoInsert);
    cbMaps->setCompleter(nullptr);
    cbMaps->lineEdit()->setMaxLength(maplist::kMaxNameLength);
    // Only a first filling: FormActivate() replaces these names on each show. The signals are not
    // connected yet, so m_selected stays at -1 here.
    cbMaps->addItems(maplist::offeredNames(QString()));
    cbMaps->installEventFilter(this);
    cbMaps->lineEdit()->installEventFilter(this);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAdd = button(tr("Add"), "btnAdd");
    btnAdd->setDefault(true);
    btnRemove = button(tr("Remove"), "btnRemove");
    btnClear = button(tr("Clear"), "btnClear");
    btnFull = button(tr("Full maplist"), "btnFull");
    btnSort = button(tr("Sort"), "btnSort");
    btnWadMaps = button(tr("Add maps from WADs"), "btnWadMaps");
    btnDone = button(tr("OK"), "btnDone");
    btnDone->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Enter belongs to Add wherever the focus is.
    for (QPushButton* b : {btnRemove, btnClear, btnFull, btnSort, btnWadMaps, btnDone})
        b->setAutoDefault(false);

    lbMaps = new QListWidget(this);
    lbMaps->setObjectName(QStringLiteral("lbMaps"));
    lbMaps->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbMaps->installEventFilter(this);

    auto arrow = [this](Qt::ArrowType type, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setAutoRaise(true);
        return b;
    };
    sbUp = arrow(Qt::UpArrow, "sbUp");
    sbDown = arrow(Qt::DownArrow, "sbDown");

    cbRandom = new QCheckBox(tr("Random"), this);
    cbRandom->setObjectName(QStringLiteral("cbRandom"));
    cbRandom->setEnabled(false);

    lbMapCount = new QLabel(this);
    lbMapCount->setObjectName(QStringLiteral("lbMapCount"));

    // Both signals are needed. currentIndexChanged reports changes made in code, as by
    // btnAddClick(), while activated also reports the user picking the item that is already
    // current, which changes no index.
    connect(cbMaps, &QComboBox::currentIndexChanged, this, &TfrmMaplist::cbMapsSelect);
    connect(cbMaps, &QComboBox::activated, this, &TfrmMaplist::cbMapsSelect);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmMaplist::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmMaplist::btnRemoveClick);
    connect(sbUp, &QToolButton::clicked, this, &TfrmMaplist::sbUpClick);
    connect(sbDown, &QToolButton::clicked, this, &TfrmMaplist::sbDownClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmMaplist::btnClearClick);
    connect(btnFull, &QPushButton::clicked, this, &TfrmMaplist::btnFullClick);
    connect(btnSort, &QPushButton::clicked, this, &TfrmMaplist::btnSortClick);
    connect(btnWadMaps, &QPushButton::clicked, this, &TfrmMaplist::btnWadMapsClick);
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(cbMaps, 1);
    top->addWidget(btnAdd);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(sbUp);
    arrows->addWidget(sbDown);
    arrows->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(lbMaps, 1);
    middle->addLayout(arrows);

    auto* buttons = new QGridLayout;
    buttons->addWidget(btnRemove, 0, 0);
    buttons->addWidget(btnClear, 0, 1);
    buttons->addWidget(btnFull, 1, 0);
    buttons->addWidget(btnSort, 1, 1);
    buttons->addWidget(btnWadMaps, 2, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbRandom);
    bottom->addStretch();
    bottom->addWidget(lbMapCount);
    bottom->addStretch();
    bottom->addWidget(btnDone);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    layout->addLayout(bottom);
    // The dialog is held at its size hint, so the minimum size given to lbMaps below is what makes
    // the list this large.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lbMaps->setMinimumSize(220, 260);

    showSettings();
}

void TfrmMaplist::showSettings() {
    showItems(*lbMaps, m_settings.lbMaps);
    lbMapCount->setText(maplist::countText(m_settings.lbMaps.size()));
}

// Refilling the widget loses its current row, so the caller passes the row to make current again;
// a negative one leaves none.
void TfrmMaplist::showList(int focus) {
    lbMaps->clear();
    lbMaps->addItems(m_settings.lbMaps);
    if (focus >= 0)
        lbMaps->setCurrentRow(focus);
    lbMapCount->setText(maplist::countText(m_settings.lbMaps.size()));
}

void TfrmMaplist::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TfrmMaplist::FormActivate() {
    // Refilling moves the combo's index, and each move reaches cbMapsSelect(). Setting -1 after
    // addItems() therefore also puts m_selected back to -1, and the first offered name added moves
    // the combo on to item 0.
    cbMaps->clear();
    cbMaps->addItems(maplist::offeredNames(iwads::choiceText(m_settings), m_readWads()));
    cbMaps->setCurrentIndex(-1);
    cbMaps->clearEditText();
    showSettings();
}

void TfrmMaplist::btnAddClick() {
    const QString text = cbMaps->currentText();
    if (!maplist::acceptsName(text))
        return;
    // No check for duplicates: the same map may stand in the list several times.
    m_settings.lbMaps << text;
    // The field never keeps text that the next name typed would be appended to: an offered
    // name moves on to the next one, selected so that typing replaces it; any other is cleared.
    if (const auto next = maplist::advancedIndex(offered(), text, m_selected)) {
        // A changed index comes back through cbMapsSelect() and updates m_selected. With three
        // names and m_selected at 2, Add wraps to 0, and the next Add goes on to 1.
        cbMaps->setCurrentIndex(*next);
        // setCurrentIndex() does nothing when the index is already current, as with a single
        // offered name, so the text is set explicitly.
        cbMaps->setEditText(cbMaps->itemText(*next));
        cbMaps->lineEdit()->selectAll();
    } else {
        cbMaps->clearEditText();
    }
    // The new entry went to the end, so the current row still means the same entry.
    showList(lbMaps->currentRow());
}

// The selection is passed on as row numbers, not names, because equal names can occur more than
// once. Qt does not promise these rows in sorted order.
void TfrmMaplist::btnRemoveClick() {
    QList<int> rows;
    for (const QModelIndex& index : lbMaps->selectionModel()->selectedIndexes())
        rows << index.row();
    listrows::removeRows(m_settings.lbMaps, rows);
    showSettings();
}

void TfrmMaplist::lbMapsKeyDown(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete)
        btnRemove->click();
}

// Ignores index changes that happen while the combo handles its loss of focus; see eventFilter().
void TfrmMaplist::cbMapsSelect(int index) {
    if (!m_matchingTypedText)
        m_selected = index;
}

bool TfrmMaplist::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbMaps && event->type() == QEvent::KeyPress)
        lbMapsKeyDown(static_cast<const QKeyEvent&>(*event));
    // The combo selects the item that its typed text names when it loses the focus or
    // Enter is pressed in its edit; that is no choice of the user's, and Add must advance
    // from the item the user chose.
    if (watched == cbMaps->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent&>(*event).key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key. Passed on, it could also reach the dialog's default
            // button, which is Add again, and the name would be added twice.
            btnAdd->click();
            return true;
        }
    }
    if (watched == cbMaps && event->type() == QEvent::FocusOut) {
        // The combo handles the event right here, while the flag is set, so the selection it makes
        // is not recorded in m_selected. The rollback restores the flag on leaving, and returning
        // true keeps the event from being delivered a second time.
        const QScopedValueRollback matching(m_matchingTypedText, true);
        watched->event(event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The returned row becomes current again, so repeated clicks carry the same entry further up.
void TfrmMaplist::sbUpClick() {
    showList(maplist::moveUp(m_settings.lbMaps, lbMaps->currentRow()));
}

void TfrmMaplist::sbDownClick() {
    showList(maplist::moveDown(m_settings.lbMaps, lbMaps->currentRow()));
}

// The copy has to be taken before the list is emptied. The signal goes out last, so that nothing
// here overwrites what a directly connected slot restores. It passes a reference to a local, so
// such a slot must copy it to keep it.
void TfrmMaplist::btnClearClick() {
    const ServerSettings before = m_settings;
    m_settings.lbMaps.clear();
    cbMaps->clearEditText();
    showSettings();
    emit cleared(before);
}

// Replaces the list rather than adding to it, so earlier entries and their order are lost.
void TfrmMaplist::btnFullClick() {
    m_settings.lbMaps = offered();
    showSettings();
}

// Reads the names back from the combo instead of the WADs, so they are those of the last show.
// Positions equal combo indexes, which is why btnAddClick() can hand the result of advancedIndex()
// to setCurrentIndex().
QStringList TfrmMaplist::offered() const {
    QStringList names;
    for (int i = 0; i < cbMaps->count(); ++i)
        names << cbMaps->itemText(i);
    return names;
}

void TfrmMaplist::btnSortClick() {
    maplist::sortNames(m_settings.lbMaps);
    showSettings();
}

void TfrmMaplist::btnWadMapsClick() {
    // Read anew on each click, so WADs changed since the dialog was shown count too.
    const QList<serverwads::ServerWad> wads = m_readWads();
    // Appends only what is missing: with map01 listed and map01 and map02 found, map02 is added,
    // and a second click adds nothing.
    m_settings.lbMaps += maplist::mapsToAdd(m_settings.lbMaps, wads);
    showSettings();
    QStringList unread;
    for (const serverwads::ServerWad& wad : wads) {
        if (!wad.problem.isEmpty())
            unread << wad.problem;
    }
    // Comes after the list is refreshed, so the added maps are already visible behind the warning.
    // A WAD that failed does not hold back the maps of the others.
    if (!unread.isEmpty())
        m_prompter.message(Prompter::Kind::Warning,
                           tr("Maps were added from the WADs that could be read. Not read:\n%1")
                               .arg(unread.join(QLatin1Char('\n'))));
}
