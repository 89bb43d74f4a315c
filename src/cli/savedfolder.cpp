#include "cli/savedfolder.h"

#include "cli/commandline.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/saveload.h"
#include "serverfiles/serverversion.h"
#include "settings/preferences.h"
#include "wads/waddirs.h"
#include "wads/wadlisting.h"

#include <QDir>
#include <QFileInfo>

namespace {

// No one to ask: every question is answered No (else Cancel) and every message kept.
class NoQuestions : public Prompter {
  public:
    // Keeps a reference, so the list must outlive the prompter.
    explicit NoQuestions(QStringList& notes) : m_notes(notes) {}

    void message(Kind, const QString& text, const QString&) override { m_notes.append(text); }
    Button ask(Kind, const QString& text, int buttons, const QString&) override {
        // `buttons` is a bit mask of the answers offered: Yes and No together give No, while OK
        // and Cancel give Cancel.
        const bool no = buttons & static_cast<int>(Button::No);
        m_notes.append(text + QLatin1Char(' ') +
                       (no ? cli::Texts::tr("Answered No.") : cli::Texts::tr("Cancelled.")));
        return no ? Button::No : Button::Cancel;
    }
    int choose(Kind, const QString& text, const QStringList&, int, const QString&) override {
        m_notes.append(text + QLatin1Char(' ') + cli::Texts::tr("Cancelled."));
        return -1;
    }
    void beep(Sound) override {}
    // The file, folder and color dialogs return empty, as if closed without a choice, and leave no
    // note.
    std::optional<QString> openFile(const FileDialog&) override { return {}; }
    QStringList openFiles(const FileDialog&) override { return {}; }
    std::optional<QString> saveFile(const FileDialog&) override { return {}; }
    std::optional<QString> folder(const QString&, const QString&) override { return {}; }
    std::optional<unsigned> color(unsigned, const QList<unsigned>&) override { return {}; }

  private:
    QStringList& m_notes;
};

// The scans of Reset only fill the lists a window offers; a load needs the directories.
class FolderContext : public LoadContext {
  public:
    explicit FolderContext(WadDirs& dirs) : m_dirs(dirs) {}

    QStringList wadDirs() const override { return m_dirs.entries(); }
    // A directory added during the load also reaches SavedFolder::wadDirs, which is filled from
    // the same WadDirs afterwards.
    bool addWadDir(const QString& dir) override { return m_dirs.append(dir); }
    void openDirSetup() override {}

  private:
    WadDirs& m_dirs;
};

} // namespace

SavedFolder loadSavedFolder(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.isDir())
        throw TervaneError(cli::Texts::tr("Folder \"%1\" not found.").arg(dir));
    SavedFolder folder;
    // Resolved before the current directory changes, since a relative `dir` counts from the old
    // one.
    folder.dir = info.canonicalFilePath();
    // This holds for the whole process and stays so after the return, also when a later step
    // throws.
    if (!QDir::setCurrent(folder.dir))
        throw IoError(folder.dir, cli::Texts::tr("The directory cannot be made current"));

    preferences::read(folder.settings);
    WadDirs dirs(qEnvironmentVariable("WADDIR"));
    dirs.load();

    const QString response = folder.settings.leResponse;
    folder.responseFile = response;
    const bool hasResponse = textfile::fileExists(response);
    // A config standing alone is looked for only without a response file; when both are missing
    // there is nothing to load.
    const QString config = hasResponse ? QString() : serverfiles::standaloneConfig();
    if (!hasResponse && config.isEmpty())
        throw TervaneError(cli::Texts::tr("Response file \"%1\" not found.")
                               .arg(QDir(folder.dir).absoluteFilePath(response)));
    folder.settings.cbServerVersion = serverversion::storedChoice(folder.dir);
    NoQuestions prompter(folder.notes);
    FolderContext context(dirs);
    // Named on the command line, the folder's own config is read without a question.
    if (hasResponse) {
        serverfiles::ReadSettingsFiles(folder.settings, context, prompter);
    } else {
        WadListing listing;
        serverfiles::LoadConfigAlone(folder.settings, context, listing, config);
    }
    // Taken after the load, so that directories added by it are included.
    folder.wadDirs = dirs.entries();
    preferences::read(folder.settings);
    return folder;
}
