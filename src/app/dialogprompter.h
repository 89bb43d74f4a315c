#pragma once

#include "platform/prompter.h"

class QWidget;

// The Prompter of a real session: Qt's message boxes and dialogs. No dialog moves the
// process's current directory, so bare file names keep resolving against the start-up
// directory.
class DialogPrompter : public Prompter {
  public:
    explicit DialogPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(Kind kind, const QString& text, const QString& title = {}) override;
    Button ask(Kind kind, const QString& text, int buttons, const QString& title = {}) override;
    int choose(Kind kind, const QString& text, const QStringList& buttons, int defaultButton,
               const QString& title = {}) override;
    void beep(Sound sound) override;
    std::optional<QString> openFile(const FileDialog& dialog) override;
    QStringList openFiles(const FileDialog& dialog) override;
    std::optional<QString> saveFile(const FileDialog& dialog) override;
    std::optional<QString> folder(const QString& title, const QString& directory) override;
    std::optional<unsigned> color(unsigned initial, const QList<unsigned>& custom) override;

    // "Text (*.x)|*.x|All (*.*)|*.*" as Qt's ";;"-separated name filters.
    static QString qtFilter(const QString& filter);

  private:
    QWidget* m_parent;
};
