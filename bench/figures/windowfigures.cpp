// Load (F3) and Save (F2) in the main window, as the user presses them: a window started in
// a folder of saved settings whose WAD folders hold many WADs, against one whose folder
// holds one.
#include "figures.h"
#include "measure.h"

#include "app/main.h"
#include "platform/prompter.h"
#include "platform/systemlauncher.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace figures {
namespace {

// Nothing here may ask: a question means the saved files are not what the figure needs.
class NoPrompter : public Prompter {
  public:
    void message(Kind, const QString& text, const QString&) override { fail(text); }
    Button ask(Kind, const QString& text, int, const QString&) override { fail(text); }
    int choose(Kind, const QString& text, const QStringList&, int, const QString&) override {
        fail(text);
    }
    void beep(Sound) override {}
    std::optional<QString> openFile(const FileDialog&) override { fail("file dialog"); }
    QStringList openFiles(const FileDialog&) override { fail("file dialog"); }
    std::optional<QString> saveFile(const FileDialog&) override { fail("file dialog"); }
    std::optional<QString> folder(const QString&, const QString&) override { fail("folder"); }
    std::optional<unsigned> color(unsigned, const QList<unsigned>&) override { fail("color"); }

  private:
    [[noreturn]] static void fail(const QString& text) {
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(text));
        std::abort();
    }
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A main window started in `folder`, its first activation (scans and start-up load) done.
struct Window {
    QString folder;
    NoPrompter prompter;
    std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    std::unique_ptr<TfrmMain> main;

    explicit Window(const QString& dir) : folder(dir) {
        QDir::setCurrent(folder);
        main = std::make_unique<TfrmMain>(prompter, *launcher);
        main->show();
        main->activateWindow();
        const auto start = Clock::now();
        while (!main->isActiveWindow() && msSince(start) < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // The first scan reads the WAD folders beside the window.
        while (main->startingUp() && msSince(start) < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
    }

    double press(const char* button) {
        QDir::setCurrent(folder);
        auto* b = main->findChild<QPushButton*>(QLatin1String(button));
        if (!b)
            throw std::runtime_error(std::string("no button ") + button);
        return timeMs([&] {
            b->click();
            settle();
        });
    }

    // Picks the IWAD from the list, as the user does in its combo (a load names it by its
    // path instead).
    void pickIwad() {
        ServerSettings& s = main->settings();
        s.cbIWAD = int(s.cbIWADItems.indexOf(QStringLiteral("DOOM 2: Hell on Earth")));
        if (s.cbIWAD < 0)
            throw std::runtime_error("DOOM 2 is not offered in " + folder.toStdString());
        main->showSettings();
    }

    // Picks the IWAD from the list and one PWAD, then saves as the user does.
    void saveWith(const QString& pwad) {
        pickIwad();
        ServerSettings& s = main->settings();
        s.lbPwads = QStringList{pwad};
        main->showSettings();
        press("btnApply");
        if (!QFile::exists(QDir(folder).filePath(s.leResponse)))
            throw std::runtime_error("the save wrote no response file");
    }
};

void writeWadDirs(const QString& folder, const QStringList& dirs) {
    QStringList lines;
    for (const QString& dir : dirs)
        lines.append(textfile::encodePath(dir));
    textfile::writeLines(QDir(folder).filePath(QStringLiteral("waddirs.ini")), lines);
}

} // namespace

void windowFigures(const Options& options, Trees& trees, const QString& rootPath, QString& oneWad) {
    const QDir root(rootPath);
    const QString oneDir = root.filePath(QStringLiteral("one"));
    QDir().mkpath(oneDir);
    QFile::remove(oneDir + QStringLiteral("/doom2.wad"));
    QFile(oneDir + QStringLiteral("/DOOM2.WAD")).open(QIODevice::WriteOnly);
    QFile(oneDir + QStringLiteral("/map0000007.wad")).open(QIODevice::WriteOnly);
    ageFolder(oneDir);
    const QString small = root.filePath(QStringLiteral("small"));
    QDir().mkpath(small);
    writeWadDirs(small, {oneDir});
    oneWad = small;
    Window one(small);
    one.saveWith(oneDir + QStringLiteral("/map0000007.wad"));

    for (Tree& tree : trees) {
        const QString big = root.filePath(QStringLiteral("big%1").arg(tree.wads));
        tree.saved = big;
        QDir().mkpath(big);
        writeWadDirs(big, tree.dirs);
        Window many(big);
        many.saveWith(
            tree.dirs.at(2) +
            QStringLiteral("/map%1.wad").arg(2 * tree.wads / 5 + 7, 7, 10, QLatin1Char('0')));
        if (options.pairs == 0)
            continue;
        const std::string scale = tree.label();
        pairs(
            "F3 Load, " + scale + " WADs vs 1 WAD", options.pairs,
            [&] { return many.press("btnLoad"); }, [&] { return one.press("btnLoad"); });
        pairs(
            "Save (IWAD from the list), " + scale + " WADs vs 1 WAD", options.pairs,
            [&] { return many.press("btnApply"); }, [&] { return one.press("btnApply"); });
    }
}

} // namespace figures
