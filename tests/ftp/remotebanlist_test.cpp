#include "ftp/ftpclient.h"
#include "ftp/remotebanlist.h"
#include "platform/errors.h"
#include "testservers.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

namespace {

// The remote ban workflow against a real FTP server, with no window: the steps it hands
// to the runner are recorded, as the window runs exactly those off its thread.
class RemoteBanListTest : public BanServerTest {
  protected:
    // The text opening showed, or nothing when it showed none.
    std::optional<QString> open(const QString& path = QStringLiteral("bans.txt")) {
        std::optional<QString> shown;
        m_list.open(path, [&shown](const QString& text) { shown = text; });
        return shown;
    }
    QString failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const TervaneError& error) {
            return error.message();
        }
        return {};
    }
    void setPassword(const QString& password) {
        FtpClient::Settings s = m_client.settings();
        s.password = password;
        m_client.setSettings(s);
    }

    QString m_url = QStringLiteral("unchanged");
    QStringList m_steps;
    RemoteBanList m_list{m_client, [this](const QString& url) { m_url = url; },
                         [this](const QString& label, const std::function<void()>& step) {
                             m_steps << label;
                             step();
                         }};
};

TEST_F(RemoteBanListTest, OpenFetchesTheListAndUploadWritesItBackAndGivesTheBanUrl) {
    writeFile("server/bans.txt", "1.2.3.4#spam\n5.6.7.8#x\r9.9.9.9#y\r\n");
    writeFile("remotebans.txt", "left over");

    EXPECT_EQ(open(), QStringLiteral("1.2.3.4#spam\n5.6.7.8#x\n9.9.9.9#y\n"));
    EXPECT_TRUE(m_client.connected());
    m_list.save("1.2.3.4#spam\nnew#1", RemoteBanList::Target::Upload, "bans.txt");
    EXPECT_EQ(readFile("server/bans.txt"), "1.2.3.4#spam\r\nnew#1");
    EXPECT_EQ(m_url,
              QStringLiteral("ftp://banadmin:pw:@x@127.0.0.1:%1/bans.txt").arg(m_server.port()));
    EXPECT_FALSE(QFile::exists(path("remotebans.txt")));
    EXPECT_FALSE(QFile::exists(path("zd_bans.txt")));

    m_list.close();
    EXPECT_FALSE(m_client.connected());
    EXPECT_EQ(m_steps, (QStringList{"Connecting to 127.0.0.1...", "Downloading bans.txt...",
                                    "Uploading bans.txt...", "Disconnecting..."}));
}

TEST_F(RemoteBanListTest, ReplaceWritesTheLocalBanFileOnly) {
    writeFile("server/bans.txt", "a#1\r\n");
    writeFile("zd_bans.txt", "old#old\r\n");
    ASSERT_TRUE(open());
    m_list.save("b#2\nc#3\n", RemoteBanList::Target::ReplaceLocal, "bans.txt");
    EXPECT_EQ(readFile("zd_bans.txt"), "b#2\r\nc#3\r\n");
    EXPECT_EQ(readFile("server/bans.txt"), "a#1\r\n");
    EXPECT_EQ(m_url, "unchanged");
    EXPECT_FALSE(QFile::exists(path("remotebans.txt")));
}

TEST_F(RemoteBanListTest, AnOpenConnectionIsNotOpenedAgain) {
    writeFile("server/bans.txt", "a#1\r\n");
    ASSERT_TRUE(open());
    writeFile("server/bans.txt", "b#2\r\n");
    EXPECT_EQ(open(), std::nullopt);
    EXPECT_EQ(m_steps.size(), 2);
    m_list.close();
    EXPECT_EQ(open(), QStringLiteral("b#2\n"));
}

// The list was not fetched in this opening, so the text to save may be older than the
// server's list, or the local file's: Save refuses and says why.
struct RefusalCase {
    const char* why; // "login", "closed" or "toolarge"
    RemoteBanList::Target target;
    const char* start;
};

