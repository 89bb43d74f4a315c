/*
 * Works out which settings the server overrides with values of its own, and words the reason.
 * forcedRules states the rules for one setting and, from the current game type and
 * master_advertise, whether each applies now. forcedValues runs it over the settings in kControls
 * and keeps the rules in force, ready to be shown beside their controls.
 */
#include "serverfiles/forcedvalues.h"

#include "serverfiles/serverdialect.h"
#include "serverfiles/servervalues.h"
#include "serverfiles/texts.h"
#include "settings/servervariables.h"

#include <algorithm>
#include <initializer_list>

namespace serverfiles {
namespace {

// Read by name through serverValue, so the rules need not know which field holds the setting.
qint64 currentNumber(const ServerSettings& settings, QStringView name) {
    return servervariables::wholeNumber(serverValue(settings, name));
}

QString gameTypeNames(std::initializer_list<int> numbers) {
    QStringList names;
    for (const int number : numbers)
        names << servervariables::gameTypeName(number);
    return names.join(QLatin1String(", "));
}

// The page controls of the settings that can be forced.
constexpr struct {
    // The order here is the order of forcedValues' result. A setting with rules but no entry, such
    // as maxlives, is explained by forcedRules alone.
    const char* setting;
    const char* control;
} kControls[] = {{"maxplayers", "cbMaxplayers"},    {"overtime", "cbOverTime"},
                 {"sv_deathlimit", "seDeathLimit"}, {"fraglimit", "seFraglimit"},
                 {"spam_limit", "seSpam"},          {"spam_window", "seSpamW"}};

} // namespace

// A setting without a rule gives an empty list. A rule is returned even when it does not apply;
// then its "now" is empty, which is how callers tell the two apart.
QList<ForcedRule> forcedRules(QStringView setting, const ServerSettings& settings) {
    const int gameType = int(currentNumber(settings, u"gametype"));
    // Gives the reason when the current game type is among those listed, else an empty text.
    const auto inGameType = [&](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), gameType) != types.end()
                   ? Texts::tr("It does now: the game type is %1.")
                         .arg(servervariables::gameTypeName(gameType))
                   : QString();
    };
    const QString duel = servervariables::gameTypeName(9);
    const QString survival = servervariables::gameTypeName(4);
    QList<ForcedRule> forced;
    if (setting == QLatin1String("spam_limit") || setting == QLatin1String("spam_window")) {
        // The two spam settings share one condition and differ only in the number: 4 for
        // spam_limit, 10 for spam_window.
        const int value = setting == QLatin1String("spam_limit") ? 4 : 10;
        const qint64 advertise = currentNumber(settings, u"master_advertise");
        forced.append(
            {Texts::tr("While master_advertise is not 0 the server runs %1, whatever is set here.")
                 .arg(value),
             advertise != 0 ? Texts::tr("It does now: master_advertise is %1.").arg(advertise)
                            : QString(),
             Texts::tr("master: %1").arg(value)});
    } else if (setting == QLatin1String("fraglimit")) {
        forced.append({Texts::tr("%1 run it at 0.").arg(gameTypeNames({3, 5, 6})),
                       inGameType({3, 5, 6}), Texts::tr("not used")});
    } else if (setting == QLatin1String("maxplayers")) {
        forced.append({Texts::tr("%1 runs it at 2.").arg(duel), inGameType({9}),
                       Texts::tr("%1: 2").arg(duel)});
        // Stated as information only: with "now" left empty it never reaches forcedValues.
        forced.append(
            {Texts::tr("A lower maxclients in the config lowers it to that number."), {}, {}});
    } else if (setting == QLatin1String("overtime")) {
        forced.append({Texts::tr("%1 runs it at 1.").arg(duel), inGameType({9}),
                       Texts::tr("%1: on").arg(duel)});
    } else if (setting == QLatin1String("sv_deathlimit")) {
        forced.append({Texts::tr("%1 clamps it to 15-60 seconds.").arg(duel), inGameType({9}),
                       Texts::tr("%1: 15-60").arg(duel)});
        // Two rules for one setting, but they need game types 9 and 4, so at most one of them
        // applies at a time.
        forced.append({Texts::tr("%1 takes 1-5 seconds; below 1 it runs 5.").arg(survival),
                       inGameType({4}), Texts::tr("%1: 1-5").arg(survival)});
    } else if (setting == QLatin1String("maxlives")) {
        forced.append({Texts::tr("%1 runs 0 as 1.").arg(survival), inGameType({4}), {}});
    }
    return forced;
}

QList<ForcedValue> forcedValues(const ServerSettings& settings, const ServerDialect& dialect) {
    QList<ForcedValue> forced;
    // The rules describe the newer server only, so a dialect without server variables has nothing
    // forced.
    if (!dialect.hasServerVariables())
        return forced;
    for (const auto& page : kControls) {
        for (const ForcedRule& rule : forcedRules(QString::fromLatin1(page.setting), settings)) {
            // With game type 9 and master_advertise 0, three entries remain: maxplayers, overtime
            // and the first sv_deathlimit rule.
            if (!rule.now.isEmpty())
                forced.append(
                    {page.control, rule.shortText, rule.rule + QLatin1Char(' ') + rule.now});
        }
    }
    return forced;
}

} // namespace serverfiles
