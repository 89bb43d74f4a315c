#include "ftp/bansurl.h"
#include "ftp/passwordprotector.h"
#include "qtprint.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordProtectorTest, SealsWithAFreshNonceAndDetectsTampering) {
    int keyFetches = 0;
    PasswordProtector protector([&keyFetches](const keystore::KeyFits&) {
        ++keyFetches;
        return QByteArray(32, 'k');
    });
    // Plain and empty lines need no key, so reading them never touches the key store.
    EXPECT_EQ(protector.unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(protector.protect(QString()), QString());
    EXPECT_EQ(keyFetches, 0);

    const QString a = protector.protect(QStringLiteral("pw"));
    const QString b = protector.protect(QStringLiteral("pw"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordProtector::isProtected(a));
    EXPECT_EQ(protector.unprotect(a), QStringLiteral("pw"));
    EXPECT_EQ(keyFetches, 1);

    QByteArray sealed = QByteArray::fromBase64(a.mid(5).toLatin1());
    sealed[sealed.size() - 1] = static_cast<char>(sealed.back() ^ 1);
    EXPECT_EQ(protector.unprotect(QStringLiteral("enc1:") + QString::fromLatin1(sealed.toBase64())),
              std::nullopt);
    EXPECT_EQ(protector.unprotect(QStringLiteral("enc1:AAAA")), std::nullopt);
}

TEST(PasswordProtectorTest, KeyOfTheWrongSizeIsAnError) {
    PasswordProtector protector([](const keystore::KeyFits&) { return QByteArray(16, 'k'); });
    EXPECT_ANY_THROW(protector.protect(QStringLiteral("pw")));
}

TEST(BansUrlTest, BuildsTheUrlWithTheDecimalPortAndNothingEscaped) {
    EXPECT_EQ(bansurl::build("ban", "p@ss:w", "ftp.example.org", 21, "bans.txt"),
              QStringLiteral("ftp://ban:p@ss:w@ftp.example.org:21/bans.txt"));
    EXPECT_EQ(bansurl::build("u", "pw", "10.0.0.2", 2100, "/abs/zd bans.txt"),
              QStringLiteral("ftp://u:pw@10.0.0.2:2100//abs/zd bans.txt"));
}

TEST(BansUrlTest, MasksOnlyThePassword) {
    const struct {
        QString url;
        QString shown;
    } cases[] = {
        {"ftp://ban:secret@host:21/bans.txt", "ftp://ban:******@host:21/bans.txt"},
        {"ftp://ban:p@ss:w@host:21/a@b.txt", "ftp://ban:******@host:21/a@b.txt"},
        {"FTP://u:pw@host/x", "FTP://u:**@host/x"},
        {"ftp://u:@host:21/x", "ftp://u:@host:21/x"},
        {"ftp://host:21/x", "ftp://host:21/x"},
        {"http://u:pw@host:80/x", "http://u:pw@host:80/x"},
        {"http://", "http://"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bansurl::masked(c.url), c.shown) << c.url.toStdString();
}

// Whatever user name and host the FTP settings take, the built URL shows no password.
TEST(BansUrlTest, MasksThePasswordOfEveryBuiltUrl) {
    const struct {
        QString user;
        QString password;
        QString host;
        QString path;
        QString shown;
    } cases[] = {
        {"bob@example.com", "secret", "ftp.example.org", "bans.txt",
         "ftp://bob@example.com:******@ftp.example.org:21/bans.txt"},
        {"bob@example.com", "p@ss:w/x", "10.0.0.2", "a@b:1.txt",
         "ftp://bob@example.com:********@10.0.0.2:21/a@b:1.txt"},
        {"ban", "secret", "::1", "bans.txt", "ftp://ban:******@::1:21/bans.txt"},
        {"ban", "secret", "2001:db8::5", "/srv/bans.txt",
         "ftp://ban:******@2001:db8::5:21//srv/bans.txt"},
        {"ban", "secret", "fe80::1%eth0", "bans.txt", "ftp://ban:******@fe80::1%eth0:21/bans.txt"},
        {"ban", "se@cret", "[::1]", "x", "ftp://ban:*******@[::1]:21/x"},
        {"", "secret", "host", "me@home.txt", "ftp://:******@host:21/me@home.txt"},
        // A user holding ":" cannot be told from the password; its tail is masked as well.
        {"a:b", "pw", "host", "x", "ftp://a:****@host:21/x"},
    };
    for (const auto& c : cases) {
        const QString url = bansurl::build(c.user, c.password, c.host, 21, c.path);
        EXPECT_EQ(bansurl::masked(url), c.shown) << url.toStdString();
    }
}

} // namespace
