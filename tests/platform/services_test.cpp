// Built without the library folder on its RUNPATH: the services module cannot be found, as
// in an installation that lost it. Every way in must say which module is missing.
#include "ftp/ftpclient.h"
#include "platform/errors.h"
#include "platform/keystore.h"
#include "platform/services.h"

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

} // namespace
