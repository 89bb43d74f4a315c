/*
 * Checks how text and paths turn into bytes and back, and how files are read and replaced on a
 * real file system. The codec and line tests work on values in memory; the others make real files
 * in a temporary folder, then look at bytes, modes, owners and the folder's entries, so that a
 * leftover temporary file shows. Failures are provoked rather than simulated where possible: a
 * folder refuses writes, a small tmpfs is filled, a child process is killed in the middle of a
 * write. What a test locks or mounts has to be released before its folder is removed, and a test
 * is skipped where the failure cannot be set up.
 */
#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using textfile::LineEnd;

// Windows-1252 leaves a few bytes unassigned, 0x81 among them. They too must decode to something
// that encodes back to the same byte, or reading and saving a file would change it.
TEST(TextCodec, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(textfile::encode(textfile::decode(all)), all);
}

TEST(TextCodec, MapsTheHighHalfAsWindows1252) {
    // 0x80 and 0x9f take their Windows-1252 characters, U+20AC and U+0178, while the unassigned
    // 0x81 becomes the control character U+0081 and 0xe9 keeps its Latin-1 value, U+00E9.
    const QString text = textfile::decode(QByteArray("\x80\x81\x9f\xe9", 4));
    EXPECT_EQ(text, QString::fromUtf8("\u20ac\u0081\u0178\u00e9"));
    // The expected literal is split because a hex escape takes in every hex digit that follows:
    // "\x80b" would be read as one number.
    EXPECT_EQ(textfile::encode(QString::fromUtf8("a\u20acb\u00ffc")), QByteArray("a\x80"
                                                                                 "b\xff"
                                                                                 "c"));
}

TEST(TextCodec, RefusesWhatTheCodePageCannotHold) {
    const QString cjk = QString::fromUtf8("a\u20acb\u4e2dc");
    // The euro sign before it has a byte of its own (0x80), so the search has to go past it and
    // stop at U+4E2D.
    EXPECT_EQ(textfile::firstUnencodable(cjk), QString::fromUtf8("\u4e2d"));
    // A character beyond the basic plane is two QChars. The pair has to come back whole, not as a
    // lone surrogate, and the later U+0416 is not reported.
    EXPECT_EQ(textfile::firstUnencodable(QString::fromUtf8("x\U0001F600y\u0416")),
              QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(textfile::firstUnencodable(QString::fromUtf8("caf\u00e9 \u20ac")), QString());
    try {
        // The encoder throws instead of putting a substitute such as '?', which would lose the
        // character without a word.
        textfile::encode(cjk);
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("'\u4e2d' cannot be written in the Windows-1252 code page"));
    }
}

