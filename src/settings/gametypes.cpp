/*
 * Holds the fixed tables of game types and deathmatch presets and copies their rows into the
 * settings. A game type is known by its row index in the settings and by a separate number, and
 * two lookups translate between them. Optional cells are written only when they hold a value, so
 * other rows leave those settings alone. A comparison over the same fields tells which of them
 * differ between two states of the settings.
 */
#include "settings/gametypes.h"

#include "settings/serversettings.h"
#include "settings/settingfields.h"

// Row order is the index, so a new type belongs at the end. The trailing optional cells are lives,
// death limit and warm-up: Survival sets 3 and 5 and no warm-up, Duel skips lives and sets 60 and
// 5.
const std::array<GameTypeRow, 8>& gameTypeTable() {
    // The newer types borrow the limits of their nearest older type: Survival is
    // Cooperative with lives, Double Domination a team objective game like Capture The
    // Flag, King of the Hill a timed team game, Duel Deathmatch for two, in
    // sudden death on a tie as the server plays it.
    static const std::array<GameTypeRow, 8> rows = {{
        {"Cooperative", 2, 3, 0, 0, 0, "278660", "131408", 16, 12, false, false},
        {"Deathmatch", 0, 4, 40, 15, 0, "283652", "1179648", 12, 8, true, false},
        {"Team Deathmatch", 1, 4, 0, 0, 100, "283652", "131072", 16, 16, true, false},
        {"Capture The Flag", 3, 4, 0, 15, 5, "283780", "655376", 14, 10, false, true},
        {"Survival", 4, 3, 0, 0, 0, "278660", "131408", 16, 12, false, false, 3, 5},
        {"Double Domination", 5, 4, 0, 15, 5, "283780", "655376", 14, 10, false, true},
        {"King of the Hill", 6, 4, 0, 15, 100, "283652", "131072", 16, 16, true, false},
        {"Duel", 9, 4, 50, 10, 0, "283652", "1179648", 8, 2, true, true, std::nullopt, 60, 5},
    }};
    return rows;
}

// A 0 here is a value to write, while std::nullopt leaves the field alone: DM 1.0 (OS) sets the
// time limit to 0 but keeps the current frag limit.
const std::array<PresetRow, 4>& presetTable() {
    static const std::array<PresetRow, 4> rows = {{
        {Preset::DM10OS, "DM 1.0 (OS)", "DM10OS1", "Ctrl+F1", "4920324", "392704", 4, 2, 0,
         std::nullopt, 0, true},
        {Preset::DM20AltDeath, "DM 2.0 (AltDeath)", "DM20AltDeath1", "Ctrl+F2", "4935712",
         "1441280", 8, 4, 0, std::nullopt, 0, false},
        {Preset::DM30, "DM 3.0", "DM301", "Ctrl+F3", "4936708", "392704", 12, 8, 15, std::nullopt,
         180, false},
        {Preset::BloodBath, "BloodBath", "BloodBath1", "Ctrl+F4", "283780", "1049097", 0, 0, 30, 50,
         30, true},
    }};
    return rows;
}

int gameTypeNumber(int index) {
    if (index < 0 || index >= static_cast<int>(gameTypeTable().size()))
        return -1;
    return gameTypeTable()[static_cast<std::size_t>(index)].number;
}

// Number and index can differ: Duel is number 9 at index 7, so 9 gives 7, while 7 gives -1.
int gameTypeIndex(int number) {
    const auto& rows = gameTypeTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].number == number)
            return static_cast<int>(i);
    }
    return -1;
}

// Leaves cbGtype itself untouched; only the fields that depend on it are filled.
void applyGameType(ServerSettings& settings, int index) {
    if (index < 0 || index >= static_cast<int>(gameTypeTable().size()))
        return;
    const GameTypeRow& row = gameTypeTable()[static_cast<std::size_t>(index)];
    settings.cbSkill = row.cbSkill;
    settings.seFraglimit = row.seFraglimit;
    settings.seTimelimit = row.seTimelimit;
    settings.seScorelimit = row.seScorelimit;
    settings.edtDMFlags = QString::fromLatin1(row.edtDMFlags);
    settings.edtDMFlags2 = QString::fromLatin1(row.edtDMFlags2);
    settings.cbMaxclients = row.cbMaxclients;
    settings.cbMaxplayers = row.cbMaxplayers;
    settings.cbRestart = row.cbRestart;
    settings.cbOverTime = row.cbOverTime;
    if (row.seMaxLives)
        settings.seMaxLives = *row.seMaxLives;
    if (row.seDeathLimit)
        settings.seDeathLimit = *row.seDeathLimit;
    if (row.seWarmupTime)
        settings.seWarmupTime = *row.seWarmupTime;
}

QStringList changedByGameType(const ServerSettings& before, const ServerSettings& after) {
    // Has to name each field that applyGameType writes, since one left out would change without
    // being reported.
    static const char* const filled[] = {
        "cbSkill",     "seFraglimit",  "seTimelimit",  "seScorelimit", "edtDMFlags",
        "edtDMFlags2", "cbMaxclients", "cbMaxplayers", "cbRestart",    "cbOverTime",
        "seMaxLives",  "seDeathLimit", "seWarmupTime"};
    QStringList changed;
    for (const char* name : filled) {
        const settingfields::Field& field = settingfields::named(name);
        // The member pointer that is set tells the field's type; with neither text nor number, the
        // field is taken as a switch.
        const bool differs = field.text     ? before.*field.text != after.*field.text
                             : field.number ? before.*field.number != after.*field.number
                                            : before.*field.on != after.*field.on;
        if (differs)
            changed << QLatin1String(name);
    }
    return changed;
}

void applyPreset(ServerSettings& settings, Preset preset) {
    for (const PresetRow& row : presetTable()) {
        if (row.preset != preset)
            continue;
        // This is the row index of Deathmatch, not its number, which is 0. Skill, score limit,
        // overtime, lives and warm-up keep their earlier values, as a preset has no cells for
        // them.
        settings.cbGtype = 1;
        settings.edtDMFlags = QString::fromLatin1(row.edtDMFlags);
        settings.edtDMFlags2 = QString::fromLatin1(row.edtDMFlags2);
        settings.cbMaxclients = row.cbMaxclients;
        settings.cbMaxplayers = row.cbMaxplayers;
        if (row.seTimelimit)
            settings.seTimelimit = *row.seTimelimit;
        if (row.seFraglimit)
            settings.seFraglimit = *row.seFraglimit;
        if (row.seDeathLimit)
            settings.seDeathLimit = *row.seDeathLimit;
        settings.cbRestart = row.cbRestart;
        return;
    }
}
