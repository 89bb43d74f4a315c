/*
 * Shows the server settings in a searchable tree with a description of the current one below, and
 * lets them be edited or reset. The view works on the filter, the filter on the model, and the
 * model writes to the ServerSettings shared with the rest of the program. Edits come back as model
 * signals, which this window passes on to its owner; undo is only requested here and carried out
 * by the receiver. While the window is shown, a filter on the whole application watches for events
 * in other windows that may change settings and has the values read again soon after.
 */
#include "editors/servervariableswindow.h"

#include "common/settingsevents.h"

#include "editors/servervariablesmodel.h"
#include "editors/variabledelegate.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using servervariables::Variable;
using Model = ServerVariablesModel;

TfrmServerVariables::TfrmServerVariables(ServerSettings& settings, const ServerDialect& dialect,
                                         QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmServerVariables"));
    setWindowTitle(tr("Server Variables"));
    setModal(false);
    m_model = new ServerVariablesModel(settings, dialect, this);
    m_filter = new ServerVariablesFilter(this);
    m_filter->setSourceModel(m_model);

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(tr("A name or a word of its meaning"));
    edtSearch->setClearButtonEnabled(true);
    auto* searchCaption = new QLabel(tr("Search:"), this);
    searchCaption->setBuddy(edtSearch);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    tvVariables = new QTreeView(this);
    tvVariables->setObjectName(QStringLiteral("tvVariables"));
    tvVariables->setModel(m_filter);
    tvVariables->setItemDelegate(variabledelegate::make(tvVariables));
    tvVariables->setUniformRowHeights(true);
    tvVariables->setAllColumnsShowFocus(true);
    tvVariables->setAlternatingRowColors(true);
    tvVariables->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvVariables->setSelectionMode(QAbstractItemView::SingleSelection);
    tvVariables->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    // The columns take the widths of the longest name and default once: measuring the rows
    // on each search would cost more than the search.
    QFont bold = tvVariables->font();
    // Names are measured in bold, the wider form, so that a name drawn bold still fits its column.
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(tvVariables->font());
    int nameWidth = 0;
    int defaultWidth = 0;
    // Goes through the whole table, not just the settings of this dialect, so the widths still
    // hold after showSettings() brings another one.
    for (const Variable& variable : servervariables::all()) {
        if (variable.internal())
            continue;
        nameWidth = std::max(nameWidth, boldMetrics.horizontalAdvance(variable.name));
        defaultWidth = std::max(defaultWidth, metrics.horizontalAdvance(servervariables::shownValue(
                                                  variable, variable.defaultValue)));
    }
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int margins = 4 * QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                        metrics.averageCharWidth() * 2;
    QHeaderView* header = tvVariables->header();
    header->setStretchLastSection(false);
    // The value column takes what the two fixed columns leave, so widening the window gives the
    // room to the values.
    header->setSectionResizeMode(Model::ValueColumn, QHeaderView::Stretch);
    header->resizeSection(Model::NameColumn,
                          tvVariables->indentation() + icon + nameWidth + margins);
    // Capped at 20 average characters, so one long text default does not take the room from the
    // values.
    header->resizeSection(Model::DefaultColumn,
                          std::min(defaultWidth, metrics.averageCharWidth() * 20) + margins);

    // Placed beside the main window, it may be narrowed down to this and no further: a
    // narrower list would cut its values off.
    tvVariables->setMinimumWidth(header->sectionSize(Model::NameColumn) +
                                 header->sectionSize(Model::DefaultColumn) +
                                 metrics.averageCharWidth() * 16 +
                                 QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    lblDetails = new QLabel(this);
    lblDetails->setObjectName(QStringLiteral("lblDetails"));
    lblDetails->setTextFormat(Qt::RichText);
    lblDetails->setWordWrap(true);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* details = new QScrollArea(this);
    details->setWidget(lblDetails);
    // Makes the label as wide as the scroll area, so that its text wraps and only needs scrolling
    // up and down.
    details->setWidgetResizable(true);
    details->setFocusPolicy(Qt::NoFocus);
    // A fixed height of about seven lines keeps the list from jumping as descriptions of different
    // lengths come and go.
    details->setFixedHeight(metrics.lineSpacing() * 7);

    lblSaid = new QLabel(this);
    lblSaid->setObjectName(QStringLiteral("lblSaid"));
    lblSaid->setWordWrap(true);
    btnReset = new QPushButton(tr("Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setToolTip(tr("Puts the chosen setting back to the server's default"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter belongs to the search and the editors, not to a button.
    for (QPushButton* button : {btnReset, btnClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* search = new QHBoxLayout;
    search->addWidget(searchCaption);
    search->addWidget(edtSearch, 1);
    search->addWidget(lblCount);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSaid, 1);
    buttons->addWidget(btnReset);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(tvVariables, 1);
    layout->addWidget(details);
    layout->addLayout(buttons);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmServerVariables::applySearch);
    connect(btnReset, &QPushButton::clicked, this, &TfrmServerVariables::btnResetClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // A value that was accepted removes the last message, such as an earlier refusal. This also
    // runs during a Reset, before its own message is set.
    connect(m_model, &ServerVariablesModel::valueSet, this, [this](const QString& name) {
        lblSaid->clear();
        emit edited(name);
    });
    connect(m_model, &ServerVariablesModel::refused, this, &TfrmServerVariables::say);
    // A reset makes the view forget which groups were open and which rows span the columns, so
    // both are set again.
    connect(m_filter, &QAbstractItemModel::modelReset, this, &TfrmServerVariables::showGroups);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &TfrmServerVariables::showCurrent);
    // The value is what a row is for: the current cell stays in its column.
    connect(tvVariables->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.parent().isValid() && current.column() != Model::ValueColumn) {
                    // This sets off currentChanged once more, now with the value column, and that
                    // second call reaches showCurrent(); hence the return. NoUpdate moves the
                    // current cell and leaves the selection alone.
                    tvVariables->selectionModel()->setCurrentIndex(
                        current.siblingAtColumn(Model::ValueColumn), QItemSelectionModel::NoUpdate);
                    return;
                }
                showCurrent();
            });
    connect(tvVariables, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        // Only a group the user closes outside a search is remembered. Changes made by
        // showGroups() are left out through m_showingGroups, and a search opens the groups anyway.
        // Titles serve as keys because they outlast a model reset, while indexes do not.
        if (!m_showingGroups && edtSearch->text().trimmed().isEmpty())
            m_collapsed.insert(group.data().toString());
    });
    connect(tvVariables, &QTreeView::expanded, this, [this](const QModelIndex& group) {
        if (!m_showingGroups && edtSearch->text().trimmed().isEmpty())
            m_collapsed.remove(group.data().toString());
    });

    m_readSoon.setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop. Several starts before that
    // end in a single reading, which matters as each one reads all values.
    m_readSoon.setInterval(0);
    connect(&m_readSoon, &QTimer::timeout, this, [this] {
        m_model->refresh();
        showCurrent();
    });

    auto* undo = new QAction(tr("Undo"), this);
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, &TfrmServerVariables::undoRequested);
    addAction(undo);

    // Comes after the connections and the model are in place: it opens the groups, fills in the
    // count and makes the first setting current.
    applySearch({});
    resize(header->sectionSize(Model::NameColumn) + header->sectionSize(Model::DefaultColumn) +
               metrics.averageCharWidth() * 52,
           metrics.lineSpacing() * 48);
}

