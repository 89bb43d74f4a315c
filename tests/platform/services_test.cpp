// Built without the library folder on its RUNPATH: the services module cannot be found, as
// in an installation that lost it. Every way in must say which module is missing. Run with
// LD_LIBRARY_PATH=modules, a folder relative to wherever the program runs.
#include "ftp/ftpclient.h"
#include "platform/errors.h"
#include "platform/keystore.h"
#include "platform/services.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TervaneError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

TEST(ServicesModule, AMissingModuleIsNamedWhereverItIsNeeded) {
    FtpClient client;
    FtpClient::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    client.setSettings(settings);
    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"the module itself", [] { services::module(); }},
        {"a second try", [] { services::module(); }},
        {"an FTP connection", [&client] { client.connect(); }},
        {"the keyring", [] { keystore::secretServiceKey(); }},
    };
    for (const auto& c : cases) {
        const QString message = failureOf(c.action);
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("The module \"libtervane-services.so\" cannot be loaded: ")))
            << c.what << ": " << message.toStdString();
    }
    EXPECT_FALSE(client.connected());
}

class RelativeLibraryPath : public TempDirTest {};

TEST_F(RelativeLibraryPath, AModuleInARelativeFolderIsNeverLoaded) {
    ASSERT_EQ(qgetenv("LD_LIBRARY_PATH"), QByteArray("modules"));
    makeDir(QStringLiteral("modules"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TERVANE_MODULE_BUILD_DIR "/libtervane-services.so"),
                            path(QStringLiteral("modules/libtervane-services.so"))));
    const QString message = failureOf([] { services::module(); });
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("The module \"libtervane-services.so\" cannot be loaded: ")))
        << message.toStdString();
}

} // namespace
