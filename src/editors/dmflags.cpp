/*
 * Describes the flag words as pages of boxes and does the arithmetic between a number and its
 * ticks. Two sources feed the pages: fixed tables for the older server, and the table of server
 * variables for dialects that have them. pages() chooses between the two, and the page it returns
 * carries the rule by which ticks() must read a number. click() then changes the number by one bit
 * at a time. No state is kept between calls.
 */
#include "editors/dmflags.h"

#include "serverfiles/serverdialect.h"
#include "settings/servervariables.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <string_view>

namespace {

// Each row holds the bit's value, the name of its box, the caption and the hint. The rows must
// stay in ascending order of value, because ticks() subtracts from the last row down. The array
// size has to match the rows: a larger one would leave zeroed entries at the end, and a value of 0
// would always come out ticked.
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

// Ascending like the table above. All 26 bits together make 67108863, which is where the eight
// digits in fieldLength() come from.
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

// The rule each switch stands for, in the few words of the older captions; its meaning
// stays in the hint. A switch added to the table later falls back to its meaning.
const std::pair<std::string_view, const char*> kCaptions[] = {
    {"sv_allow_target_names", "Allow target names"},
    {"sv_allowzoom", "Allow zoom"},
    {"sv_barrelrespawn", "Respawn barrels"},
    {"sv_berserkspawn", "Spawn with berserk"},
    {"sv_brightskins", "Bright skins"},
    {"sv_ctf_old_convention", "Old CTF convention"},
    {"sv_dbljump", "Double jump"},
    {"sv_falldamage", "Falling damage (Hexen)"},
    {"sv_fastmonsters", "Fast monsters"},
    {"sv_forcerespawn", "Force respawn"},
    {"sv_fullscreen", "Force 4:3 view"},
    {"sv_hide_countries", "Hide player countries"},
    {"sv_infiniteammo", "Infinite ammo"},
    {"sv_infiniteitems", "Infinite items"},
    {"sv_insta_switch", "Instant weapon switch"},
    {"sv_instagib", "Instagib"},
    {"sv_instatele", "Instant teleport"},
    {"sv_itemrespawn", "Respawn items"},
    {"sv_keepkeys", "Keep keys"},
    {"sv_keys_inteammodes", "Spawn keys in team modes"},
    {"sv_keys_stay", "Keys stay"},
    {"sv_keys_teamkeys", "Assign team keys"},
    {"sv_monsterrespawn", "Respawn monsters"},
    {"sv_multikeybinds", "Allow multi-key binds"},
    {"sv_newthrust", "ZDoom 2.x ThrustThing"},
    {"sv_niceweapons", "Nice weapons"},
    {"sv_no_team_starts", "No team starts"},
    {"sv_noarmor", "No armor"},
    {"sv_nochasemode", "No chase camera"},
    {"sv_nocrosshair", "Disable crosshair"},
    {"sv_noepisodereset", "No episode reset"},
    {"sv_noexit", "No exit"},
    {"sv_noexitkill", "Don't kill on exit"},
    {"sv_nofreelook", "No freelook"},
    {"sv_nohealth", "No health"},
    {"sv_noitems", "No pickups"},
    {"sv_nojump", "No jump"},
    {"sv_nomonsters", "No monsters"},
    {"sv_nopassover", "Infinitely tall actors"},
    {"sv_nosuper", "No spheres"},
    {"sv_oldblast", "Classic blast physics"},
    {"sv_olddeath", "Classic death view"},
    {"sv_olddropoff", "Classic drop-offs"},
    {"sv_oldfalldamage", "Falling damage (ZDoom)"},
    {"sv_oldmissileclip", "Classic missile clipping"},
    {"sv_oldsoundcut", "Classic sound cutoff"},
    {"sv_oldwallrun", "Classic wallrun"},
    {"sv_oldweaponswitch", "Classic weapon switching"},
    {"sv_oldwepsound", "Classic pickup sounds"},
    {"sv_powerful_monsters", "2x monster damage"},
    {"sv_resetinventory", "Reset inventory"},
    {"sv_respawnprotect", "Spawn protection"},
    {"sv_respawnsuper", "Artifacts respawn"},
    {"sv_samelevel", "Stay at same level"},
    {"sv_samespawnspot", "Spawn where died"},
    {"sv_silentbfg", "Silent BFG"},
    {"sv_spawnfarthest", "Spawn farthest"},
    {"sv_specteamblock", "Spectators see own team only"},
    {"sv_strong_monsters", "2x monster health"},
    {"sv_telemissiles", "Teleport missiles"},
    {"sv_trace", "Shots pass self-referencing sectors"},
    {"sv_useblocking", "Use blocking"},
    {"sv_vampire", "Vampire mode"},
    {"sv_voodoo_spawns", "Spawn on voodoo doll starts"},
    {"sv_weapondrop", "Drop weapons"},
    {"sv_weaponstay", "Weapons stay"},
};

// Ties the name of a field's control, as a dialect knows it, to the member of the settings holding
// its text.
struct WordField {
    const char* control;
    QString ServerSettings::*field;
};
// Ordered by word, so word n is at index n - 1; pages() and field() both count on that.
const std::array<WordField, 3> kFields = {{
    {"edtDMFlags", &ServerSettings::edtDMFlags},
    {"edtDMFlags2", &ServerSettings::edtDMFlags2},
    {"edtDMFlags3", &ServerSettings::edtDMFlags3},
}};

} // namespace

