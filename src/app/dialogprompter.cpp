#include "app/dialogprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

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

// A confirmed file makes its folder current: names without a directory chosen next resolve
// there, until Save Settings returns to the start-up directory.
void enterFolderOf(const QString& fileName) {
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
}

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

QStringList runDialog(QWidget* parent, const Prompter::FileDialog& form,
                      QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
    QFileDialog* dialog = makeDialog(parent, form, mode, fileMode);
    QStringList files;
    if (dialog->exec() == QDialog::Accepted)
        files = dialog->selectedFiles();
    delete dialog;
    if (!files.isEmpty())
        enterFolderOf(files.constFirst());
    return files;
}

} // namespace

QString DialogPrompter::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The Windows "*.*" means every file, also those without a dot.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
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

Prompter::Button DialogPrompter::ask(Kind kind, const QString& text, int buttons,
                                     const QString& title) {
    QMessageBox box(icon(kind), title.isEmpty() ? defaultTitle(kind) : title, text,
                    QMessageBox::NoButton, m_parent);
    const std::pair<Button, QMessageBox::StandardButton> map[] = {
        {Button::Ok, QMessageBox::Ok},
        {Button::Yes, QMessageBox::Yes},
        {Button::No, QMessageBox::No},
        {Button::Cancel, QMessageBox::Cancel}};
    for (const auto& [button, standard] : map) {
        if (buttons & static_cast<int>(button))
            box.addButton(standard);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, standard] : map) {
        if (pressed == standard)
            return button;
    }
    return Button::Cancel;
}

void DialogPrompter::beep(Sound) {
    QApplication::beep();
}

std::optional<QString> DialogPrompter::openFile(const FileDialog& dialog) {
    const QStringList files =
        runDialog(m_parent, dialog, QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    if (files.isEmpty())
        return std::nullopt;
    return files.constFirst();
}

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

std::optional<unsigned> DialogPrompter::color(unsigned initial, const QList<unsigned>& custom) {
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(custom[i]));
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(initial), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.rgb() & 0xFFFFFFu;
}
