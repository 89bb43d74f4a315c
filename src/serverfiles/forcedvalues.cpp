#include "serverfiles/forcedvalues.h"

#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"

#include <QCoreApplication>

namespace serverfiles {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("serverfiles", text);
}

// Indexes of cbGtype.
constexpr int kCaptureTheFlag = 3;
constexpr int kSurvival = 4;
constexpr int kDoubleDomination = 5;
constexpr int kKingOfTheHill = 6;
constexpr int kDuel = 7;

} // namespace

QList<ForcedValue> forcedValues(const ServerSettings& s, const ServerDialect& dialect) {
    QList<ForcedValue> forced;
    if (!dialect.hasServerVariables())
        return forced;
    switch (s.cbGtype) {
    case kDuel:
        forced.append({"cbMaxplayers", tr("Duel: 2"), tr("Duel always runs 2 players.")});
        forced.append({"cbOverTime", tr("Duel: on"), tr("Duel always plays overtime on a tie.")});
        forced.append({"seDeathLimit", tr("Duel: 15-60"),
                       tr("Duel keeps the death limit within 15-60 seconds.")});
        break;
    case kSurvival:
        forced.append({"seDeathLimit", tr("Survival: 1-5"),
                       tr("Survival keeps the death limit within 1-5 seconds.")});
        break;
    case kCaptureTheFlag:
    case kDoubleDomination:
    case kKingOfTheHill:
        forced.append({"seFraglimit", tr("not used"),
                       tr("This game type plays without a frag limit: the server runs 0.")});
        break;
    default:
        break;
    }
    if (s.cbAd != 0) {
        const QString why = tr("While it is advertised on the master, the server runs a spam "
                               "limit of 4 messages in 10 seconds.");
        forced.append({"seSpam", tr("master: 4"), why});
        forced.append({"seSpamW", tr("master: 10"), why});
    }
    return forced;
}

QList<const char*> forcedControls() {
    return {"cbMaxplayers", "cbOverTime", "seDeathLimit", "seFraglimit", "seSpam", "seSpamW"};
}

} // namespace serverfiles
