/*
 * Shows the command preview in a window that stays open beside others and follows the settings by
 * watching the application's events. While the window is shown, an event filter on the whole
 * application hands each event that may change settings to scheduleRefresh, whose timer leads to
 * one refresh. refresh calls the builder, keeps its preview for copying and renders it as text.
 * The filter and the timer are active only between showEvent and hideEvent.
 */
#include "server/commandwindow.h"

#include "common/settingsevents.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCommand::TfrmCommand(Builder build, QWidget* parent)
    : QDialog(parent), m_build(std::move(build)) {
    setObjectName(QStringLiteral("frmCommand"));
    setWindowTitle(tr("Tervane - Command"));
    setModal(false);

    mCommand = new QPlainTextEdit(this);
    mCommand->setObjectName(QStringLiteral("mCommand"));
    mCommand->setReadOnly(true);
    mCommand->setLineWrapMode(QPlainTextEdit::NoWrap);
    mCommand->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mCommand->setMinimumSize(560, 320);

    btnCopy = new QPushButton(tr("Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnCopy, &QPushButton::clicked, this, &TfrmCommand::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mCommand, 1);
    layout->addLayout(buttons);

    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(50);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TfrmCommand::refresh);
}

QString TfrmCommand::text() const {
    return mCommand->toPlainText();
}

// A running timer is left alone instead of being restarted, so a steady stream of events can't put
// the refresh off for ever: events at 0, 10 and 40 ms give one rebuild at about 50 ms.
void TfrmCommand::scheduleRefresh() {
    if (isVisible() && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void TfrmCommand::refresh() {
    // A refresh called directly makes one still waiting needless.
    m_refreshTimer.stop();
    m_preview = m_build();
    const QString shown = previewText(m_preview);
    // Setting an equal text would throw away the user's selection and scroll position.
    if (shown != mCommand->toPlainText())
        mCommand->setPlainText(shown);
}

void TfrmCommand::btnCopyClick() {
    // Rebuilt first, because a change made within the last 50 ms may still be waiting for the
    // timer.
    refresh();
    QApplication::clipboard()->setText(copyCommand(m_preview));
}

void TfrmCommand::showEvent(QShowEvent* event) {
    // scheduleRefresh ignores calls while the window is hidden, so the text may be out of date by
    // now.
    refresh();
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TfrmCommand::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    m_refreshTimer.stop();
    QDialog::hideEvent(event);
}

bool TfrmCommand::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees an event before its receiver does, so the setting hasn't changed yet. That
    // is why the refresh is scheduled and not done here.
    if (mayChangeSettings(event->type()))
        scheduleRefresh();
    return QDialog::eventFilter(watched, event);
}
