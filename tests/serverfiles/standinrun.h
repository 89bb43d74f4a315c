#pragma once

#include "serverfiles/serverdialect.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// The stand-in of a server version started on the files saved in `folder`, as Run starts
// the server, and stopped once its first map would run.
struct StandinRun {
    int exitCode = -1;  // -1 when it did not end by itself
    QByteArray output;  // what it printed
    QStringList record; // the commands it understood, one a line
};

inline StandinRun runStandin(const QString& folder, const ServerDialect& dialect) {
    const QString record = folder + QStringLiteral("/record.txt");
    QFile::remove(record);
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZSERV_STANDIN_RECORD"), record);
    env.insert(QStringLiteral("ZSERV_STANDIN_EXIT_AFTER_MS"), QStringLiteral("1"));
    server.setProcessEnvironment(env);
    server.setWorkingDirectory(folder);
    server.setStandardInputFile(QProcess::nullDevice());
    server.start(QLatin1String(dialect.version() == ServerVersion::V110 ? TERVANE_STANDIN_110
                                                                        : TERVANE_STANDIN_108),
                 {QStringLiteral("@default.rsp")});
    EXPECT_TRUE(server.waitForFinished(20000));
    StandinRun run;
    if (server.exitStatus() == QProcess::NormalExit)
        run.exitCode = server.exitCode();
    run.output = server.readAllStandardOutput();
    QFile file(record);
    if (file.open(QIODevice::ReadOnly))
        run.record = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return run;
}
