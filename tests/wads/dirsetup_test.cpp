/*
 * Drives the directory setup window by its buttons and keys and checks what reaches the directory
 * file, the directory list and the scanner. create() puts the file in place, loads the list and
 * shows the window; a test queues the folder dialog's answers before it clicks Add. OK, Cancel and
 * the close box differ in what they write and scan, while edits made before Cancel or the close
 * box stay in the list.
 */
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/dirsetupwindow.h"
#include "wads/waddirs.h"
#include "wads/wadscanner.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Stands in for the real scan: it notes which scans were asked for, and in what order, and leaves
// the listing as it came.
class RecordingScanner : public WadScanner {
  public:
    void scanIWADs(WadListing& listing) override {
        calls.append(QStringLiteral("IWADs"));
        listings.append(&listing);
    }
    void scanPWADs(WadListing& listing) override {
        calls.append(QStringLiteral("PWADs"));
        listings.append(&listing);
    }
    QStringList calls;
    // Addresses to compare, which show whether both scans were given the same listing.
    QList<const WadListing*> listings;
};

// Also records where each folder dialog opens.
class FolderPrompter : public ScriptedPrompter {
  public:
    std::optional<QString> folder(const QString& title, const QString& directory) override {
        folderDirectories.append(directory);
        return ScriptedPrompter::folder(title, directory);
    }
    QStringList folderDirectories;
};

class DirSetupTest : public TempDirTest {
  protected:
    // Creates the window as start-up does, with the file and WADDIR in place.
    void create(const QByteArray& file, const QString& waddir) {
        // A null array means that no file is written; an empty one would write an empty file.
        if (!file.isNull())
            writeFile(WadDirs::kFileName, file);
        dirs = std::make_unique<WadDirs>(waddir);
        dirs->load();
        window = std::make_unique<TfrmDirSetup>(*dirs, scanner, prompter);
        window->show();
        list = window->findChild<QListWidget*>("lbWadDirs");
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(list, nullptr);
    }
    void click(const char* name) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList shown() const {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }
    void select(const QList<int>& rows) {
        list->clearSelection();
        for (const int row : rows)
            list->item(row)->setSelected(true);
    }

    FolderPrompter prompter;
    RecordingScanner scanner;
    std::unique_ptr<WadDirs> dirs;
    // Built on *dirs, scanner and prompter, so it is declared after them and destroyed before
    // them.
    std::unique_ptr<TfrmDirSetup> window;
    QListWidget* list = nullptr;
};

TEST_F(DirSetupTest, ShowsTheFileAndWaddir) {
    // WADDIR also stands first in the file, yet it is listed once, after the file's other entry.
    create("/w\r\n/d1\r\n", "/w");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tervane - Directory setup"));
    EXPECT_EQ(shown(), QStringList({"/d1", "/w"}));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(DirSetupTest, OkWritesTheListAndRunsBothScans) {
    create("/d1\r\n", "/w");
    prompter.queueFile(QStringLiteral("/chosen"));
    // The second click gets no folder, as from a cancelled dialog, and must leave the list alone.
    prompter.queueFile(std::nullopt);
    click("btnAdd");
    click("btnAdd");
    EXPECT_EQ(shown(), QStringList({"/d1", "/w", "/chosen"}));
    click("btnOk");
    EXPECT_EQ(readFile(WadDirs::kFileName), QByteArray("/d1\r\n/w\r\n/chosen\r\n"));
    EXPECT_EQ(scanner.calls, QStringList({"IWADs", "PWADs"}));
    ASSERT_EQ(scanner.listings.size(), 2);
    EXPECT_EQ(scanner.listings[0], scanner.listings[1]);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.allAnswersUsed());
    // The dialog opens at WADDIR, then at the folder it returned last.
    EXPECT_EQ(prompter.folderDirectories, QStringList({"/w", "/chosen"}));
}

TEST_F(DirSetupTest, ShowsDirectoriesAddedWhileHidden) {
    create({}, {});
    window->close();
    dirs->append(QStringLiteral("/from/load"));
    window->show();
    EXPECT_EQ(shown(), QStringList({"/from/load"}));
}

TEST_F(DirSetupTest, AddingTheSameFolderTwiceListsItOnce) {
    create({}, {});
    prompter.queueFile(QStringLiteral("/same"));
    prompter.queueFile(QStringLiteral("/same"));
    click("btnAdd");
    click("btnAdd");
    EXPECT_EQ(dirs->entries(), QStringList({"/same"}));
    EXPECT_EQ(shown(), QStringList({"/same"}));
}

TEST_F(DirSetupTest, CancelScansIwadsAndKeepsTheEdits) {
    const QByteArray file = "/d1\r\n/d2\r\n/d3\r\n";
    create(file, {});
    // The rows lie apart, so taking out row 0 shifts the other one; only /d2 may remain.
    select({0, 2});
    click("btnRemove");
    EXPECT_EQ(shown(), QStringList({"/d2"}));
    click("btnCancel");
    // The file still has three lines while the list has one: Cancel skips the write but does not
    // undo the edit.
    EXPECT_EQ(readFile(WadDirs::kFileName), file);
    EXPECT_EQ(scanner.calls, QStringList({"IWADs"}));
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dirs->entries(), QStringList({"/d2"}));

    window->show();
    EXPECT_EQ(shown(), QStringList({"/d2"}));
}

TEST_F(DirSetupTest, EscapeIsCancel) {
    create("/d1\r\n", {});
    // Sent to the list and not to the window, so the key must find its way up from the child.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(scanner.calls, QStringList({"IWADs"}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DirSetupTest, CloseBoxNeitherWritesNorScans) {
    const QByteArray file = "/d1\r\n";
    create(file, {});
    click("btnClear");
    EXPECT_TRUE(shown().isEmpty());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(scanner.calls.isEmpty());
    EXPECT_EQ(readFile(WadDirs::kFileName), file);
    EXPECT_TRUE(dirs->isEmpty());
}

TEST_F(DirSetupTest, OkWithAnEmptyListWritesAnEmptyFile) {
    create("/d1\r\n", {});
    click("btnClear");
    click("btnOk");
    // The file has to be there with no bytes in it, not be removed.
    EXPECT_TRUE(QFile::exists(path(WadDirs::kFileName)));
    EXPECT_EQ(readFile(WadDirs::kFileName), QByteArray());
    EXPECT_EQ(scanner.calls, QStringList({"IWADs", "PWADs"}));
}

TEST_F(DirSetupTest, FailedWriteIsShownClosesAndDoesNotScan) {
    makeDir("ro");
    writeFile("ro/" + WadDirs::kFileName, "/old\r\n");
    // The window names its file without a folder, so making "ro" current aims the write at the
    // folder locked below.
    ASSERT_TRUE(QDir::setCurrent(path("ro")));
    // The null file leaves the /old entry written above in place.
    create({}, {});
    if (!lockDir("ro"))
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    prompter.queueFile(QStringLiteral("/new"));
    click("btnAdd");
    click("btnOk");
    // Unlocked before the checks, since a failed ASSERT would leave the test with the folder still
    // locked.
    unlockDir("ro");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains(WadDirs::kFileName));
    EXPECT_TRUE(scanner.calls.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readFile("ro/" + WadDirs::kFileName), QByteArray("/old\r\n"));
}

} // namespace
