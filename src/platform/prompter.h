#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every message box, sound and file, folder or colour dialog goes through this seam, so
// that the rules can ask the user and tests can script the answers.
class Prompter {
  public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Button { Ok = 1, Yes = 2, No = 4, Cancel = 8 };
    enum class Sound { Default, Information, Warning, Error };

    // Dialog texts in the platform-neutral form: filter "Text (*.x)|*.x|All (*.*)|*.*".
    struct FileDialog {
        QString title;
        QString filter;
        QString defaultSuffix;
        QString directory;
        QString fileName;
    };

    virtual ~Prompter() = default;

    virtual void message(Kind kind, const QString& text, const QString& title = {}) = 0;
    // `buttons` is an OR of Button values; returns the one pressed (Cancel when closed).
    virtual Button ask(Kind kind, const QString& text, int buttons, const QString& title = {}) = 0;
    // A question with buttons of its own texts, `defaultButton` an index into them. Returns
    // the index of the one pressed, -1 when the box was closed (Escape, close box).
    virtual int choose(Kind kind, const QString& text, const QStringList& buttons,
                       int defaultButton, const QString& title = {}) = 0;
    virtual void beep(Sound sound) = 0;

    virtual std::optional<QString> openFile(const FileDialog& dialog) = 0;
    virtual QStringList openFiles(const FileDialog& dialog) = 0;
    virtual std::optional<QString> saveFile(const FileDialog& dialog) = 0;
    virtual std::optional<QString> folder(const QString& title, const QString& directory) = 0;
    // Colours as 0xRRGGBB; `custom` is offered as the dialog's custom colours.
    virtual std::optional<unsigned> color(unsigned initial, const QList<unsigned>& custom) = 0;
};

constexpr int operator|(Prompter::Button a, Prompter::Button b) {
    return static_cast<int>(a) | static_cast<int>(b);
}
constexpr int operator|(int a, Prompter::Button b) {
    return a | static_cast<int>(b);
}
