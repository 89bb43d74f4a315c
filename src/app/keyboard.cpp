#include "app/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace keyboard {
namespace {

struct Placed {
    int row;
    int column;
    QLayoutItem* item;
};

// The items of a layout in reading order.
QList<QLayoutItem*> readingOrder(QLayout& layout) {
    QList<Placed> placed;
    for (int i = 0; i < layout.count(); ++i) {
        Placed each{0, i, layout.itemAt(i)};
        if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &each.row, &each.column, &rowSpan, &columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(&layout)) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &each.row, &role);
            each.column = int(role);
        }
        placed.append(each);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QList<QLayoutItem*> items;
    for (const Placed& each : placed)
        items.append(each.item);
    return items;
}

void collect(QWidget& widget, QList<QWidget*>& out);

void collect(QLayout& layout, QList<QWidget*>& out) {
    for (QLayoutItem* item : readingOrder(layout)) {
        if (QWidget* widget = item->widget())
            collect(*widget, out);
        else if (QLayout* inner = item->layout())
            collect(*inner, out);
    }
}

void collect(QWidget& widget, QList<QWidget*>& out) {
    // A slider is a control like any other: the keys move it once Tab reaches it.
    if (auto* slider = qobject_cast<QAbstractSlider*>(&widget);
        slider && slider->focusPolicy() == Qt::NoFocus)
        slider->setFocusPolicy(Qt::StrongFocus);
    // A widget that hands its focus to a part of it takes the part's place: Tab reaches
    // the whole where the whole stands, also when only its part asks for the focus.
    const QWidget* parent = widget.parentWidget();
    const bool part = parent && parent->focusProxy() == &widget;
    if (QWidget* proxy = widget.focusProxy()) {
        if (widget.focusPolicy() == Qt::NoFocus)
            widget.setFocusPolicy(proxy->focusPolicy());
        out.append(&widget);
    } else if ((widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !part) {
        out.append(&widget);
    }
    if (auto* window = qobject_cast<QMainWindow*>(&widget)) {
        if (window->centralWidget())
            collect(*window->centralWidget(), out);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            collect(*tabs->widget(i), out);
    } else if (auto* area = qobject_cast<QScrollArea*>(&widget)) {
        if (area->widget())
            collect(*area->widget(), out);
    } else if (widget.layout()) {
        collect(*widget.layout(), out);
    }
    // Other widgets (spin boxes, combos, lists) look after the focus of their own parts.
}

QList<QWidget*> focusOrder(QWidget& root) {
    QList<QWidget*> order;
    collect(root, order);
    order.removeAll(&root);
    return order;
}

// A letter the caption could take, and where.
struct Candidate {
    QChar letter;
    qsizetype at;
};

QList<Candidate> candidates(const QString& caption) {
    QList<Candidate> initials;
    QList<Candidate> others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i).toLower();
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            continue;
        const bool initial = i == 0 || !caption.at(i - 1).isLetterOrNumber();
        bool seen = false;
        for (const Candidate& other : initials + others)
            seen = seen || other.letter == c;
        if (!seen)
            (initial ? initials : others).append({c, i});
    }
    return initials + others;
}

// Each caption gets a letter of its own where the letters allow: earlier captions choose
// first, later ones may move them to another of their letters.
QList<qsizetype> matchLetters(const QStringList& captions, const QString& taken) {
    QList<QList<Candidate>> options;
    for (const QString& caption : captions)
        options.append(candidates(caption));
    QHash<QChar, qsizetype> owner;
    QList<qsizetype> chosen(captions.size(), -1);
    const std::function<bool(qsizetype, QSet<QChar>&)> place = [&](qsizetype item,
                                                                   QSet<QChar>& tried) {
        // A free letter first; only then one that another caption can give up.
        for (const Candidate& option : options[item]) {
            if (!taken.contains(option.letter) && !owner.contains(option.letter)) {
                owner.insert(option.letter, item);
                chosen[item] = option.at;
                return true;
            }
        }
        for (const Candidate& option : options[item]) {
            if (taken.contains(option.letter) || tried.contains(option.letter))
                continue;
            tried.insert(option.letter);
            const auto holder = owner.constFind(option.letter);
            if (holder == owner.constEnd() || place(*holder, tried)) {
                owner.insert(option.letter, item);
                chosen[item] = option.at;
                return true;
            }
        }
        return false;
    };
    for (qsizetype item = 0; item < captions.size(); ++item) {
        QSet<QChar> tried;
        place(item, tried);
    }
    return chosen;
}