// encodePath gives a text whose Windows-1252 bytes are the UTF-8 bytes of the path, so a path can
// stand in a file that is otherwise 8-bit text. For example U+00E4 is C3 A4 in UTF-8 and so
// becomes the two characters U+00C3 U+00A4, which encode() turns back into those two bytes.
TEST(TextCodec, PathsAreTheirBytesOnDiskAndComeBackWhole) {
    struct Case {
        const char* name;
        QString path;
        QByteArray bytes;
    } cases[] = {
        {"ASCII", QStringLiteral("/srv/wads/doom2.wad"), "/srv/wads/doom2.wad"},
        {"accented", QString::fromUtf8("/srv/w\u00e4ds"),
         "/srv/w\xc3\xa4"
         "ds"},
        {"Cyrillic", QString::fromUtf8("\u0412\u0430\u0434\u044b"),
         "\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b"},
        {"beyond the plane", QString::fromUtf8("\U0001F600.wad"), "\xf0\x9f\x98\x80.wad"},
        // (QString::fromUtf8 would drop the mark itself.)
        {"a leading byte order mark", QChar(0xFEFF) + QStringLiteral("map.wad"),
         "\xef\xbb\xbfmap.wad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = textfile::encodePath(c.path);
        EXPECT_EQ(textfile::encode(field), c.bytes);
        EXPECT_EQ(textfile::decodePath(field), c.path);
        // The way a path comes in from a file: its raw bytes are decoded as 8-bit text first, and
        // decodePath then finds the UTF-8 in them.
        EXPECT_EQ(textfile::decodePath(textfile::decode(c.bytes)), c.path);
    }
}

TEST(TextCodec, APathThatIsNoUtf8ReadsAsWindows1252) {
    // Written on Windows: "C:\Wäds\€" in the 8-bit code page.
    const QString field = textfile::decode(QByteArray("C:\\W\xe4"
                                                      "ds\\\x80"));
    // 0xE4 opens a three-byte UTF-8 sequence, but 'd' cannot continue one. The bytes are therefore
    // no UTF-8, and decodePath has to keep the characters that decode() gave.
    EXPECT_EQ(textfile::decodePath(field), QString::fromUtf8("C:\\W\u00e4ds\\\u20ac"));
}

// "\r\n" counts as one line end but "\n\r" as two, hence the empty line between a and b. An end
// closes its line and opens no further one: "a\r\nb\r\n" is two lines, "\r\n" one empty line, and
// the empty text has none.
TEST(TextLines, SplitsAtEveryLineEnd) {
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

class TextFileTest : public TempDirTest {
  protected:
    // The full path in the bytes the POSIX calls take. The result is a temporary, so its
    // constData() may be used only within the same expression unless the array is kept in a
    // variable.
    QByteArray native(const QString& name) const { return QFile::encodeName(path(name)); }
};

TEST_F(TextFileTest, WritesCrLfAfterEveryLine) {
    // The last line gets its end too, a null string is written as an empty line, and U+00E9
    // becomes the single byte E9 rather than its two UTF-8 bytes.
    textfile::writeLines(QStringLiteral("out.txt"),
                         {QStringLiteral("one"), QString(), QStringLiteral("\u00e9")});
    EXPECT_EQ(readFile(QStringLiteral("out.txt")), QByteArray("one\r\n\r\n\xe9\r\n"));
    // A script needs bare line feeds: with CR LF the system would look for an interpreter named
    // "/bin/sh\r".
    textfile::writeLines(QStringLiteral("lf.sh"), {QStringLiteral("#!/bin/sh")}, LineEnd::Lf);
    EXPECT_EQ(readFile(QStringLiteral("lf.sh")), QByteArray("#!/bin/sh\n"));
}

TEST_F(TextFileTest, ReadsBackWhatItWrote) {
    // One file with all three kinds of line end and a last line without any. The bytes 0x93 and
    // 0x94 are the curly quotes of Windows-1252.
    writeFile(QStringLiteral("in.txt"), QByteArray("x\ry\nz\r\n\x93q\x94"));
    EXPECT_EQ(textfile::readLines(QStringLiteral("in.txt")),
              (QStringList{"x", "y", "z", QString::fromUtf8("\u201cq\u201d")}));
}

TEST_F(TextFileTest, MissingFileNamesTheFile) {
    try {
        textfile::readLines(QStringLiteral("absent.txt"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        // The error gives the name as the caller passed it, not a path made absolute.
        EXPECT_EQ(e.fileName(), QStringLiteral("absent.txt"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("absent.txt")));
    }
}

TEST_F(TextFileTest, FailedWriteLeavesTheOldFile) {
    writeFile(QStringLiteral("keep/data.txt"), QByteArray("old\r\n"));
    // The file itself has to refuse writes as well. With only the folder locked, the writer would
    // fall back to rewriting the file in place and succeed.
    if (!lockDir(QStringLiteral("keep"))) {
        unlockDir(QStringLiteral("keep"));
        GTEST_SKIP() << "cannot make a folder and its file refuse writes here";
    }
    // EXPECT_THROW goes on after a failure, so the unlocking below is reached either way.
    EXPECT_THROW(
        textfile::writeLines(path(QStringLiteral("keep/data.txt")), {QStringLiteral("new")}),
        IoError);
    unlockDir(QStringLiteral("keep"));
    EXPECT_EQ(readFile(QStringLiteral("keep/data.txt")), QByteArray("old\r\n"));
}

TEST_F(TextFileTest, FolderThatTakesNoNewFileGetsItsFileRewrittenInPlace) {
    // Rewriting in place has to set the length as well as the bytes. "shorter" puts 5 bytes over
    // 27, so without cutting the file 22 old bytes would follow the new text; "longer" grows it
    // from 3 to 5012 bytes; "emptied" has to end at length 0.
    const struct {
        const char* name;
        QByteArray old;
        QStringList lines;
        QByteArray written;
    } cases[] = {
        {"shorter", "a long old text\r\nand more\r\n", {"new"}, "new\r\n"},
        {"longer",
         "x\r\n",
         {"one", "two", QString(5000, QLatin1Char('3'))},
         "one\r\ntwo\r\n" + QByteArray(5000, '3') + "\r\n"},
        {"emptied", "old\r\n", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("ro/data.txt"), c.old);
        // The mode is set for each case before the folder is locked, to a value that a newly
        // created file would hardly have by chance.
        ASSERT_EQ(::chmod(native(QStringLiteral("ro/data.txt")).constData(), 0640), 0);
        if (!lockDir(QStringLiteral("ro"), Lock::FolderOnly)) {
            unlockDir(QStringLiteral("ro"));
            GTEST_SKIP() << "cannot make a folder refuse new files here";
        }
        EXPECT_NO_THROW(textfile::writeLines(QStringLiteral("ro/data.txt"), c.lines));
        // Read while the folder is still locked, so that nothing unlockDir does to permissions can
        // affect the result.
        const unsigned mode = modeOf(QStringLiteral("ro/data.txt"));
        unlockDir(QStringLiteral("ro"));
        EXPECT_EQ(readFile(QStringLiteral("ro/data.txt")), c.written);
        EXPECT_EQ(mode, 0640u);
        // Hidden files are listed too, so a temporary file with a leading dot would not go unseen.
        EXPECT_EQ(QDir(path(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"data.txt"});
    }
}

TEST_F(TextFileTest, ReplacedFileKeepsItsModeOwnerAndGroup) {
    writeFile(QStringLiteral("shared.cfg"), "old\r\n");
    const QByteArray name = native(QStringLiteral("shared.cfg"));
    // Root may hand the file to anyone; a plain user keeps it as its own.
    const uid_t owner = ::geteuid() == 0 ? 4321 : ::geteuid();
    // For root, user and group get different numbers, so that a writer that mixed them up would be
    // caught.
    const gid_t group = ::geteuid() == 0 ? 4322 : ::getegid();
    ASSERT_EQ(::chown(name.constData(), owner, group), 0);
    // The mode comes after the owner because chown may clear the set-ID bits. 02640 includes the
    // set-group-ID bit, which a copy of the plain permission bits alone would lose.
    ASSERT_EQ(::chmod(name.constData(), 02640), 0);

    // OwnerOnly is about files that do not exist yet. This one does, so it has to stay at 02640
    // and not be narrowed to 0600.
    textfile::writeLines(QStringLiteral("shared.cfg"), {QStringLiteral("new")},
                         textfile::LineEnd::CrLf, textfile::NewFile::OwnerOnly);
    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(readFile(QStringLiteral("shared.cfg")), QByteArray("new\r\n"));
    // The mask 07777 drops the file type but keeps the set-ID bits, unlike 0777.
    EXPECT_EQ(after.st_mode & 07777, 02640u);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
}

TEST_F(TextFileTest, FileThatCanHoldAPasswordIsCreatedForItsOwnerOnly) {
    // The umask is fixed so that the result does not depend on who runs the test: under 077 both
    // files would be 0600 and the difference would vanish. With 022 an ordinary 0666 becomes 0644.
    const mode_t previous = ::umask(022);
    textfile::writeBytes(QStringLiteral("open.txt"), "x");
    textfile::writeBytes(QStringLiteral("secret.txt"), "x", textfile::NewFile::OwnerOnly);
    ::umask(previous);
    EXPECT_EQ(modeOf(QStringLiteral("open.txt")), 0644u);
    EXPECT_EQ(modeOf(QStringLiteral("secret.txt")), 0600u);
}

TEST_F(TextFileTest, SymbolicLinkStaysAndItsTargetIsWritten) {
    writeFile(QStringLiteral("real.cfg"), "old\r\n");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.cfg")), path(QStringLiteral("link.cfg"))));
    // Renaming a new file onto the name of the link would replace the link and leave its target
    // old; the write has to go to the target.
    textfile::writeLines(QStringLiteral("link.cfg"), {QStringLiteral("new")});
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.cfg"))).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("real.cfg")), QByteArray("new\r\n"));
}

// The files of a folder, hidden ones and links included.
QStringList entriesOf(const QString& folder) {
    // QDir::System brings in dangling links and special files, which are left out otherwise. The
    // order by name lets callers compare with a sorted list; a missing folder gives an empty one.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Tells the hook where to kill, since its lambda captures nothing. It is set in the child alone,
// and fork() gives the child its own memory, so neither this nor the hook is changed for later
// tests.
textfile::WriteStage g_killAt;

// Writes `bytes` to `fileName` in a child process that is killed once the write reaches
// `stage`; true when it was.
bool writeKilledAt(textfile::WriteStage stage, const QString& fileName, const QByteArray& bytes) {
    // SIGKILL cannot be caught and runs no destructor, so the folder is left just as a crash at
    // that stage would leave it. A child that gets past the stage, or whose write throws, ends by
    // _exit(0) and must not return: it would run the remaining tests a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        g_killAt = stage;
        textfile::reachedStage = [](textfile::WriteStage reached) {
            if (reached == g_killAt)
                ::raise(SIGKILL);
        };
        try {
            textfile::writeBytes(fileName, bytes);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // The test for child > 0 comes first because waitpid(-1) would wait for any child when fork()
    // has failed. Only death by SIGKILL counts, so an ordinary exit shows that the stage was not
    // reached.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

TEST_F(TextFileTest, AWriteKilledBeforeItsFileTakesThePlaceLeavesNoTemporaryFile) {
    // One MiB, so that the write is more than a few bytes that might go unnoticed.
    const QByteArray big(1 << 20, 'n');
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "replacing" : "creating");
        const QString folder = existed ? QStringLiteral("old") : QStringLiteral("new");
        makeDir(folder);
        if (existed)
            writeFile(folder + QStringLiteral("/data.txt"), "old\r\n");
        // At Written the data is complete but must not yet show in the folder under any name: a
        // replaced file still has its old bytes, and a new one does not exist.
        ASSERT_TRUE(writeKilledAt(textfile::WriteStage::Written,
                                  path(folder + QStringLiteral("/data.txt")), big));
        EXPECT_EQ(entriesOf(path(folder)), existed ? QStringList{"data.txt"} : QStringList{});
        if (existed) {
            EXPECT_EQ(readFile(folder + QStringLiteral("/data.txt")), QByteArray("old\r\n"));
        }
    }
}

// Between naming the new file and the rename a kill still leaves it; the next write of the
// file takes it away.
TEST_F(TextFileTest, ATemporaryFileLeftByAKilledWriteGoesWithTheNextWrite) {
    writeFile(QStringLiteral("dir/data.txt"), "old\r\n");
    ASSERT_TRUE(
        writeKilledAt(textfile::WriteStage::Named, path(QStringLiteral("dir/data.txt")), "lost"));
    const QStringList left = entriesOf(path(QStringLiteral("dir")));
    // The old file and one temporary. Without this the clean-up below could pass with nothing to
    // clean up.
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_EQ(readFile(QStringLiteral("dir/data.txt")), QByteArray("old\r\n"));
    // This write runs in the parent, where no hook was set, and so goes through to the end.
    textfile::writeBytes(path(QStringLiteral("dir/data.txt")), "new");
    EXPECT_EQ(entriesOf(path(QStringLiteral("dir"))), QStringList{"data.txt"});
    EXPECT_EQ(readFile(QStringLiteral("dir/data.txt")), QByteArray("new"));
}

TEST_F(TextFileTest, AWriteRemovesOnlyStaleTemporariesOfItsOwnFile) {
    writeFile(QStringLiteral("dir/data.txt"), "old\r\n");
    writeFile(QStringLiteral("elsewhere.txt"), "kept");
    // Together with the names kept below, these mark the limits of what counts as a temporary: the
    // file's own name, ".tmp", then one to seven lower-case letters or digits. "0" is the shortest
    // ending and "1z141z3" the longest; an empty ending, "AB" and the eight digits of "12345678"
    // fall outside, as do other files' names.
    const QStringList stale = {"data.txt.tmp0", "data.txt.tmp1z141z3"};
    // "data.txt.tmpbusy" fits the pattern and is kept only because it is locked further down.
    QStringList kept = {
        "data.txt",           "data.txt.tmp",    "data.txt.tmpAB",  "data.txt.tmp12345678",
        "data.txt.tmpab.bak", "other.txt.tmpab", "xdata.txt.tmpab", "data.txt.tmpbusy"};
    for (const QString& name : stale + kept) {
        if (name != QStringLiteral("data.txt"))
            writeFile(QStringLiteral("dir/") + name, "stale");
    }
    // A link or a folder of the name is no temporary a write made.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere.txt")),
                            path(QStringLiteral("dir/data.txt.tmplink"))));
    makeDir(QStringLiteral("dir/data.txt.tmpdir"));
    kept << "data.txt.tmplink"
         << "data.txt.tmpdir";
    if (::geteuid() == 0) {
        // Root removes no file of another user's.
        writeFile(QStringLiteral("dir/data.txt.tmptheirs"), "stale");
        // Root would be able to delete the file, so only a check of its owner can spare it.
        ASSERT_EQ(::chown(native(QStringLiteral("dir/data.txt.tmptheirs")).constData(), 4321, 4321),
                  0);
        kept << "data.txt.tmptheirs";
    }
    // A write under way holds its temporary locked.
    QFile busy(path(QStringLiteral("dir/data.txt.tmpbusy")));
    ASSERT_TRUE(busy.open(QIODevice::ReadOnly));
    // An flock lock belongs to the open file, not to the process. The writer opens the name anew
    // and so meets the lock although it runs in this same process. The QFile has to stay open
    // until the write is done, as closing it releases the lock.
    ASSERT_EQ(::flock(busy.handle(), LOCK_EX), 0);

    textfile::writeBytes(path(QStringLiteral("dir/data.txt")), "new");
    // Names were added after the list was made, while entriesOf returns them in order.
    kept.sort();
    EXPECT_EQ(entriesOf(path(QStringLiteral("dir"))), kept);
    EXPECT_EQ(readFile(QStringLiteral("dir/data.txt")), QByteArray("new"));
    // Following the link would have deleted or changed its target.
    EXPECT_EQ(readFile(QStringLiteral("elsewhere.txt")), QByteArray("kept"));
}

using Code = IoError::Code;

// Each failure made to happen for real. A caller that takes a missing file for an empty one
// tells it by the code: the readers that do so pass over a missing file and a folder only.
TEST_F(TextFileTest, AFailedReadCarriesTheCodeOfWhatWentWrong) {
    writeFile(QStringLiteral("plain.txt"), "x");
    makeDir(QStringLiteral("folder.ini"));
    ASSERT_EQ(::mkfifo(native(QStringLiteral("fifo.rsp")).constData(), 0600), 0);
    writeFile(QStringLiteral("huge.txt"), QByteArray());
    ASSERT_EQ(
        ::truncate(native(QStringLiteral("huge.txt")).constData(), textfile::kMaxReadBytes + 1), 0);
    // The link's target is looked up from the link's own folder and does not exist, so reading
    // through it counts as a missing file.
    ASSERT_EQ(::symlink("absent.txt", native(QStringLiteral("dangling.cfg")).constData()), 0);

    // "plain.txt/below.txt" takes a file for a folder. The system has an error number of its own
    // for that (ENOTDIR), but for a caller it is the same as a missing file.
    const struct {
        const char* name;
        Code code;
        bool passedOver; // readLinesIfAny gives nothing rather than throwing
    } cases[] = {
        {"absent.txt", Code::NotFound, true},          {"dangling.cfg", Code::NotFound, true},
        {"plain.txt/below.txt", Code::NotFound, true}, {"folder.ini", Code::Folder, true},
        {"fifo.rsp", Code::NotRegularFile, false},     {"/dev/null", Code::NotRegularFile, false},
        {"huge.txt", Code::TooLarge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        try {
            textfile::readBytes(name);
            // ADD_FAILURE lets the loop go on with the other cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "read";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_EQ(e.fileName(), name);
        }
        if (c.passedOver) {
            // nullopt keeps "there is no such file" apart from a file that was read and has no
            // lines.
            EXPECT_EQ(textfile::readLinesIfAny(name), std::nullopt);
        } else {
            EXPECT_THROW(textfile::readLinesIfAny(name), IoError);
        }
    }
    EXPECT_EQ(textfile::readLinesIfAny(QStringLiteral("plain.txt")), QStringList{"x"});
}

TEST_F(TextFileTest, AFileThatMayNotBeReadIsDeniedAndNotPassedOver) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(QStringLiteral("closed.ini"), "x");
    ASSERT_EQ(::chmod(native(QStringLiteral("closed.ini")).constData(), 0), 0);
    try {
        // Even the lenient reader has to throw here. Taking an unreadable file for a missing one
        // would make a caller go on as if nothing had been saved.
        textfile::readLinesIfAny(QStringLiteral("closed.ini"));
        FAIL() << "read";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), Code::Denied) << e.what();
    }
}

TEST_F(TextFileTest, AFailedWriteCarriesTheCodeOfWhatWentWrong) {
    makeDir(QStringLiteral("folder.ini"));
    writeFile(QStringLiteral("plain.txt"), "x");
    writeFile(QStringLiteral("closed/kept.txt"), "old");
    // If the folder cannot be locked, only the case in "closed/" is left out. The others still
    // run, and the test is marked as skipped at the end.
    const bool locked = lockDir(QStringLiteral("closed"), Lock::FolderOnly);
    const struct {
        const char* name;
        Code code;
    } cases[] = {
        {"nowhere/x.txt", Code::NotFound},
        {"plain.txt/x.txt", Code::NotFound},
        {"folder.ini", Code::Folder},
        {"closed/new.txt", Code::Denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!locked && QByteArray(c.name).startsWith("closed/"))
            continue;
        try {
            textfile::writeBytes(QString::fromLatin1(c.name), "new");
            ADD_FAILURE() << "written";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
        }
    }
    unlockDir(QStringLiteral("closed"));
    if (!locked)
        GTEST_SKIP() << "cannot make a folder refuse new files here";
}

TEST(IoErrorCode, FollowsTheErrorNumberWhereNoTestCanMakeItHappen) {
    const struct {
        int error;
        Code code;
    } cases[] = {
        {EROFS, Code::Denied}, {EDQUOT, Code::NoSpace},  {EFBIG, Code::TooLarge},
        {EIO, Code::Other},    {ENOENT, Code::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        const IoError error = IoError::fromErrno(QStringLiteral("f"), c.error);
        EXPECT_EQ(error.code(), c.code);
        // The wording of strerror depends on the system and its language, so the expected text is
        // built from it instead of spelt out.
        EXPECT_EQ(error.message(),
                  QStringLiteral("\"f\": ") + QString::fromLocal8Bit(std::strerror(c.error)));
    }
}

// A small file system of its own, filled up before the test writes into it.
class FullDiskTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Skipping here keeps the test body from running, but TearDown still runs; the empty
        // m_disk tells it that nothing was mounted.
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root (as in CI)";
        makeDir(QStringLiteral("disk"));
        m_disk = QFile::encodeName(path(QStringLiteral("disk")));
        if (::mount("tmpfs", m_disk.constData(), "tmpfs", 0, "size=64k") != 0) {
            m_disk.clear();
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
    }
    void TearDown() override {
        // The mount has to go before the base class clears up, as a mount point cannot be removed.
        // MNT_DETACH works even while something on it is still in use.
        if (!m_disk.isEmpty())
            ::umount2(m_disk.constData(), MNT_DETACH);
        TempDirTest::TearDown();
    }
    void fill() {
        QFile filler(path(QStringLiteral("disk/filler")));
        // Unbuffered, so that each write goes to the disk at once and the loop sees the first one
        // that falls short. With a buffer the failure would come later. 64 KiB takes at most 16
        // blocks of 4096 bytes.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
    }

    // The mount point, empty unless the tmpfs is mounted.
    QByteArray m_disk;
};

TEST_F(FullDiskTest, SaveThatCannotWriteEveryByteFailsAndKeepsTheOldFile) {
    // 200 lines of 24 bytes with their ends make 4800 bytes. The old file of 5 bytes holds one
    // page, usually 4096 bytes, so a rewrite in place would start well and fail partway; the old
    // text has to survive that too.
    const QStringList text(200, QStringLiteral("a line of the new text"));
    // Only FolderOnly is really applied. In the other round nothing is locked, and the value just
    // selects writing a new file beside the old one.
    for (const Lock lock : {Lock::FolderAndFiles, Lock::FolderOnly}) {
        const bool inPlace = lock == Lock::FolderOnly;
        SCOPED_TRACE(inPlace ? "in place" : "beside");
        // Frees the space taken in the previous round so that the old file can be written again.
        // In the first round there is no filler and the call does nothing.
        QFile::remove(path(QStringLiteral("disk/filler")));
        writeFile(QStringLiteral("disk/dir/bans.txt"), "old\r\n");
        fill();
        if (inPlace && !lockDir(QStringLiteral("disk/dir"), Lock::FolderOnly)) {
            unlockDir(QStringLiteral("disk/dir"));
            GTEST_SKIP() << "cannot make a folder refuse new files here";
        }
        try {
            textfile::writeLines(QStringLiteral("disk/dir/bans.txt"), text);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.fileName(), QStringLiteral("disk/dir/bans.txt"));
        }
        if (inPlace)
            unlockDir(QStringLiteral("disk/dir"));
        EXPECT_EQ(readFile(QStringLiteral("disk/dir/bans.txt")), QByteArray("old\r\n"));
        EXPECT_EQ(QDir(path(QStringLiteral("disk/dir"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"bans.txt"});
    }
}

TEST_F(FullDiskTest, AFullDiskIsNamedAsOne) {
    fill();
    try {
        // Only 1600 bytes, but the disk has no room left for even that.
        textfile::writeLines(QStringLiteral("disk/new.txt"),
                             QStringList(200, QStringLiteral("a line")));
        FAIL() << "written";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), Code::NoSpace) << e.what();
    }
}

TEST_F(TextFileTest, WriteIntoAMissingFolderFails) {
    EXPECT_THROW(textfile::writeLines(path(QStringLiteral("nowhere/x.txt")), {QStringLiteral("a")}),
                 IoError);
}

TEST_F(TextFileTest, FolderIsNoFile) {
    makeDir(QStringLiteral("x.wad"));
    EXPECT_FALSE(textfile::fileExists(QStringLiteral("x.wad")));
    // An empty file exists all the same.
    writeFile(QStringLiteral("y.wad"), "");
    EXPECT_TRUE(textfile::fileExists(QStringLiteral("y.wad")));
}

// Whatever lies under a file's name: a FIFO would block the read until someone writes to
// it, /dev/zero never ends, and a huge file would take the memory. Each is refused at once,
// naming the file.
TEST_F(TextFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const QByteArray fifo = native(QStringLiteral("fifo.rsp"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0) << std::strerror(errno);
    ASSERT_EQ(::symlink("/dev/zero", native(QStringLiteral("zero.cfg")).constData()), 0);
    makeDir(QStringLiteral("folder.ini"));
    // Truncating upwards makes a sparse file, so the size costs no disk space. An ASSERT inside
    // the lambda leaves only the lambda, not the test.
    const auto sized = [this](const QString& name, qint64 size) {
        writeFile(name, QByteArray());
        ASSERT_EQ(::truncate(native(name).constData(), size), 0) << std::strerror(errno);
    };
    sized(QStringLiteral("huge.txt"), textfile::kMaxReadBytes + 1);
    // The limit itself is still allowed; one byte more is refused.
    sized(QStringLiteral("largest.txt"), textfile::kMaxReadBytes);

    const struct {
        const char* name;
        const char* reason; // nullptr: read
    } cases[] = {
        {"fifo.rsp", "it is a named pipe (FIFO), not a regular file"},
        {"zero.cfg", "it is a character device, not a regular file"},
        {"folder.ini", "it is a folder, not a regular file"},
        {"huge.txt", "it is larger than 64 MiB"},
        {"largest.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // The read has a thread of its own so that one that blocks on the FIFO fails the test
        // after ten seconds instead of hanging it. The reference to name holds because get() below
        // waits for the thread within the same round.
        auto read = std::async(std::launch::async, [&name] { return textfile::readBytes(name); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waited on the FIFO";
            // A writer that comes and goes lets the waiting read end.
            ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
        }
        try {
            // get() throws again here what the read threw in its thread.
            const QByteArray bytes = read.get();
            EXPECT_EQ(c.reason, nullptr) << "read " << bytes.size() << " bytes";
            EXPECT_EQ(bytes.size(), textfile::kMaxReadBytes);
        } catch (const IoError& e) {
            // Stops before the null reason could be put into the expected message.
            ASSERT_NE(c.reason, nullptr) << e.what();
            EXPECT_EQ(e.fileName(), name);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("\"%1\": %2").arg(name, c.reason)))
                << e.what();
        }
    }
}
