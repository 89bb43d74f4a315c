#include "serverfiles/forcedvalues.h"
#include "settings/serversettings.h"
#include "support/dialects.h"

#include <gtest/gtest.h>

namespace {

using serverfiles::forcedValues;

QStringList notesOf(const ServerSettings& s, const ServerDialect& dialect) {
    QStringList notes;
    for (const serverfiles::ForcedValue& forced : forcedValues(s, dialect))
        notes << QLatin1String(forced.control) + QLatin1Char('=') + forced.shortText;
    return notes;
}

// The pages say beside a control what the newer server runs in its place, in the game type
// and advertising chosen now; the older one forces nothing known.
TEST(ForcedValues, ThePagesNameWhatTheServerRunsNow) {
    const struct {
        int cbGtype;
        int cbAd;
        QStringList notes;
    } cases[] = {
        {1, 0, {}},
        {7, 0,
         {"cbMaxplayers=Duel: 2", "cbOverTime=Duel: on", "seDeathLimit=Duel: 15-60"}},
        {4, 0, {"seDeathLimit=Survival: 1-5"}},
        {3, 0, {"seFraglimit=not used"}},
        {5, 0, {"seFraglimit=not used"}},
        {6, 0, {"seFraglimit=not used"}},
        {2, 1, {"seSpam=master: 4", "seSpamW=master: 10"}},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        s.cbGtype = c.cbGtype;
        s.cbAd = c.cbAd;
        EXPECT_EQ(notesOf(s, zserv110()), c.notes) << c.cbGtype << "/" << c.cbAd;
        EXPECT_TRUE(notesOf(s, zserv108()).isEmpty());
    }
    ServerSettings duel;
    duel.cbGtype = 7;
    duel.cbAd = 0;
    EXPECT_EQ(forcedValues(duel, zserv110()).constFirst().text,
              QStringLiteral("Duel runs it at 2. It does now: the game type is Duel."));
}

} // namespace
