#pragma once

#include <QStringList>

#include <array>
#include <optional>

struct ServerSettings;

// The fields one game type fills when the user picks it in cbGtype.
struct GameTypeRow {
    const char* caption;
    // The newer server's "gametype" number; the older one says the first four types by
    // switches instead.
    int number;
    int cbSkill;
    int seFraglimit;
    int seTimelimit;
    int seScorelimit;
    const char* edtDMFlags;
    const char* edtDMFlags2;
    int cbMaxclients;
    int cbMaxplayers;
    bool cbRestart;
    bool cbOverTime;
    std::optional<int> seMaxLives = std::nullopt;
    // What the newer server keeps: Survival's death limit within 1-5, Duel's within 15-60
    // and its warm-up in minutes.
    std::optional<int> seDeathLimit = std::nullopt;
    std::optional<int> seWarmupTime = std::nullopt;
};

enum class Preset { DM10OS, DM20AltDeath, DM30, BloodBath };

// One named deathmatch set-up of the menu "Presets"; an empty cell leaves its field as it is.
struct PresetRow {
    Preset preset;
    const char* caption;  // the menu item's caption
    const char* menuItem; // the menu item's object name
    const char* shortcut; // as a QKeySequence text
    const char* edtDMFlags;
    const char* edtDMFlags2;
    int cbMaxclients;
    int cbMaxplayers;
    std::optional<int> seTimelimit;
    std::optional<int> seFraglimit;
    std::optional<int> seDeathLimit;
    bool cbRestart;
};

// One row per item of cbGtype: the four types every server has, then the newer server's.
// The items keep this order whatever the numbers, so that an index saved for one version
// means the same type in the other.
const std::array<GameTypeRow, 8>& gameTypeTable();
const std::array<PresetRow, 4>& presetTable();

// The "gametype" number of a cbGtype index, and the index of a number; -1 for none.
int gameTypeNumber(int index);
int gameTypeIndex(int number);

// The user's selection in cbGtype: fills the row of `index`; any other index sets nothing.
// Setting cbGtype from code never calls this.
void applyGameType(ServerSettings& settings, int index);

// The controls of the fields a game type row fills whose values differ from `before` to
// `after`, in the row's order.
QStringList changedByGameType(const ServerSettings& before, const ServerSettings& after);

// Sets cbGtype to "Deathmatch" from code (so no game type row comes in), then the preset's
// cells.
void applyPreset(ServerSettings& settings, Preset preset);
