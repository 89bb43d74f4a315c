#include "editors/servervariableswindow.h"

#include "common/settingsevents.h"

#include "editors/servervariablesmodel.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>

using servervariables::Kind;
using servervariables::Variable;

namespace {

using Model = ServerVariablesModel;

// The editors step within the server's range but take any number typed: a value outside
// the range is kept and marked, never clamped.
double steppedWithin(double value, double step, std::optional<double> min,
                     std::optional<double> max) {
    double next = value + step;
    if (min)
        next = std::max(next, *min);
    if (max)
        next = std::min(next, *max);
    return next;
}

QAbstractSpinBox::StepEnabled stepsWithin(double value, std::optional<double> min,
                                          std::optional<double> max) {
    QAbstractSpinBox::StepEnabled steps;
    if (!max || value < *max)
        steps |= QAbstractSpinBox::StepUpEnabled;
    if (!min || value > *min)
        steps |= QAbstractSpinBox::StepDownEnabled;
    return steps;
}

QString unitSuffix(const Variable& variable) {
    return variable.unit.isEmpty() ? QString() : QLatin1Char(' ') + variable.unit;
}

class WholeNumberEdit : public QSpinBox {
  public:
    WholeNumberEdit(const Variable& variable, QWidget* parent)
        : QSpinBox(parent), m_min(variable.min), m_max(variable.max) {
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        setSuffix(unitSuffix(variable));
    }
    void stepBy(int steps) override {
        setValue(int(steppedWithin(value(), steps, m_min, m_max)));
        selectAll();
    }

  protected:
    StepEnabled stepEnabled() const override { return stepsWithin(value(), m_min, m_max); }

