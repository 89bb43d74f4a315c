/*
 * Puts the questions of the Prompter interface to the user in blocking Qt dialogs over m_parent
 * and turns the outcome back into the interface's own values. The message boxes share icon() and
 * defaultTitle(), and those that need an answer also watch for a dismissal. The file pickers run
 * through runDialog(), which gets its dialog from makeDialog() and its name filters from
 * qtFilter(). Giving up a question has its own result: Cancel, -1, no value or an empty list.
 */
#include "app/dialogprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon icon(Prompter::Kind kind) {
    switch (kind) {
    case Prompter::Kind::Information:
        return QMessageBox::Information;
    case Prompter::Kind::Warning:
        return QMessageBox::Warning;
    case Prompter::Kind::Error:
        return QMessageBox::Critical;
    case Prompter::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString defaultTitle(Prompter::Kind kind) {
    switch (kind) {
    case Prompter::Kind::Information:
        return QObject::tr("Information");
    case Prompter::Kind::Warning:
        return QObject::tr("Warning");
    case Prompter::Kind::Error:
        return QObject::tr("Error");
    case Prompter::Kind::Confirmation:
        return QObject::tr("Confirm");
    }
    return {};
}

// Escape and the close box dismiss a question without an answer. QMessageBox would take
// them as a press of its "No" button where there is no "Cancel", so they are caught first.
class Dismissal : public QObject {
  public:
    // Keeps a reference to the box, so it must be made after the box and before exec(). Its
    // destruction takes the filter off again.
    explicit Dismissal(QMessageBox& box) : m_box(box) { box.installEventFilter(this); }
    bool dismissed() const { return m_dismissed; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_box)
            return false;
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        if (!escape && event->type() != QEvent::Close)
            return false;
        m_dismissed = true;
        // done() ends the box's exec(). Returning true then keeps the event from QMessageBox,
        // which would otherwise choose a button for it.
        m_box.done(QDialog::Rejected);
        return true;
    }

  private:
    QMessageBox& m_box;
    bool m_dismissed = false;
};

// Sets the dialog up without showing it. The caller owns the result and must delete it.
QFileDialog* makeDialog(QWidget* parent, const Prompter::FileDialog& form,
                        QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
    auto* dialog =
        new QFileDialog(parent, form.title, form.directory, DialogPrompter::qtFilter(form.filter));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    dialog->setDefaultSuffix(form.defaultSuffix);
    // Choosing an existing name only names the file; nothing is written until a save.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!form.fileName.isEmpty())
        dialog->selectFile(form.fileName);
    return dialog;
}

// Blocks until the dialog is closed and returns the chosen paths. An empty list means that the
// user cancelled.
QStringList runDialog(QWidget* parent, const Prompter::FileDialog& form,
                      QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
    QFileDialog* dialog = makeDialog(parent, form, mode, fileMode);
    QStringList files;
    if (dialog->exec() == QDialog::Accepted)
        files = dialog->selectedFiles();
    // A parent would keep the dialog for its own lifetime, so without this each question would
    // leave one behind.
    delete dialog;
    return files;
}

} // namespace

// Reads the filter as pairs of a name and its patterns. "Text|*.txt;*.cfg|All (*.*)|*.*" becomes
// "Text (*.txt *.cfg);;All (*)". An empty filter gives an empty string, and a last name without
// patterns is dropped.
QString DialogPrompter::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The Windows "*.*" means every file, also those without a dot.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        // Qt takes the patterns from the parentheses in the name. A name without them gets the
        // patterns appended; one that has them keeps its own, except that a match for every file
        // is rewritten as "(*)".
        QString name = parts[i];
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(patterns);
        else if (patterns == QLatin1String("*"))
            name = name.left(name.indexOf(QLatin1Char('('))) + QStringLiteral("(*)");
        filters << name;
    }
    return filters.join(QStringLiteral(";;"));
}

void DialogPrompter::message(Kind kind, const QString& text, const QString& title) {
    QMessageBox box(icon(kind), title.isEmpty() ? defaultTitle(kind) : title, text, QMessageBox::Ok,
                    m_parent);
    box.exec();
}

// `buttons` is a mask of Button values. Cancel can come back even when the mask does not hold it,
// since a dismissed box reports it too, so callers must be ready for it.
Prompter::Button DialogPrompter::ask(Kind kind, const QString& text, int buttons,
                                     const QString& title) {
    QMessageBox box(icon(kind), title.isEmpty() ? defaultTitle(kind) : title, text,
                    QMessageBox::NoButton, m_parent);
    // Serves both directions: from the mask to the buttons to add, and from the pressed button
    // back to the answer.
    const std::pair<Button, QMessageBox::StandardButton> map[] = {
        {Button::Ok, QMessageBox::Ok},
        {Button::Yes, QMessageBox::Yes},
        {Button::No, QMessageBox::No},
        {Button::Cancel, QMessageBox::Cancel}};
    for (const auto& [button, standard] : map) {
        if (buttons & static_cast<int>(button))
            box.addButton(standard);
    }
    const Dismissal dismissal(box);
    box.exec();
    if (dismissal.dismissed())
        return Button::Cancel;
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const auto& [button, standard] : map) {
        if (pressed == standard)
            return button;
    }
    // A press that matches none of the four counts as Cancel.
    return Button::Cancel;
}

// Returns the position of the pressed button in `buttons`, or -1 if the box was dismissed.
int DialogPrompter::choose(Kind kind, const QString& text, const QStringList& buttons,
                           int defaultButton, const QString& title) {
    QMessageBox box(icon(kind), title.isEmpty() ? defaultTitle(kind) : title, text,
                    QMessageBox::NoButton, m_parent);
    // Filled in the order of the captions, so that a position here is also the position in
    // `buttons`. With several buttons of the action role QMessageBox finds none to stand for
    // Escape and would ignore the key; the Dismissal ends the box instead.
    QList<QPushButton*> added;
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // An index outside the list, such as -1, leaves the choice of the default button to Qt.
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    const Dismissal dismissal(box);
    box.exec();
    if (dismissal.dismissed())
        return -1;
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

// The kind of sound makes no difference here: each gives the same system beep.
void DialogPrompter::beep(Sound) {
    QApplication::beep();
}

// AnyFile also accepts a name that does not exist yet, so the caller cannot take the returned file
// to be there.
std::optional<QString> DialogPrompter::openFile(const FileDialog& dialog) {
    const QStringList files =
        runDialog(m_parent, dialog, QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    if (files.isEmpty())
        return std::nullopt;
    return files.constFirst();
}

// Unlike openFile(), this accepts only files that exist.
QStringList DialogPrompter::openFiles(const FileDialog& dialog) {
    return runDialog(m_parent, dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

std::optional<QString> DialogPrompter::saveFile(const FileDialog& dialog) {
    const QStringList files =
        runDialog(m_parent, dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    if (files.isEmpty())
        return std::nullopt;
    return files.constFirst();
}

std::optional<QString> DialogPrompter::folder(const QString& title, const QString& directory) {
    const QString chosen = QFileDialog::getExistingDirectory(m_parent, title, directory);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

// Colours are 0xRRGGBB. The custom ones fill Qt's slots, which the whole process shares, and those
// beyond customCount() are ignored. Changes the user makes to the slots are not handed back.
std::optional<unsigned> DialogPrompter::color(unsigned initial, const QList<unsigned>& custom) {
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(custom[i]));
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(initial), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    // rgb() carries the alpha in its top byte: pure red is 0xFFFF0000 and leaves here as 0xFF0000.
    return chosen.rgb() & 0xFFFFFFu;
}
