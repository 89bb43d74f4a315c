/*
 * A dialog that lists queued server starts and cancels the selected one. Each refresh reads the
 * queue from the launcher into m_starts and fills the list in the same order, so a row number
 * doubles as an index into m_starts. When the queue is empty or cannot be read, the list holds one
 * disabled row of text instead and m_starts is empty. A cancel goes to the launcher by job number,
 * then the queue is read again before the signals go out.
 */
#include "server/queuedstartswindow.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/systemlauncher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmQueuedStarts::TfrmQueuedStarts(SystemLauncher& launcher, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_launcher(launcher), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmQueuedStarts"));
    setWindowTitle(tr("Queued Starts"));

    auto* label = new QLabel(tr("Server starts queued with the scheduler (at), soonest first:"));
    lbQueued = new QListWidget;
    lbQueued->setObjectName(QStringLiteral("lbQueued"));
    lbQueued->setMinimumWidth(420);
    label->setBuddy(lbQueued);
    btnCancelStart = new QPushButton(tr("&Cancel Start"));
    btnCancelStart->setObjectName(QStringLiteral("btnCancelStart"));
    btnRefresh = new QPushButton(tr("&Refresh"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnClose = new QPushButton(tr("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Buttons in a QDialog are auto-default, so Enter would press whichever of these has the
    // focus; with that off, Enter goes to Close.
    for (QPushButton* button : {btnCancelStart, btnRefresh})
        button->setAutoDefault(false);
    btnClose->setDefault(true);
    connect(btnCancelStart, &QPushButton::clicked, this, &TfrmQueuedStarts::btnCancelStartClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmQueuedStarts::refresh);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbQueued, &QListWidget::currentRowChanged, this,
            [this](int row) { btnCancelStart->setEnabled(row >= 0); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCancelStart);
    buttons->addWidget(btnRefresh);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lbQueued, 1);
    layout->addLayout(buttons);
}

void TfrmQueuedStarts::showEvent(QShowEvent* event) {
    refresh();
    QDialog::showEvent(event);
}

void TfrmQueuedStarts::refresh() {
    lbQueued->clear();
    try {
        m_starts = m_launcher.queuedStarts();
    } catch (const TervaneError& error) {
        // Dropping the old starts keeps the error row from being taken for a job by
        // btnCancelStartClick.
        m_starts.clear();
        lbQueued->addItem(error.message());
        lbQueued->setEnabled(false);
        btnCancelStart->setEnabled(false);
        return;
    }
    lbQueued->setEnabled(!m_starts.isEmpty());
    if (m_starts.isEmpty())
        lbQueued->addItem(tr("No start is queued."));
    for (const atqueue::QueuedStart& start : m_starts)
        lbQueued->addItem(atqueue::describe(start, locale()));
    lbQueued->setCurrentRow(m_starts.isEmpty() ? -1 : 0);
    // Set outright as well, since currentRowChanged is emitted only when the row really changes.
    btnCancelStart->setEnabled(!m_starts.isEmpty());
}

void TfrmQueuedStarts::btnCancelStartClick() {
    const int row = lbQueued->currentRow();
    // This also turns away a row of text: m_starts is empty then, so even row 0 is out of range.
    if (row < 0 || row >= m_starts.size())
        return;
    // A copy, because refresh() replaces m_starts before the number is emitted.
    const QString number = m_starts.at(row).number;
    // A job that ran since the listing is refused with why: only a cancel is said to be one.
    bool done = true;
    try {
        m_launcher.cancelQueued(number);
    } catch (const TervaneError& error) {
        done = false;
        m_prompter.message(Prompter::Kind::Error, error.message());
    }
    refresh();
    if (done)
        emit cancelled(number);
    emit queueChanged();
}
