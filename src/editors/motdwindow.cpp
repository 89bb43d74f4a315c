/*
 * Edits one list of strings in the caller's settings in place: a change in the editor is written
 * back at once, so Save has nothing left to copy. Showing the window takes a copy of the message,
 * and Cancel writes that copy back. Clear hands out a copy of the whole settings from before it,
 * for an undo by whoever listens. A flag set by Clear and dropped by the next edit decides whether
 * Save reports the message.
 */
#include "editors/motdwindow.h"

#include "settings/serversettings.h"
#include "widgets/memotext.h"

#include <QCloseEvent>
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
    btnCancel = new QPushButton(tr("Cancel"), pOkCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnClear, &QPushButton::clicked, this, &TfrmMOTD::btnClearClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmMOTD::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMOTD::reject);

    auto* bar = new QHBoxLayout(pOkCancel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(btnClear);
    bar->addStretch();
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mMOTD, 1);
    layout->addWidget(pOkCancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showSettings();
}

void TfrmMOTD::showSettings() {
    const QString text = m_settings.mMOTD.join(QLatin1Char('\n'));
    // Equal text is left alone, as setPlainText would throw away the cursor position and the undo
    // history.
    if (memoText(*mMOTD) == text)
        return;
    // Without the blocker, setPlainText would run mMOTDChange, which writes the settings back and
    // drops m_justCleared.
    const QSignalBlocker blocker(mMOTD);
    mMOTD->setPlainText(text);
}

void TfrmMOTD::mMOTDChange() {
    m_justCleared = false;
    const QString text = memoText(*mMOTD);
    // Splitting an empty string gives a list of one empty line, so empty text is stored as an
    // empty list instead.
    m_settings.mMOTD = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmMOTD::showEvent(QShowEvent* event) {
    m_opened = m_settings.mMOTD;
    m_justCleared = false;
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmMOTD::FormActivate() {
    mMOTD->setFocus();
}

void TfrmMOTD::btnClearClick() {
    const ServerSettings before = m_settings;
    mMOTD->clear();
    // Set after clear(), because clear() runs mMOTDChange, which sets the flag to false.
    m_justCleared = true;
    emit cleared(before);
}

void TfrmMOTD::accept() {
    // Clear already said the message is empty, with how to bring it back: that stands.
    if (m_justCleared) {
        QDialog::accept();
        return;
    }
    const qsizetype lines = m_settings.mMOTD.size();
    emit saved(tr("Message of the day: %1, written by the next Save Settings.")
                   .arg(lines == 1 ? tr("1 line") : tr("%1 lines").arg(lines)));
    QDialog::accept();
}

void TfrmMOTD::reject() {
    m_settings.mMOTD = m_opened;
    showSettings();
    QDialog::reject();
}

void TfrmMOTD::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would call reject() and so lose the typed text; it is not called here.
    accept();
    event->accept();
}