namespace dmflags {
namespace {

// The table is the newest release's; the older server keeps the groups it always had.
bool namesBitsAsTheTable(const ServerDialect& dialect) {
    // A dialect with server variables gets its bits from their table, any other the fixed groups.
    // pages() and fieldLength() both ask here, so the boxes and the length of the field can't
    // disagree about the version.
    return dialect.hasServerVariables();
}

// The tables hold untranslated literals, since they are initialized before a translator can be
// installed. Translating on use picks up the language in force when a page is built.
QString translated(const char* text) {
    return QCoreApplication::translate("dmflags", text);
}

// "sv_keys_stay" -> "cbkeysstay", as the older boxes are named after their switches.
QString controlOf(const QString& name) {
    // Later underscores go too, so "sv_no_team_starts" becomes "cbnoteamstarts", the name the
    // fixed table uses for the same switch. A name without the "sv_" prefix only gains the "cb".
    QString control = name;
    if (control.startsWith(QLatin1String("sv_")))
        control.remove(0, 3);
    return QLatin1String("cb") + control.remove(QLatin1Char('_'));
}

// Both older pages are marked as standing alone, which makes the window use plain group boxes
// instead of tabs and show one at a time.
Page olderPage(bool flags2) {
    Page page{flags2 ? 2 : 1,
              flags2 ? QStringLiteral("gbDMFLAGS2") : QStringLiteral("gbDMFLAGS"),
              flags2 ? translated("DMFLAGS 2") : translated("DMFLAGS"),
              TickRule::TopDown,
              true,
              {}};
    for (const DMFlag& flag : group(flags2)) {
        page.boxes.append({flag.value, QLatin1String(flag.control), translated(flag.caption),
                           QLatin1String(flag.hint)});
    }
    return page;
}

// The control and the title both come from the word's name in capitals: a word named "dmflags"
// would give "tsDMFLAGS" and "DMFLAGS".
Page tablePage(int word) {
    const QString name = servervariables::flagWordName(word);
    Page page{word, QLatin1String("ts") + name.toUpper(), name.toUpper(), TickRule::SetBits, false,
              {}};
    for (const servervariables::Variable* bit : servervariables::flagBits(word)) {
        // The box keeps its bit as an int, so the highest of 32 bits would turn negative; ticks()
        // converts back to unsigned before it compares.
        const int value = static_cast<int>(bit->dmflagsBit);
        page.boxes.append(
            {value, controlOf(bit->name), caption(*bit),
             QStringLiteral("%1 (%2): %3").arg(bit->name, QString::number(value), bit->meaning)});
    }
    return page;
}

} // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const DMFlag> group(bool flags2) {
    if (flags2)
        return kFlags2;
    return kFlags;
}

