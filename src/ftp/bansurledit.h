#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An edit for the ban URL that shows the password of an FTP URL as "*". Its text is
// always the whole URL; the Show toggle reveals the password so it can be read and edited.
// While the password is hidden the field is read-only, so a masked text is never taken
// for the real one.
class BansUrlEdit : public QWidget {
    Q_OBJECT
  public:
    explicit BansUrlEdit(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool passwordShown() const;
    void setPasswordShown(bool shown);
    QString displayText() const;

  signals:
    // The whole URL, after every change by the user or by code.
    void textChanged(const QString& text);

  private:
    void refresh();

    QString m_text;
    QLineEdit* m_edit;
    QToolButton* m_show;
};
