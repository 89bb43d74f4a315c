/*
 * Makes named controls and sets them out in a grid of three columns. Rows keeps the next free row:
 * its add methods fill that row and then advance by one, while widgets placed through grid() leave
 * the counter where it was. Controls are created without a parent and get one when their layout
 * belongs to a group.
 */
#include "app/pages/pagecontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagecontrols {

// The grid installs itself as the group's layout, so a group takes one Rows only; it outlives this
// object, as the group owns it. Column 1 gets the spare width.
Rows::Rows(QGroupBox* group) : m_grid(new QGridLayout(group)) {
    m_grid->setColumnStretch(1, 1);
}

void Rows::add(const QString& caption, QWidget* field, QWidget* extra) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    m_grid->addWidget(label, m_row, 0);
    // With no extra widget the field also takes the third column, so right edges line up.
    m_grid->addWidget(field, m_row, 1, 1, extra ? 1 : 2);
    if (extra)
        m_grid->addWidget(extra, m_row, 2);
    ++m_row;
}

void Rows::add(QCheckBox* governing, QWidget* field) {
    m_grid->addWidget(governing, m_row, 0);
    m_grid->addWidget(field, m_row, 1, 1, 2);
    ++m_row;
}

void Rows::add(const QString& caption, QLayout* fields) {
    m_grid->addWidget(new QLabel(caption), m_row, 0);
    m_grid->addLayout(fields, m_row, 1, 1, 2);
    ++m_row;
}

void Rows::addWide(QWidget* widget) {
    m_grid->addWidget(widget, m_row, 0, 1, 3);
    ++m_row;
}

void Rows::addWide(QLayout* layout) {
    m_grid->addLayout(layout, m_row, 0, 1, 3);
    ++m_row;
}

void Rows::addTrailing(QWidget* field, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    m_grid->addWidget(field, m_row, 0);
    m_grid->addWidget(label, m_row, 1, 1, 2);
    ++m_row;
}

QPushButton* button(const char* name, const QString& caption) {
    auto* pushButton = new QPushButton(caption);
    pushButton->setObjectName(QLatin1String(name));
    // Keeps Enter in a dialog from pressing this button.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QToolButton* speedButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    // Fills its cell, so that a column of buttons lines up with the widest of them.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

QScrollBar* slider(const char* name, int max) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(QLatin1String(name));
    // Both ends count: a max of 100 gives 101 positions.
    bar->setRange(0, max);
    bar->setPageStep(1);
    return bar;
}

QLabel* displayText(const char* name, const QString& widest) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // Reserving the widest text keeps the row from shifting as the value changes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* slot(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// From 2 to 4 gives `first`, "2", "3", "4"; when `from` is above `to`, only `first` remains.
QStringList numbered(const QString& first, int from, int to) {
    QStringList items{first};
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

void offerItems(QComboBox* box, int count) {
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    auto* list = qobject_cast<QListView*>(box->view());
    // Every row is set either way, so a later call with a larger count brings items back. Hiding
    // affects only the popup list; disabling also stops the choice by keyboard. The current item
    // is not changed, even when it is no longer offered.
    for (int row = 0; row < box->count(); ++row) {
        const bool offered = row < count;
        if (model)
            model->item(row)->setEnabled(offered);
        if (list)
            list->setRowHidden(row, !offered);
    }
}

} // namespace pagecontrols