// A word whose field the dialect lacks gets no page, so a page's index in the list need not be its
// word less one; callers should go by Page::word. The window reads the first page unchecked, so a
// dialect needs at least one of these fields.
QList<Page> pages(const ServerDialect& dialect) {
    if (!namesBitsAsTheTable(dialect))
        return {olderPage(false), olderPage(true)};
    QList<Page> pages;
    for (int word = 1; word <= 3; ++word) {
        if (dialect.hasControl(kFields[word - 1].control))
            pages.append(tablePage(word));
    }
    return pages;
}

// The result has one entry per box, in the order of page.boxes.
QList<bool> ticks(const Page& page, qint64 value) {
    QList<bool> ticked(page.boxes.size(), false);
    if (page.rule == TickRule::SetBits) {
        // Only the low 32 bits count, whatever the sign: 5 ticks the boxes of 1 and 4, and -1
        // ticks them all. Bits without a box are passed over.
        const auto word = static_cast<quint32>(value);
        for (qsizetype i = 0; i < ticked.size(); ++i)
            ticked[i] = (word & static_cast<quint32>(page.boxes[i].value)) != 0;
        return ticked;
    }
    // Subtracts each bit that still fits, from the largest down: 6 takes 4, then 2. Upwards it
    // would go wrong, as 4 would first lose 1 and then 2. For numbers within the table's bits this
    // equals testing them, but larger ones differ: 16777217 on the first older page ticks all 24
    // boxes and leaves 2 over, where a bit test would tick only the box of 1. A negative number
    // ticks nothing.
    qint64 remainder = value;
    for (qsizetype i = ticked.size() - 1; i >= 0; --i) {
        const int bit = page.boxes[i].value;
        if (remainder >= bit) {
            ticked[i] = true;
            remainder -= bit;
        }
    }
    return ticked;
}

// Adds or subtracts instead of rebuilding the number from the boxes, so whatever has no box
// survives the click: 5 with the box of 2 ticked becomes 7. The box must have agreed with the
// number before, because adding a bit already set carries into the next one: 6 + 2 gives 8.
qint64 click(qint64 shown, int bitValue, bool nowTicked) {
    return nowTicked ? shown + bitValue : shown - bitValue;
}

// The word must be 1 to 3; the index is not checked.
QString ServerSettings::*field(int word) {
    return kFields[word - 1].field;
}

int fieldLength(const ServerDialect& dialect) {
    // The newest server takes a word up to 2147483647; the older calculator's fields held
    // eight digits, enough for its 26 bits.
    return namesBitsAsTheTable(dialect) ? 10 : 8;
}

// Looks for the exact name among the short captions first, and shortens the variable's meaning
// only when there is none.
QString caption(const servervariables::Variable& variable) {
    for (const auto& [name, text] : kCaptions) {
        if (variable.name == QLatin1String(name.data(), qsizetype(name.size())))
            return translated(text);
    }
    // Static, so the pattern is built once and not for each caption.
    static const QRegularExpression remark(QStringLiteral(" *\\([^)]*\\)"));
    QString meaning = variable.meaning;
    // Remarks in parentheses go before the cut at the colon, so a colon inside one doesn't end the
    // caption early: "Drop weapons (default: off): on death" gives "Drop weapons". Without a colon
    // indexOf() returns -1, and left(-1) keeps the whole text.
    meaning.remove(remark);
    return meaning.left(meaning.indexOf(QLatin1Char(':'))).trimmed();
}

} // namespace dmflags
