/*
 * Holds the two tables of rule bits and the arithmetic that turns a number into ticks and a click
 * into a new number. The calculator builds its boxes from group(), sets them by ticks() and passes
 * clicks through click(). Results come in table order, so an entry's position is what links a
 * flag, its box and its tick.
 */
#include "editors/dmflags.h"

#include <array>

namespace {

// Entry i holds 2 to the power i, as 32 at index 5 does. ticks() walks the table backwards and
// needs the values ascending, so a new entry belongs at its bit's place. The control name becomes
// the check box's object name, the caption its text and the hint its tooltip.
const std::array<DMFlag, 24> kFlags = {{
    {1, "cbnohealth", "No health", "sv_nohealth (1)"},
    {2, "cbnoitems", "No powerups", "sv_noitems (2)"},
    {4, "cbweaponstay", "Weapons stay", "sv_weaponstay (4)"},
    {8, "cbfalldamage", "Falling damage (ZDoom)", "sv_falldamage (8)"},
    {16, "cboldfalldamage", "Falling damage (Hexen)", "sv_oldfalldamage (16)"},
    {32, "cbnoexitkill", "Don't kill on exit", "sv_noexitkill (32)"},
    {64, "cbsamelevel", "Stay at same level", "sv_samelevel (64)"},
    {128, "cbspawnfarthest", "Spawn farthest", "sv_spawnfarthest (128)"},
    {256, "cbforcerespawn", "Force respawn", "sv_forcerespawn (256)"},
    {512, "cbnoarmor", "No armor", "sv_noarmor (512)"},
    {1024, "cbnoexit", "No exit", "sv_noexit (1024)"},
    {2048, "cbinfiniteammo", "Infinite ammo", "sv_infiniteammo (2048)"},
    {4096, "cbnomonsters", "No monsters", "sv_nomonsters (4096)"},
    {8192, "cbmonsterrespawn", "Respawn monsters", "sv_monsterrespawn (8192)"},
    {16384, "cbitemrespawn", "Respawn items", "sv_itemrespawn (16384)"},
    {32768, "cbfastmonsters", "Fast monsters", "sv_fastmonsters (32768)"},
    {65536, "cbnojump", "No jump", "sv_nojump (65536)"},
    {131072, "cbnofreelook", "No freelook", "sv_nofreelook (131072)"},
    {262144, "cbrespawnsuper", "Megapowerups respawn", "sv_respawnsuper (262144)"},
    {524288, "cbnopassover", "Infinitely tall actors", "sv_nopassover (524288)"},
    {1048576, "cbresetinventory", "Reset inventory", "sv_resetinventory (1048576)"},
    {2097152, "cbnosuper", "No spheres", "sv_nosuper (2097152)"},
    {4194304, "cbnocrosshair", "Disable crosshair", "sv_nocrosshair (4194304)"},
    {8388608, "cbquadrespawntime", "Quad respawn time", "sv_quadrespawntime (8388608)"},
}};

// These 26 bits add up to 67108863, the largest number that the boxes of this group can express by
// themselves.
const std::array<DMFlag, 26> kFlags2 = {{
    {1, "cbtelemissiles", "Teleport missiles", "sv_telemissiles (1)"},
    {2, "cbweapondrop", "Drop weapons", "sv_weapondrop (2)"},
    {4, "cbsamespawnspot", "Spawn where died", "sv_samespawnspot (4)"},
    {8, "cbbarrelrespawn", "Respawn barrels", "sv_barrelrespawn (8)"},
    {16, "cbrespawnprotect", "Spawn protection", "sv_respawnprotect (16)"},
    {32, "cbniceweapons", "Nice weapons", "sv_niceweapons (32)"},
    {64, "cbkeepkeys", "Keep keys", "sv_keepkeys (64)"},
    {128, "cbstrongmonsters", "2x monster health", "sv_strong_monsters (128)"},
    {256, "cbpowerfulmonsters", "2x monster damage", "sv_powerful_monsters (256)"},
    {512, "cboldwepsound", "Classic pickup sounds", "sv_oldwepsound (512)"},
    {1024, "cbsilentbfg", "Silent BFG", "sv_silentbfg (1024)"},
    {2048, "cboldwallrun", "Classic wallrun", "sv_oldwallrun (2048)"},
    {4096, "cboldsoundcut", "Classic sound cutoff", "sv_oldsoundcut (4096)"},
    {8192, "cboldpmovement", "Classic player movement", "sv_oldpmovement (8192)"},
    {16384, "cboldrandom", "Classic weapon damage", "sv_oldrandom (16384)"},
    {32768, "cbhidecountries", "Hide player countries", "sv_hide_countries (32768)"},
    {65536, "cboldweaponswitch", "Disable PWO", "sv_oldweaponswitch (65536)"},
    {131072, "cballowtargetnames", "Allow target names", "sv_allow_target_names (131072)"},
    {262144, "cboldjump", "Classic Z movement", "sv_oldjump (262144)"},
    {524288, "cbctfoldconvention", "CTF compatibility", "sv_ctf_old_convention (524288)"},
    {1048576, "cbnoteamstarts", "No team starts", "sv_no_team_starts (1048576)"},
    {2097152, "cbkeysinteammodes", "Spawn keys in team modes", "sv_keys_inteammodes (2097152)"},
    {4194304, "cbkeysteamkeys", "Assign team keys", "sv_keys_teamkeys (4194304)"},
    {8388608, "cbkeysstay", "Team keys stay", "sv_keys_stay (8388608)"},
    {16777216, "cbuseblocking", "Use blocking", "sv_useblocking (16777216)"},
    {33554432, "cbvoodoodoll", "Voodoo doll compatibility", "sv_voodoo_doll (33554432)"},
}};

} // namespace

namespace dmflags {

// The spans point into static tables, so they stay valid after the call.
std::span<const DMFlag> group(bool flags2) {
    if (flags2)
        return kFlags2;
    return kFlags;
}

// Against DMFLAGS, 37 ticks 32 (5 left), then 4 (1 left), then 1. 16777216 is one more than the 24
// bits add up to, so it ticks all of them and leaves 1 over that no box shows.
QList<bool> ticks(std::span<const DMFlag> flags, qint64 value) {
    QList<bool> ticked(static_cast<qsizetype>(flags.size()), false);
    qint64 remainder = value;
    // The walk must start at the top bit: from the bottom, a value of 4 would tick 1 and 2 and
    // leave 1, too little for the box of 4.
    for (qsizetype i = ticked.size() - 1; i >= 0; --i) {
        const int bit = flags[static_cast<std::size_t>(i)].value;
        if (remainder >= bit) {
            ticked[i] = true;
            remainder -= bit;
        }
    }
    return ticked;
}

// From -1, ticking the box of 4 gives 3, and unticking it again returns to -1. The sum is done in
// qint64, so 2147483647 + 1 is still exact.
qint64 click(qint64 shown, int bitValue, bool nowTicked) {
    return nowTicked ? shown + bitValue : shown - bitValue;
}

} // namespace dmflags
