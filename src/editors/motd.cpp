/*
 * Edits the message of the day as plain text and keeps it in m_settings.mMOTD as one string per
 * line. Every edit is written through at once by mMOTDChange(), so the Save button only closes the
 * dialog, and closing it another way discards nothing. showSettings() goes the opposite way, from
 * settings to memo.
 */
#include "editors/motd.h"

#include "editors/memotext.h"
#include "settings/serversettings.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfrmMOTD::TfrmMOTD(ServerSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmMOTD"));
    setWindowTitle(tr("MOTD Editor"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    mMOTD = new QPlainTextEdit(this);
    mMOTD->setObjectName(QStringLiteral("mMOTD"));
    mMOTD->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mMOTD->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMOTD->setMinimumSize(400, 240);
    connect(mMOTD, &QPlainTextEdit::textChanged, this, &TfrmMOTD::mMOTDChange);

    pOkCancel = new QWidget(this);
    pOkCancel->setObjectName(QStringLiteral("pOkCancel"));
    btnClear = new QPushButton(tr("Clear"), pOkCancel);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setAutoDefault(false);
    btnOk = new QPushButton(tr("Save"), pOkCancel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnClear, &QPushButton::clicked, this, &TfrmMOTD::btnClearClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* bar = new QHBoxLayout(pOkCancel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(btnClear);
    bar->addStretch();
    bar->addWidget(btnOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mMOTD, 1);
    layout->addWidget(pOkCancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showSettings();
}

void TfrmMOTD::showSettings() {
    const QString text = m_settings.mMOTD.join(QLatin1Char('\n'));
    // Setting the same text again would reset the cursor and the undo history, so an unchanged
    // memo is left alone.
    if (memoText(*mMOTD) == text)
        return;
    // Without the blocker, setPlainText() would trigger mMOTDChange() and write the settings back
    // while they are being shown.
    const QSignalBlocker blocker(mMOTD);
    mMOTD->setPlainText(text);
}

void TfrmMOTD::mMOTDChange() {
    const QString text = memoText(*mMOTD);
    // Splitting an empty text would give a list of one empty string, so an empty memo is stored as
    // no lines at all.
    m_settings.mMOTD = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmMOTD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmMOTD::FormActivate() {
    mMOTD->setFocus();
}

void TfrmMOTD::btnClearClick() {
    // Emits textChanged, so mMOTDChange() empties the setting too.
    mMOTD->clear();
}
