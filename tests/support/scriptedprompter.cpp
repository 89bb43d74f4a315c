/*
 * Answers the program's questions from one queue that the test filled beforehand, and records the
 * texts, titles and dialogs it was shown. All kinds of answer share that queue, so a test must
 * queue them in the order the code under test will ask. An answer that is missing or of the wrong
 * kind fails the test without stopping it, and the caller gets a harmless default.
 */
#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

// Takes the next answer as a T. A wrong kind is still taken off the queue, so the answers after it
// move up by one. The default T{} reads as a dismissed dialog: nullopt, an empty list, or index -1
// for a Choice.
template <typename T> T ScriptedPrompter::next(const char* what) {
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "no scripted answer for " << what;
        return T{};
    }
    const Answer answer = m_answers.dequeue();
    if (!std::holds_alternative<T>(answer)) {
        ADD_FAILURE() << "the next scripted answer does not fit " << what;
        return T{};
    }
    return std::get<T>(answer);
}

void ScriptedPrompter::message(Kind kind, const QString& text, const QString& title) {
    messages.append({kind, text, title});
}

Prompter::Button ScriptedPrompter::ask(Kind kind, const QString& text, int, const QString& title) {
    messages.append({kind, text, title});
    // Looks at the head before taking it, unlike next(): an answer of another kind stays queued,
    // and the fallback is Cancel.
    if (m_answers.isEmpty() || !std::holds_alternative<Button>(m_answers.head())) {
        ADD_FAILURE() << "no scripted button for: " << text.toStdString();
        return Button::Cancel;
    }
    return std::get<Button>(m_answers.dequeue());
}

int ScriptedPrompter::choose(Kind kind, const QString& text, const QStringList& buttons,
                             int defaultButton, const QString& title) {
    messages.append({kind, text, title});
    QStringList offered = buttons;
    // Marks the default in a copy: {"Yes", "No"} with default 1 is recorded as {"Yes", "*No"}. An
    // index out of range, such as -1, marks nothing.
    if (defaultButton >= 0 && defaultButton < offered.size())
        offered[defaultButton].prepend(QLatin1Char('*'));
    choiceButtons.append(offered);
    return next<Choice>("a choice").index;
}

std::optional<QString> ScriptedPrompter::openFile(const FileDialog& dialog) {
    fileDialogs.append(dialog);
    return next<std::optional<QString>>("an open dialog");
}

QStringList ScriptedPrompter::openFiles(const FileDialog& dialog) {
    fileDialogs.append(dialog);
    return next<QStringList>("a multiple open dialog");
}

std::optional<QString> ScriptedPrompter::saveFile(const FileDialog& dialog) {
    fileDialogs.append(dialog);
    return next<std::optional<QString>>("a save dialog");
}

std::optional<QString> ScriptedPrompter::folder(const QString& title, const QString&) {
    folderTitles.append(title);
    return next<std::optional<QString>>("a folder dialog");
}

std::optional<unsigned> ScriptedPrompter::color(unsigned initial, const QList<unsigned>& custom) {
    colorInitials.append(initial);
    colorCustoms.append(custom);
    return next<std::optional<unsigned>>("a colour dialog");
}