void TfrmServerVariables::showSettings(const ServerDialect& dialect) {
    m_model->setDialect(dialect);
    // Needed besides setDialect(), which returns at once when the dialect is the same and then
    // reads no values.
    m_model->refresh();
    applySearch(edtSearch->text());
}

void TfrmServerVariables::say(const QString& text) {
    lblSaid->setText(text);
}

// Filters, opens the groups, updates the count and sees to it that a setting is current, in that
// order. It is also run with unchanged text, after the settings or the dialect changed.
void TfrmServerVariables::applySearch(const QString& text) {
    m_filter->setSearch(text);
    // Groups that come back into the filter are new rows to the view and start closed, so they are
    // opened after each change of the search.
    showGroups();
    const int shown = m_filter->shownCount();
    const int all = m_model->settingCount();
    lblCount->setText(shown == all ? tr("%1 settings").arg(all)
                                   : tr("%1 of %2 settings").arg(shown).arg(all));
    // A current setting that still matches is kept, so typing on does not move the user away from
    // it. Otherwise the first match takes its place.
    if (!currentSetting().isValid()) {
        const QModelIndex first = m_filter->firstMatch();
        tvVariables->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    }
    // Called directly because the description must also be right when the current cell did not
    // change and no signal came.
    showCurrent();
}

