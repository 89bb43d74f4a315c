#include "editors/variabledelegate.h"

#include "editors/servervariablesmodel.h"
#include "editors/servervariableswindow.h"
#include "settings/servervariables.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>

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

QStyledItemDelegate* variabledelegate::make(QObject* parent) {
    return new VariableDelegate(parent);
}
