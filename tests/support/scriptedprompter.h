#pragma once

#include "platform/prompter.h"

#include <QQueue>
#include <QStringList>

#include <variant>

// A Prompter whose answers a test queues beforehand. Every message, question and beep is
// recorded; a dialog or question with no answer queued fails the test.
class ScriptedPrompter : public Prompter {
  public:
    struct Shown {
        Kind kind;
        QString text;
        QString title;
    };
    // A choose() answer: the index of the button pressed, -1 for a closed box.
    struct Choice {
        int index = -1;
    };
    using Answer =
        std::variant<Button, Choice, std::optional<QString>, QStringList, std::optional<unsigned>>;

    void queueButton(Button button) { m_answers.enqueue(button); }
    void queueChoice(int index) { m_answers.enqueue(Choice{index}); }
    void queueFile(std::optional<QString> file) { m_answers.enqueue(std::move(file)); }
    void queueFiles(QStringList files) { m_answers.enqueue(std::move(files)); }
    void queueColor(std::optional<unsigned> color) { m_answers.enqueue(color); }
    bool allAnswersUsed() const { return m_answers.isEmpty(); }

    QList<Shown> messages; // message(), ask() and choose(), in order
    // The buttons each choose() offered, its default marked with a leading "*".
    QList<QStringList> choiceButtons;
    QList<Sound> beeps;
    QList<FileDialog> fileDialogs; // open and save dialogs, in order
    QStringList folderTitles;
    QList<QList<unsigned>> colorCustoms;
    QList<unsigned> colorInitials;

    void message(Kind kind, const QString& text, const QString& title = {}) override;
    Button ask(Kind kind, const QString& text, int buttons, const QString& title = {}) override;
    int choose(Kind kind, const QString& text, const QStringList& buttons, int defaultButton,
               const QString& title = {}) override;
    void beep(Sound sound) override { beeps.append(sound); }
    std::optional<QString> openFile(const FileDialog& dialog) override;
    QStringList openFiles(const FileDialog& dialog) override;
    std::optional<QString> saveFile(const FileDialog& dialog) override;
    std::optional<QString> folder(const QString& title, const QString& directory) override;
    std::optional<unsigned> color(unsigned initial, const QList<unsigned>& custom) override;

  private:
    template <typename T> T next(const char* what);
    QQueue<Answer> m_answers;
};
