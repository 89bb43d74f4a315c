/*
 * Checks the moment a scheduled start falls on and the sentences that report a queued start, a
 * save and a load. The caller passes in "now", so scheduledStart gives the same answer on any day.
 * Its result then goes into taskAdded and queued, which only word it. The save and load sentences
 * are compared whole.
 */
#include "server/statusmessages.h"
#include "settings/serversettings.h"
#include "support/dialects.h"

#include <gtest/gtest.h>

namespace {

// Queued on Tuesday 15 December 2026 at 21:30:20.
const QDateTime kNow(QDate(2026, 12, 15), QTime(21, 30, 20));

// A time equal to now still counts as today: 21:30:20 gives 15 Dec, 21:30:19 gives 16 Dec. Seconds
// appear in the text when they are not zero, so 23:00 stays short.
TEST(StatusMessages, AStartRunsTodayWhileItsTimeIsAheadElseTomorrow) {
    const struct {
        QTime at;
        QDate day;
        const char* taskAdded;
        const char* queued;
    } cases[] = {
        {QTime(23, 0), QDate(2026, 12, 15),
         "Task added! The server starts today, Tue 15 Dec, at 23:00.",
         "Server queued for Tue 15 Dec 23:00"},
        // Within the current minute, to the second.
        {QTime(21, 30, 20), QDate(2026, 12, 15),
         "Task added! The server starts today, Tue 15 Dec, at 21:30:20.",
         "Server queued for Tue 15 Dec 21:30:20"},
        {QTime(21, 30, 19), QDate(2026, 12, 16),
         "Task added! The server starts tomorrow, Wed 16 Dec, at 21:30:19.",
         "Server queued for Wed 16 Dec 21:30:19"},
        {QTime(6, 45), QDate(2026, 12, 16),
         "Task added! The server starts tomorrow, Wed 16 Dec, at 06:45.",
         "Server queued for Wed 16 Dec 06:45"},
    };
    for (const auto& c : cases) {
        const QDateTime start = statusmessages::scheduledStart(c.at, kNow);
        EXPECT_EQ(start, QDateTime(c.day, c.at)) << c.queued;
        // The C locale keeps "Tue" and "Dec" in English whatever the machine's language.
        EXPECT_EQ(statusmessages::taskAdded(start, kNow, QLocale::c()).toStdString(), c.taskAdded);
        EXPECT_EQ(statusmessages::queued(start, QLocale::c()).toStdString(), c.queued);
    }
}

// One second before midnight 00:00 is already past, so the next day is taken, which here carries
// over the month and the year.
TEST(StatusMessages, ATimeAfterMidnightOnTheLastDayOfTheYearRunsInTheNext) {
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(statusmessages::scheduledStart(QTime(0, 0), late),
              QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
}

TEST(StatusMessages, SaveAndLoadNameTheirFilesAndFolder) {
    ServerSettings settings;
    EXPECT_EQ(statusmessages::saved(settings, zserv108(), QStringLiteral("/srv/zd")),
              QStringLiteral("Saved default.rsp, default.cfg, zserv.cfg and tervane.ini in "
                             "/srv/zd for zserv 1.08"));
    // The newer server has no output config.
    EXPECT_EQ(statusmessages::saved(settings, zserv110(), QStringLiteral("/srv/zd")),
              QStringLiteral("Saved default.rsp, default.cfg and tervane.ini in /srv/zd for "
                             "zserv 1.10"));
    // A load names what it read.
    EXPECT_EQ(statusmessages::loaded({QStringLiteral("zserv.cfg")}, QStringLiteral("/srv/zd")),
              QStringLiteral("Loaded zserv.cfg from /srv/zd"));

    // Files named elsewhere are named by their paths.
    settings.leResponse = QStringLiteral("my.rsp");
    settings.leConfig = QStringLiteral("/etc/zd/my.cfg");
    settings.leOutput = QStringLiteral("out/../zs.cfg");
    // With files elsewhere the sentence drops "in /srv/zd" and gives full paths, for tervane.ini
    // too. "out/../zs.cfg" is tidied to /srv/zd/zs.cfg, and the folder's trailing slash is not
    // doubled.
    EXPECT_EQ(statusmessages::saved(settings, zserv108(), QStringLiteral("/srv/zd/")),
              QStringLiteral("Saved /srv/zd/my.rsp, /etc/zd/my.cfg, /srv/zd/zs.cfg and "
                             "/srv/zd/tervane.ini for zserv 1.08"));
    EXPECT_EQ(
        statusmessages::loaded({settings.leResponse, settings.leConfig}, QStringLiteral("/srv/zd")),
        QStringLiteral("Loaded /srv/zd/my.rsp and /etc/zd/my.cfg"));
}

} // namespace