QString marked(const QString& caption, qsizetype at) {
    return at < 0 ? caption : caption.left(at) + QLatin1Char('&') + caption.mid(at);
}

QString captionOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    return static_cast<const QAbstractButton&>(widget).text();
}

void setCaption(QWidget& widget, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setText(caption);
    else
        static_cast<QAbstractButton&>(widget).setText(caption);
}

// A control whose caption can carry an Alt+letter: the letter presses a push button,
// switches a check box or radio button, and takes a label's field.
bool takesLetter(const QWidget& widget) {
    if (qobject_cast<const QToolButton*>(&widget))
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->buddy() && label->textFormat() != Qt::RichText;
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

// The captions of `scope` in the order they choose letters, as there are not letters
// enough for all on a full page: the field labels (a button beside a field is one Tab from
// it), the push buttons, then the check boxes and radio buttons; each in reading order,
// then any the layouts do not hold, such as the buttons a button box places itself.
QList<QWidget*> captionOrder(QWidget& scope) {
    QHash<const QWidget*, QLabel*> labelOf;
    for (QLabel* label : scope.findChildren<QLabel*>()) {
        if (label->window() == scope.window() && takesLetter(*label))
            labelOf.insert(label->buddy(), label);
    }
    QList<QWidget*> all;
    for (QWidget* widget : focusOrder(scope)) {
        if (QLabel* label = labelOf.value(widget))
            all.append(label);
        if (takesLetter(*widget))
            all.append(widget);
    }
    for (QWidget* widget : scope.findChildren<QWidget*>()) {
        if (!all.contains(widget) && widget->window() == scope.window() && takesLetter(*widget))
            all.append(widget);
    }
    std::stable_partition(all.begin(), all.end(),
                          [](const QWidget* w) { return qobject_cast<const QPushButton*>(w); });
    std::stable_partition(all.begin(), all.end(),
                          [](const QWidget* w) { return qobject_cast<const QLabel*>(w); });
    return all;
}

QString withLettersOf(const QString& taken, const QStringList& captions) {
    QString all = taken;
    for (const QString& caption : captions) {
        if (const QChar letter = mnemonicOf(caption); !letter.isNull())
            all.append(letter);
    }
    return all;
}

} // namespace

QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

QString withoutMnemonic(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown.append(caption.at(i));
    }
    return shown;
}

void orderTabsByLayout(QWidget& window) {
    const QList<QWidget*> order = focusOrder(window);
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget* widget : order) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            memo->setTabChangesFocus(true);
        else if (auto* text = qobject_cast<QTextEdit*>(widget))
            text->setTabChangesFocus(true);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            view->setTabKeyNavigation(false);
    }
}

QString assignMnemonics(QWidget& scope, const QString& taken) {
    const QList<QWidget*> all = captionOrder(scope);
    QList<QWidget*> open;
    QStringList existing;
    for (QWidget* widget : all) {
        if (mnemonicOf(captionOf(*widget)).isNull())
            open.append(widget);
        else
            existing.append(captionOf(*widget));
    }
    const QString used = withLettersOf(taken, existing);
    QStringList captions;
    for (const QWidget* widget : open)
        captions.append(captionOf(*widget));
    const QList<qsizetype> chosen = matchLetters(captions, used);
    QString result = used;
    for (qsizetype i = 0; i < open.size(); ++i) {
        setCaption(*open[i], marked(captions[i], chosen[i]));
        if (chosen[i] >= 0)
            result.append(captions[i].at(chosen[i]).toLower());
    }
    return result;
}

QString assignMenuMnemonics(QMenuBar& bar) {
    QString titles;
    for (QAction* top : bar.actions()) {
        titles.append(mnemonicOf(top->text()));
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        QList<QAction*> items;
        QStringList captions;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !mnemonicOf(action->text()).isNull())
                continue;
            items.append(action);
            captions.append(action->text());
        }
        const QList<qsizetype> chosen = matchLetters(captions, {});
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i]->setText(marked(captions[i], chosen[i]));
    }
    return titles;
}

void addPageKeys(QWidget& window, QTabWidget& pages) {
    const auto turn = [&pages](int by) {
        const int count = pages.count();
        if (count > 0)
            pages.setCurrentIndex((pages.currentIndex() + by + count) % count);
    };
    const QList<std::pair<QKeyCombination, int>> keys{
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& [key, by] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        // Copied by name: clang 14, which builds the tests, cannot capture a structured binding.
        QObject::connect(shortcut, &QShortcut::activated, &pages,
                         [turn, step = by] { turn(step); });
    }
}

} // namespace keyboard