void TfrmServerVariables::showGroups() {
    m_showingGroups = true;
    // Trimmed, so that a search of spaces alone counts as none, just as the filter finds no words
    // in it.
    const bool searching = !edtSearch->text().trimmed().isEmpty();
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex group = m_filter->index(row, Model::NameColumn);
        tvVariables->setFirstColumnSpanned(row, {}, true);
        // During a search all groups are open, or matches could be hidden in a closed one. Without
        // one, the groups the user closed are closed again.
        tvVariables->setExpanded(group,
                                 searching || !m_collapsed.contains(group.data().toString()));
    }
    m_showingGroups = false;
}

// Gives the value cell of the current setting, or an invalid index when a group or nothing is
// current. It is an index of the filter: map it before handing it to m_model.
QModelIndex TfrmServerVariables::currentSetting() const {
    const QModelIndex current = tvVariables->currentIndex();
    return current.parent().isValid() ? current.siblingAtColumn(Model::ValueColumn) : QModelIndex();
}

void TfrmServerVariables::goToFirstMatch() {
    const QModelIndex first = m_filter->firstMatch();
    tvVariables->setCurrentIndex(first);
    tvVariables->scrollTo(first);
    tvVariables->setFocus(Qt::TabFocusReason);
}

void TfrmServerVariables::showCurrent() {
    const QModelIndex current = currentSetting();
    lblDetails->setText(current.isValid() ? current.data(Qt::ToolTipRole).toString()
                                          : tr("Choose a setting to see what it does."));
    // Reset is offered only where it would do something, by the same DiffersRole that
    // resetToDefault() checks.
    btnReset->setEnabled(current.isValid() && current.data(Model::DiffersRole).toBool());
}

void TfrmServerVariables::btnResetClick() {
    const QModelIndex current = currentSetting();
    if (!current.isValid())
        return;
    const QString name = current.data(Model::NameRole).toString();
    // The name, the old value and the copy of the settings must be taken before the reset, which
    // overwrites the value. The shown text is used, so a password goes into the message masked.
    const QString was = current.data(Qt::DisplayRole).toString();
    const ServerSettings before = m_settings;
    // If the reset is refused, the reason has already been put in lblSaid by the refused signal,
    // and it stays there.
    if (!m_model->resetToDefault(m_filter->mapToSource(current)))
        return;
    const QString said = tr("%1 is back at the server's default: Ctrl+Z brings %2 back.")
                             .arg(name, was.isEmpty() ? tr("the empty value") : was);
    // Must follow resetToDefault(), whose valueSet signal clears the label.
    say(said);
    emit reset(before, said);
}

void TfrmServerVariables::showEvent(QShowEvent* event) {
    // Other windows are not watched while this one is hidden, so whatever changed meanwhile is
    // read now.
    m_model->refresh();
    // Installed on the application to see events of the other windows too. As each event in the
    // program then passes through eventFilter(), hideEvent() takes it off again.
    qApp->installEventFilter(this);
    edtSearch->setFocus(Qt::OtherFocusReason);
    edtSearch->selectAll();
    QDialog::showEvent(event);
}

void TfrmServerVariables::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TfrmServerVariables::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the widget handles its event, so the settings still hold the old
    // value here. The timer puts the reading off until the change is made. Events in this window
    // are left out, as its own edits refresh the model themselves.
    if (mayChangeSettings(event->type())) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() != this)
            m_readSoon.start();
    }
    if (event->type() == QEvent::KeyPress && watched == edtSearch) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool toList = (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) ||
                            key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
                            key->key() == Qt::Key_Enter;
        // Tab, Down and Enter lead from the search to the first match and are then used up. With
        // no match, the key goes on to the field and does what it normally does.
        if (toList && m_filter->firstMatch().isValid()) {
            goToFirstMatch();
            return true;
        }
    }
    // Ctrl+Z in a text field is the field's own; where it has nothing to undo, it goes to
    // the settings' last step, as on the pages.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && edit->window() == this && !edit->isUndoAvailable() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
            // A line edit would claim Ctrl+Z by accepting this event. Ignoring it and returning
            // true keeps it from the field, so the key goes on as a shortcut and triggers the Undo
            // action of this window.
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