class RemoteBanListRefusalTest : public RemoteBanListTest,
                                 public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RemoteBanListRefusalTest, SaveWritesNothingAndGivesTheReason) {
    const RefusalCase c = GetParam();
    writeFile("server/bans.txt", "server#1\r\n");
    writeFile("zd_bans.txt", "local#3\r\n");
    QString reason;
    if (c.why == std::string("login")) {
        setPassword("wrong");
        reason = failureOf([this] { open(); });
        EXPECT_TRUE(reason.contains("530")) << reason.toStdString();
        setPassword(kPassword);
    } else if (c.why == std::string("toolarge")) {
        writeFile("server/bans.txt", QByteArray(RemoteBanList::kMaxListBytes + 1, 'x'));
        reason = failureOf([this] { open(); });
        EXPECT_TRUE(reason.contains("4194305 bytes")) << reason.toStdString();
        EXPECT_FALSE(QFile::exists(path("remotebans.txt")));
    } else {
        ASSERT_TRUE(open());
        m_list.close();
        reason = "the window has not fetched it yet.";
    }

    const QString refusal = failureOf([&] { m_list.save("typed#2", c.target, "bans.txt"); });
    EXPECT_TRUE(refusal.startsWith(QLatin1String(c.start))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(reason)) << refusal.toStdString();
    EXPECT_EQ(readFile("zd_bans.txt"), "local#3\r\n");
    EXPECT_EQ(QDir(path("server")).entryList(QDir::Files), QStringList{"bans.txt"});
    EXPECT_EQ(m_url, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RemoteBanListRefusalTest,
    ::testing::Values(RefusalCase{"login", RemoteBanList::Target::Upload, "Nothing is uploaded."},
                      RefusalCase{"login", RemoteBanList::Target::ReplaceLocal,
                                  "\"zd_bans.txt\" is not replaced."},
                      RefusalCase{"closed", RemoteBanList::Target::Upload, "Nothing is uploaded."},
                      RefusalCase{"toolarge", RemoteBanList::Target::ReplaceLocal,
                                  "\"zd_bans.txt\" is not replaced."}));

TEST_F(RemoteBanListTest, AListMissingOnTheServerCanBeUploadedButReplacesNothingLocally) {
    writeFile("zd_bans.txt", "local#3\r\n");
    const QString why = failureOf([this] { open("new.txt"); });
    EXPECT_TRUE(why.startsWith("Cannot download \"new.txt\"")) << why.toStdString();
    EXPECT_TRUE(m_client.connected());

    EXPECT_TRUE(failureOf([this] {
                    m_list.save("x#1", RemoteBanList::Target::ReplaceLocal, "new.txt");
                }).startsWith("\"zd_bans.txt\" is not replaced."));
    EXPECT_EQ(readFile("zd_bans.txt"), "local#3\r\n");
    m_list.save("1.1.1.1#first\n", RemoteBanList::Target::Upload, "new.txt");
    EXPECT_EQ(readFile("server/new.txt"), "1.1.1.1#first\r\n");
}

// Settings that cannot name a list say which field to fill and where, before any
// connection is tried.
struct SettingsCase {
    const char* host;
    const char* path;
    const char* start;
    const char* field;
};

class RemoteBanListSettingsTest : public RemoteBanListTest,
                                  public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(RemoteBanListSettingsTest, AreRefusedNamingTheFieldAndTheWindow) {
    const SettingsCase c = GetParam();
    FtpClient::Settings s = m_client.settings();
    s.host = QLatin1String(c.host);
    m_client.setSettings(s);
    const QString why = failureOf([&] { open(QLatin1String(c.path)); });
    EXPECT_TRUE(why.startsWith(QLatin1String(c.start))) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(c.field))) << why.toStdString();
    EXPECT_TRUE(why.contains("\"FTP Connection Setup\" (Options > FTP Connection, Shift+F5)"))
        << why.toStdString();
    EXPECT_TRUE(m_steps.isEmpty());
    EXPECT_FALSE(m_client.connected());
}

INSTANTIATE_TEST_SUITE_P(
    MissingOrFolder, RemoteBanListSettingsTest,
    ::testing::Values(SettingsCase{"", "bans.txt", "No FTP server is set.", "\"Server:\""},
                      SettingsCase{"127.0.0.1", "", "No path of the ban file is set.",
                                   "\"Path to file:\""},
                      SettingsCase{"127.0.0.1", "sub/", "The path \"sub/\" names a folder",
                                   "\"Path to file:\""}));

TEST_F(RemoteBanListTest, AFailedUploadKeepsTheUrlAndTheLocalCopy) {
    writeFile("server/bans.txt", "a#1\r\n");
    ASSERT_TRUE(open());
    const QString why = failureOf(
        [this] { m_list.save("a#1\n", RemoteBanList::Target::Upload, "no/such/folder/bans.txt"); });
    EXPECT_TRUE(why.startsWith("Cannot upload")) << why.toStdString();
    EXPECT_EQ(m_url, "unchanged");
    EXPECT_EQ(readFile("remotebans.txt"), "a#1\r\n");
}

} // namespace
