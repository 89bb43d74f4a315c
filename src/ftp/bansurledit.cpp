#include "ftp/bansurledit.h"

#include "ftp/bansurl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

BansUrlEdit::BansUrlEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtBansUrlText"));
    m_show = new QToolButton(this);
    m_show->setObjectName(QStringLiteral("btnShowBansUrlPassword"));
    m_show->setText(tr("Show"));
    m_show->setToolTip(tr("Show the password of the URL to read or edit it"));
    m_show->setCheckable(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_show);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_text = text;
        emit textChanged(m_text);
    });
    // A password typed while hidden is masked once the typing is done.
    connect(m_edit, &QLineEdit::editingFinished, this, &BansUrlEdit::refresh);
    connect(m_show, &QToolButton::toggled, this, &BansUrlEdit::refresh);
    refresh();
}

void BansUrlEdit::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    refresh();
    emit textChanged(m_text);
}

bool BansUrlEdit::passwordShown() const {
    return m_show->isChecked();
}

void BansUrlEdit::setPasswordShown(bool shown) {
    m_show->setChecked(shown);
}

QString BansUrlEdit::displayText() const {
    return m_edit->text();
}

void BansUrlEdit::refresh() {
    const QString shown = passwordShown() ? m_text : bansurl::masked(m_text);
    if (m_edit->text() != shown)
        m_edit->setText(shown);
    const bool masked = shown != m_text;
    m_edit->setReadOnly(masked);
    m_show->setEnabled(masked || passwordShown());
}