  private:
    std::optional<double> m_min;
    std::optional<double> m_max;
};

// As the config writes it: a point, no trailing zeros.
QString decimalText(double value) {
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

class DecimalEdit : public QDoubleSpinBox {
  public:
    DecimalEdit(const Variable& variable, QWidget* parent)
        : QDoubleSpinBox(parent), m_min(variable.min), m_max(variable.max) {
        // The config's point, whatever the system writes.
        setLocale(QLocale::c());
        setDecimals(10);
        constexpr double kLimit = std::numeric_limits<int>::max();
        setRange(-kLimit, kLimit);
        setSingleStep(m_min && m_max && *m_max - *m_min <= 1 ? 0.01 : 1);
        setSuffix(unitSuffix(variable));
    }
    void stepBy(int steps) override {
        setValue(steppedWithin(value(), steps * singleStep(), m_min, m_max));
        selectAll();
    }
    QString textFromValue(double value) const override { return decimalText(value); }

  protected:
    StepEnabled stepEnabled() const override { return stepsWithin(value(), m_min, m_max); }

  private:
    std::optional<double> m_min;
    std::optional<double> m_max;
};

const char* const kStartValue = "tervaneStartValue";
const char* const kEditedIndex = "tervaneEditedIndex";

const Variable* variableOf(const QModelIndex& index) {
    return servervariables::find(index.data(Model::NameRole).toString());
}

// What the editor holds, as a config line would say it.
QString editorValue(const QWidget* editor) {
    if (const auto* number = qobject_cast<const QSpinBox*>(editor))
        return QString::number(number->value());
    if (const auto* number = qobject_cast<const QDoubleSpinBox*>(editor))
        return decimalText(number->value());
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentData().toString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    return {};
}

// Paints the marks and makes each setting's editor of its kind when its value is edited;
// an editor sets the value at each change, so the pages show it at once.
class VariableDelegate : public QStyledItemDelegate {
  public:
    explicit VariableDelegate(QObject* parent) : QStyledItemDelegate(parent) {
        const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
        m_iconSize = QSize(side, side);
        QPixmap blank(m_iconSize);
        blank.fill(Qt::transparent);
        m_unchanged = QIcon(blank);
        // The dot in the text's colour of each state, so that it shows on a chosen row too.
        const auto dot = [&](QPalette::ColorRole colour) {
            QPixmap pixmap = blank;
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QApplication::palette().color(colour));
            painter.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
            return pixmap;
        };
        m_changed.addPixmap(dot(QPalette::Link), QIcon::Normal);
        m_changed.addPixmap(dot(QPalette::HighlightedText), QIcon::Selected);
        m_outside = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        // Every row is as high as an editor, so that one opens without cutting its text.
        m_rowHeight = std::max(QSpinBox().sizeHint().height(), QComboBox().sizeHint().height());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), m_rowHeight));
        return size;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const Variable* variable = variableOf(index);
        if (!variable)
            return nullptr;
        QWidget* editor = nullptr;
        const auto commit = [this](QWidget* changed) {
            emit const_cast<VariableDelegate*>(this)->commitData(changed);
        };
        switch (variable->kind) {
        case Kind::Switch:
            return nullptr;
        case Kind::Integer: {
            auto* number = new WholeNumberEdit(*variable, parent);
            connect(number, &QSpinBox::valueChanged, number, [commit, number] { commit(number); });
            editor = number;
            break;
        }
        case Kind::Decimal: {
            auto* number = new DecimalEdit(*variable, parent);
            connect(number, &QDoubleSpinBox::valueChanged, number,
                    [commit, number] { commit(number); });
            editor = number;
            break;
        }
        case Kind::Choice: {
            auto* box = new QComboBox(parent);
            for (const servervariables::Choice& choice : variable->choices)
                box->addItem(QStringLiteral("%1: %2").arg(choice.value).arg(choice.text),
                             QString::number(choice.value));
            connect(box, &QComboBox::currentIndexChanged, box, [commit, box] { commit(box); });
            editor = box;
            break;
        }
        case Kind::Text:
        case Kind::Password: {
            auto* edit = new QLineEdit(parent);
            if (variable->kind == Kind::Password)
                edit->setEchoMode(QLineEdit::Password);
            connect(edit, &QLineEdit::textChanged, edit, [commit, edit] { commit(edit); });
            editor = edit;
            break;
        }
        }
        editor->setProperty(kStartValue, index.data(Qt::EditRole));
        editor->setProperty(kEditedIndex, QVariant::fromValue(QPersistentModelIndex(index)));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const Variable* variable = variableOf(index);
        const QString value = index.data(Qt::EditRole).toString();
        // Setting what it shows already would move the cursor and drop the editor's undo.
        if (!variable || servervariables::sameValue(*variable, editorValue(editor), value))
            return;
        const QSignalBlocker block(editor);
        if (auto* number = qobject_cast<QSpinBox*>(editor)) {
            number->setValue(int(servervariables::wholeNumber(value)));
        } else if (auto* number = qobject_cast<QDoubleSpinBox*>(editor)) {
            number->setValue(value.toDouble());
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            int at = box->findData(value);
            // A value that is none of the choices is kept: it shows as it is.
            if (at < 0) {
                box->addItem(value, value);
                at = box->count() - 1;
            }
            box->setCurrentIndex(at);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(value);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, editorValue(editor));
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.parent().isValid()) {
            option->font.setBold(true);
            return;
        }
        switch (index.column()) {
        case Model::NameColumn: {
            const bool differs = index.data(Model::DiffersRole).toBool();
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = differs ? m_changed : m_unchanged;
            option->decorationSize = m_iconSize;
            option->font.setBold(differs);
            break;
        }
        case Model::ValueColumn: {
            const QString outside = index.data(Model::OutsideRangeRole).toString();
            if (outside.isEmpty())
                break;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = m_outside;
            option->decorationSize = m_iconSize;
            option->text = TfrmServerVariables::tr("%1 (outside %2)").arg(option->text, outside);
            break;
        }
        case Model::DefaultColumn:
            option->palette.setColor(QPalette::Text,
                                     option->palette.color(QPalette::PlaceholderText));
            break;
        default:
            break;
        }
    }

    // Escape takes the value back to what it was when the editing began, as the editor
    // set each change already.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            const auto index = object->property(kEditedIndex).value<QPersistentModelIndex>();
            if (index.isValid())
                const_cast<QAbstractItemModel*>(index.model())
                    ->setData(index, object->property(kStartValue));
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    QSize m_iconSize;
    int m_rowHeight = 0;
    QIcon m_changed;
    QIcon m_unchanged;
    QIcon m_outside;
};

} // namespace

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
    tvVariables->setItemDelegate(new VariableDelegate(tvVariables));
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
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(tvVariables->font());
    int nameWidth = 0;
    int defaultWidth = 0;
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
    header->setSectionResizeMode(Model::ValueColumn, QHeaderView::Stretch);
    header->resizeSection(Model::NameColumn,
                          tvVariables->indentation() + icon + nameWidth + margins);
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
    details->setWidgetResizable(true);
    details->setFocusPolicy(Qt::NoFocus);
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
    connect(m_model, &ServerVariablesModel::valueSet, this, [this](const QString& name) {
        lblSaid->clear();
        emit edited(name);
    });
    connect(m_model, &ServerVariablesModel::refused, this, &TfrmServerVariables::say);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &TfrmServerVariables::showGroups);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &TfrmServerVariables::showCurrent);
    // The value is what a row is for: the current cell stays in its column.
    connect(tvVariables->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.parent().isValid() && current.column() != Model::ValueColumn) {
                    tvVariables->selectionModel()->setCurrentIndex(
                        current.siblingAtColumn(Model::ValueColumn), QItemSelectionModel::NoUpdate);
                    return;
                }
                showCurrent();
            });
    connect(tvVariables, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        if (!m_showingGroups && edtSearch->text().trimmed().isEmpty())
            m_collapsed.insert(group.data().toString());
    });
    connect(tvVariables, &QTreeView::expanded, this, [this](const QModelIndex& group) {
        if (!m_showingGroups && edtSearch->text().trimmed().isEmpty())
            m_collapsed.remove(group.data().toString());
    });

    m_readSoon.setSingleShot(true);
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

    applySearch({});
    resize(header->sectionSize(Model::NameColumn) + header->sectionSize(Model::DefaultColumn) +
               metrics.averageCharWidth() * 52,
           metrics.lineSpacing() * 48);
}

