// The response file: argument lines, then the settings config it names and the additional
// parameters. Its IWAD line depends on the WADs found on disk, so the value does not round
// trip on its own; the settings config's target checks that part.
#include "fuzzsupport.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/responsefile.h"
#include "settings/serversettings.h"
#include "wads/wadlisting.h"

namespace {

// Declines every question and dialog, as a user pressing Escape would.
class DecliningPrompter : public Prompter {
  public:
    void message(Kind, const QString&, const QString&) override {}
    Button ask(Kind, const QString&, int, const QString&) override { return Button::Cancel; }
    int choose(Kind, const QString&, const QStringList&, int, const QString&) override {
        return -1;
    }
    void beep(Sound) override {}
    std::optional<QString> openFile(const FileDialog&) override { return std::nullopt; }
    QStringList openFiles(const FileDialog&) override { return {}; }
    std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<unsigned> color(unsigned, const QList<unsigned>&) override {
        return std::nullopt;
    }
};

// Keeps the WAD search directories in a list; the scans read nothing, so that a "-waddir /"
// line does not walk the machine's disk.
class ListContext : public LoadContext {
  public:
    QStringList wadDirs() const override { return m_dirs; }
    bool addWadDir(const QString& dir) override {
        if (m_dirs.contains(dir))
            return false;
        m_dirs.append(dir);
        return true;
    }
    void openDirSetup() override {}

  private:
    QStringList m_dirs;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(QStringLiteral("server.txt"), data, size);
    ServerSettings settings;
    ListContext context;
    DecliningPrompter prompter;
    WadListing listing([](const QString&) { return WadNames(); });
    try {
        serverfiles::ReadResponseFile(QStringLiteral("server.txt"), settings, context, prompter,
                                      listing);
    } catch (const ConvertError&) {
        // A value that is no number: the lines before it stay applied.
    } catch (const IoError& error) {
        // Only a settings config named by "+exec " may fail to open (a folder, a device).
        if (error.fileName() == QStringLiteral("server.txt"))
            throw;
    }
    return 0;
}