void TfrmServerVariables::showSettings(const ServerDialect& dialect) {
    m_model->setDialect(dialect);
    m_model->refresh();
    applySearch(edtSearch->text());
}

void TfrmServerVariables::say(const QString& text) {
    lblSaid->setText(text);
}

void TfrmServerVariables::applySearch(const QString& text) {
    m_filter->setSearch(text);
    showGroups();
    const int shown = m_filter->shownCount();
    const int all = m_model->settingCount();
    lblCount->setText(shown == all ? tr("%1 settings").arg(all)
                                   : tr("%1 of %2 settings").arg(shown).arg(all));
    if (!currentSetting().isValid()) {
        const QModelIndex first = m_filter->firstMatch();
        tvVariables->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    }
    showCurrent();
}

void TfrmServerVariables::showGroups() {
    m_showingGroups = true;
    const bool searching = !edtSearch->text().trimmed().isEmpty();
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex group = m_filter->index(row, Model::NameColumn);
        tvVariables->setFirstColumnSpanned(row, {}, true);
        tvVariables->setExpanded(group,
                                 searching || !m_collapsed.contains(group.data().toString()));
    }
    m_showingGroups = false;
}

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
    btnReset->setEnabled(current.isValid() && current.data(Model::DiffersRole).toBool());
}

void TfrmServerVariables::btnResetClick() {
    const QModelIndex current = currentSetting();
    if (!current.isValid())
        return;
    const QString name = current.data(Model::NameRole).toString();
    const QString was = current.data(Qt::DisplayRole).toString();
    const ServerSettings before = m_settings;
    if (!m_model->resetToDefault(m_filter->mapToSource(current)))
        return;
    const QString said = tr("%1 is back at the server's default: Ctrl+Z brings %2 back.")
                             .arg(name, was.isEmpty() ? tr("the empty value") : was);
    say(said);
    emit reset(before, said);
}

void TfrmServerVariables::showEvent(QShowEvent* event) {
    m_model->refresh();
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
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
