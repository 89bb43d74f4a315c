// A stand-in for the game server, for the tests: it reads its command line, response file
// and configuration files as the server does, answers on its console, and records what it
// understood. ZSERV_STANDIN_VERSION selects the server release it behaves as (110 or 108).
// The 1.10 build knows every setting of the launcher's settings table and holds, refuses,
// latches and overrides values as that server does.
//
// Output goes through stdio without flushing, so that, like the server, it is line-buffered
// on a terminal and fully buffered on a pipe or a file.

#include "support/serverwords.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#if ZSERV_STANDIN_VERSION == 110
// The release marker the real executable carries; only the 1.10 build holds it.
[[gnu::used]] static const char kReleaseMarker[] = "ZServ/1.10.13";
// A constant rather than a macro test at each use, so the branches of both releases are compiled
// in either build.
constexpr bool kIs110 = true;
#elif ZSERV_STANDIN_VERSION == 108
constexpr bool kIs110 = false;
#else
#error "ZSERV_STANDIN_VERSION must be 110 or 108"
#endif

namespace {

using Words = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Joins the words from index `from` on with single spaces; the result is empty when `from` is at
// or past the end. Quotes and original spacing are gone by then.
std::string join(const Words& words, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from)
            out += ' ';
        out += words[i];
    }
    return out;
}

// The first character alone decides, so a word such as `-1` counts as an option and ends the words
// gathered before it.
bool startsOption(const std::string& word) {
    return !word.empty() && (word[0] == '-' || word[0] == '+');
}

// Appends lines to the file named by ZSERV_STANDIN_RECORD, each written at once so a test
// sees it even when the server is killed.
void record(const std::string& line) {
    const char* file = std::getenv("ZSERV_STANDIN_RECORD");
    if (file == nullptr || *file == '\0')
        return;
    // Opened and closed for each line, in append mode, so lines add up across runs and no
    // descriptor has to be kept.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + '\n';
    // ::write bypasses stdio, whose buffer would be lost on a kill. The result is named merely to
    // quiet the compiler; a failed write is dropped.
    [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Returns -1 when the variable is unset, empty, negative or has trailing characters, so a caller
// can tell "off" from 0: "250" gives 250, "250ms" gives -1.
long envMilliseconds(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value >= 0) ? value : -1;
}

// Splits one line into commands: `//` outside quotes ends the line, `;` outside quotes
// ends a command, and a quoted part of a word keeps spaces and `;`. In 1.10 `\"` inside
// quotes is a quote; in 1.08 a quote always ends the quoted part.
std::vector<Words> splitLine(const std::string& line) {
    // Starting with one empty command keeps back() valid; a blank line thus yields one command
    // without words, which run() ignores.
    std::vector<Words> commands(1);
    std::string word;
    bool inWord = false;
    bool quoted = false;
    auto endWord = [&] {
        // The flag decides, not the length of the word, so `""` still yields an empty word and a
        // setting can be given an empty value.
        if (inWord)
            commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Just the pair `\"` is special; a backslash before anything else is kept as it
            // stands.
            if (kIs110 && c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                word += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // A quote does not start a new word: `a"b c"d` becomes the single word `ab cd`.
            quoted = true;
            inWord = true;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (c == ';') {
            endWord();
            commands.emplace_back();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            endWord();
        } else {
            word += c;
            inWord = true;
        }
    }
    // The end of the line closes the last word, and also a quoted part whose closing quote never
    // came.
    endWord();
    return commands;
}

// The commands; every other word of 1.10 is a setting of the table.
bool isCommand(const std::string& name) {
    // `set` is absent because run() strips it before asking.
    static const Words both = {
        "add_cvaroverride", "addmap", "maplist", "map", "exec", "echo", "quit", "setaltwads"};
    static const Words only110 = {"get", "cvarlist", "list_cvaroverride"};
    auto in = [&](const Words& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    return in(both) || (kIs110 && in(only110));
}

// 1.08 has no table behind it: a name accepted here is recorded by run() but no value is stored.
// Beyond the list, the numbered rcon names 1 to 9 and whatever begins with `sv_` are accepted.
bool isSetting108(const std::string& name) {
    static const Words settings = {"hostname",
                                   "website",
                                   "email",
                                   "password",
                                   "rcon_password",
                                   "acl",
                                   "motd",
                                   "master_advertise",
                                   "maxclients",
                                   "maxplayers",
                                   "sv_maxclientsperip",
                                   "spam_limit",
                                   "spam_window",
                                   "fraglimit",
                                   "killlimit",
                                   "timelimit",
                                   "teamscorelimit",
                                   "maxteams",
                                   "maxplayersperteam",
                                   "maxlostsouls",
                                   "minplayers",
                                   "removebotswhenhumans",
                                   "overtime",
                                   "skill",
                                   "dmflags",
                                   "dmflags2",
                                   "teamdamage",
                                   "log_disposition",
                                   "banlist_url",
                                   "optional_wads",
                                   "restartemptymap",
                                   "sleep_on_empty",
                                   "specs_dont_disturb_players",
                                   "deathmatch",
                                   "teamplay",
                                   "ctf",
                                   "limitpainelemental",
                                   "cfg_activated"};
    for (int i = 1; i <= 9; ++i) {
        if (name == "rcon_pwd_" + std::to_string(i) || name == "rcon_cmds_" + std::to_string(i))
            return true;
    }
    return std::find(settings.begin(), settings.end(), name) != settings.end() ||
           name.rfind("sv_", 0) == 0;
}

// The settings table, built in: the rows the launcher itself reads.
constexpr char kTable[] =
#include "cvarstable.inc"
    ;

// How a setting holds its value: choices are whole numbers, passwords are text.
enum class Kind { Switch, Integer, Decimal, Text };

// One row of the table together with its live state. The rules are filled in by readTable() and
// then stay fixed; set() and startMap() change the value and the pending change. A switch that is
// a bit of a word keeps no live value of its own: set() changes the word and reported() reads the
// bit back from it.
struct Setting {
    std::string name;
    Kind kind = Kind::Text;
    std::string defaultValue; // as held
    // A missing bound leaves that side open, which is not the same as a bound of 0.
    std::optional<double> min;
    std::optional<double> max;
    std::string word; // the DMFLAGS word whose bit this switch is; empty for none
    std::uint32_t bit = 0;
    std::string flags; // the three columns cvarlist prints
    // What held() does with a number out of range: clamp is tried first, then reset, then
    // zeroOrRange. With none of them the number is kept as given.
    bool clamp = false;
    bool reset = false;
    bool zeroOrRange = false;
    // Refused as soon as the value differs from the default, not after a first attempt.
    bool once = false;
    bool latched = false;
    bool readOnly = false;
    // Can be changed until start-up is over, from the configuration file or the command line.
    bool configOnly = false;
    bool clock = false; // seconds since midnight, in place of a value
    std::string value;
    std::optional<std::string> pending; // a latched change, for the next map
};

// A name the table lacks, created by `set`. Its value is kept as typed, with no kind, range or
// rules.
struct UserSetting {
    std::string name;
    std::string value;
};

// The entry of that name in a list of settings, or null.
template <typename List> auto* named(List& list, const std::string& name) {
    // The pointer leads into the list itself, so it is valid just until the list grows; take it
    // anew after a push_back.
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.name == name; });
    return at == list.end() ? nullptr : &*at;
}

// Map and setting name together are the key; addOverride() keeps at most one entry for each pair.
struct Override {
    std::string map;
    std::string cvar;
    std::string value;
};

// Ends with status 2, apart from the 1 and 255 of the start-up failures. Being noreturn, it lets
// callers go on without handling the failed case.
[[noreturn]] void badTable(const std::string& what) {
    std::fprintf(stderr, "settings table: %s\n", what.c_str());
    std::exit(2);
}

// Empty parts are kept, so cells stay in their columns: "a", two tabs and "b" give three parts,
// the middle one empty. Empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A leading whole number (sign, digits), saturating at the 32-bit limits; 0 when there is none.
long long wholeNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // One past the largest 32-bit value, so that the negative limit fits. Capping at each digit
    // keeps the product from overflowing: "99999999999" ends as 2147483647, and with a minus sign
    // as -2147483648.
    constexpr long long kLimit = 2147483648LL;
    long long number = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        number = std::min(number * 10 + (text[at] - '0'), kLimit);
    return negative ? -number : std::min(number, kLimit - 1);
}

// %g keeps six significant digits and drops trailing zeros: 1.0 is held as "1" and 1234567 as
// "1.23457e+06".
std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The text as the setting holds it, after the rules for a number outside the range.
std::string held(const Setting& s, const std::string& text) {
    if (s.kind == Kind::Text)
        return text;
    // Apart from the exact word "true", a switch is on for a nonzero leading number: "2" is true,
    // "yes" is false.
    if (s.kind == Kind::Switch)
        return text == "true" || wholeNumber(text) != 0 ? "true" : "false";
    // A double holds a 32-bit whole number exactly, so integers and decimals can share the range
    // check.
    double number = s.kind == Kind::Integer ? static_cast<double>(wholeNumber(text))
                                            : std::strtod(text.c_str(), nullptr);
    // With a range of 1 to 10, an input of 50 becomes 10 under clamp, the default under reset and
    // 0 under zeroOrRange. readTable() also calls this for the default itself, while defaultValue
    // is still empty, so a reset row's default must lie inside its range or it turns into 0.
    if ((s.min && number < *s.min) || (s.max && number > *s.max)) {
        if (s.clamp)
            number = s.min && number < *s.min ? *s.min : *s.max;
        else if (s.reset)
            number = std::strtod(s.defaultValue.c_str(), nullptr);
        else if (s.zeroOrRange)
            number = 0;
    }
    return s.kind == Kind::Integer ? std::to_string(static_cast<long long>(number))
                                   : decimalText(number);
}

// An empty cell means no bound, whereas "0" is a real one.
std::optional<double> bound(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

std::vector<Setting> readTable() {
    // The newline that ends the table would otherwise become a row with no cells and fail on its
    // empty kind.
    std::vector<std::string> lines = split(kTable, '\n');
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty())
        badTable("empty");
    const std::vector<std::string> header = split(lines[0], '\t');
    // Columns are found by their heading, so their order in the table is free; a missing heading
    // is fatal.
    auto column = [&](const char* name) {
        const auto at = std::find(header.begin(), header.end(), name);
        if (at == header.end())
            badTable(std::string("no column \"") + name + '"');
        return static_cast<std::size_t>(at - header.begin());
    };
    const std::size_t name = column("name"), kind = column("kind"), byDefault = column("default"),
                      min = column("min"), max = column("max"), dmflags = column("dmflags"),
                      flags = column("flags"), rules = column("rules");
    std::vector<Setting> settings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = split(lines[i], '\t');
        // Pads a row whose trailing cells were left out, so that the indexing below stays in
        // bounds. Longer rows are not cut.
        cells.resize(std::max(cells.size(), header.size()));
        Setting s;
        s.name = cells[name];
        const std::string& kindText = cells[kind];
        if (kindText == "switch")
            s.kind = Kind::Switch;
        else if (kindText == "integer" || kindText == "choice")
            s.kind = Kind::Integer;
        else if (kindText == "decimal")
            s.kind = Kind::Decimal;
        else if (kindText == "text" || kindText == "password")
            s.kind = Kind::Text;
        else
            badTable("kind \"" + kindText + "\" of " + s.name);
        s.min = bound(cells[min]);
        s.max = bound(cells[max]);
        // The cell is the word's name, a colon and the mask in decimal. The number is the mask
        // itself, not a bit position: after the colon, 4 means the value 4. A cell without a colon
        // leaves a plain setting.
        if (const std::size_t colon = cells[dmflags].find(':'); colon != std::string::npos) {
            s.word = cells[dmflags].substr(0, colon);
            s.bit =
                static_cast<std::uint32_t>(std::strtoul(&cells[dmflags][colon + 1], nullptr, 10));
        }
        // Three fixed places: `A` goes first, `S` second and any other letter third, whatever
        // their order in the cell. "SA" gives "AS" and a blank.
        s.flags = "   ";
        for (const char c : cells[flags])
            s.flags[c == 'A' ? 0 : c == 'S' ? 1 : 2] = c;
        // The order of the rule words does not matter, and a word not named here is ignored.
        for (const std::string& rule : split(cells[rules], ' ')) {
            s.clamp |= rule == "clamp";
            s.reset |= rule == "reset";
            s.zeroOrRange |= rule == "zero-or-range";
            s.once |= rule == "once";
            s.latched |= rule == "latched";
            s.readOnly |= rule == "readonly";
            s.configOnly |= rule == "config-only";
        }
        s.clock = cells[byDefault] == "clock";
        // This has to come after the kind, bounds and rules, as held() reads them. A clock row
        // gets "0" as a placeholder; reported() answers with the time instead.
        s.defaultValue = held(s, s.clock ? "0" : cells[byDefault]);
        s.value = s.defaultValue;
        settings.push_back(s);
    }
    // Done once all rows are read, since a switch may stand before its word. set() and reported()
    // look the word up without a null check and rely on this.
    for (const Setting& s : settings) {
        if (!s.word.empty() && named(settings, s.word) == nullptr)
            badTable(s.name + " is a bit of " + s.word + ", which is no row");
    }
    return settings;
}

// Seconds since midnight in local time or UTC: 01:02:03 gives 3723.
long long secondsToday(bool local) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (local)
        ::localtime_r(&now, &t);
    else
        ::gmtime_r(&now, &t);
    return t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

// Holds the settings, overrides and maps and carries out commands. All input meets in run(): files
// and the console come through runLine(), command-line commands come directly, and `exec` leads
// back in through execFile(). In 1.10 a word that is no command goes on to runSetting(), which
// checks the form of the line, and then to set(), which applies the setting's own rules.
class Server {
  public:
    void run(const Words& command);
    void execFile(const std::string& file);
    void runLine(const std::string& line);
    void startMap();

    // Raised by a valid gametype; main() refuses to start the 1.10 build without it.
    bool gametypeSet = false;
    bool running = false; // start-up is over: the console runs
    // Never goes back to false. From then on latched settings wait for the next map, and the
    // console arms its timers.
    bool mapStarted = false;
    // The latest map named by `map`; startMap() prefers it to the list.
    std::string firstMap;
    Words maps;

  private:
    void runSetting(const Words& command, bool viaSet);
    void set(Setting& s, const std::string& text);
    void answer(const std::string& name) const;
    void cvarlist() const;
    void addOverride(const Words& command);
    void listOverrides() const;
    const Setting& setting(const std::string& name) const;
    long long number(const std::string& name) const { return wholeNumber(setting(name).value); }
    std::string reported(const Setting& s) const;

    // Number of files being run at this moment, one inside the other.
    int m_execDepth = 0;
    // Empty in 1.08, whose run() never reaches the table lookups.
    std::vector<Setting> m_settings = kIs110 ? readTable() : std::vector<Setting>();
    std::vector<UserSetting> m_user;
    std::vector<Override> m_overrides;
};

// The name must be a row of the table, because the result of the lookup is not checked. Names
// written out in the code, such as gametype and master_advertise, therefore have to stay in the
// table.
const Setting& Server::setting(const std::string& name) const {
    return *named(m_settings, name);
}

// The value the server runs with, which for some settings is its own rather than the one set.
std::string Server::reported(const Setting& s) const {
    // One clock row is told from the rest by name and gives local time; the others give UTC.
    if (s.clock)
        return std::to_string(secondsToday(s.name == "cv_localtime"));
    // With the word at 6 and a mask of 4 the switch reads true; with the word at 3 it reads false.
    if (!s.word.empty())
        return static_cast<std::uint32_t>(number(s.word)) & s.bit ? "true" : "false";
    // From here on only the answer changes. The stored value stays, so it shows again once
    // master_advertise or gametype no longer forces another.
    if (number("master_advertise") != 0) {
        if (s.name == "spam_limit")
            return "4";
        if (s.name == "spam_window")
            return "10";
    }
    const long long type = number("gametype");
    if (s.name == "fraglimit" && (type == 3 || type == 5 || type == 6))
        return "0";
    const long long deaths = wholeNumber(s.value);
    if (type == 9) {
        if (s.name == "maxplayers")
            return "2";
        if (s.name == "overtime")
            return "true";
        // A stored 5 is reported as 15 and a stored 100 as 60.
        if (s.name == "sv_deathlimit")
            return std::to_string(std::clamp(deaths, 15LL, 60LL));
    }
    // Unlike the clamp above, a value outside 1 to 5 on either side becomes 5, so 0 is reported as
    // 5 too.
    if (type == 4 && s.name == "sv_deathlimit" && (deaths < 1 || deaths > 5))
        return "5";
    return s.value;
}

// The order of the checks matters: refusals come first, then switches that live in a word, then
// latching. A refused or latched change leaves the current value as it was.
void Server::set(Setting& s, const std::string& text) {
    if (s.readOnly) {
        std::printf("%s is write protected.\n", s.name.c_str());
        return;
    }
    // Setting the default again does not use up the one change. With a default of 0, the inputs 0,
    // 5 and 7 end at 5, and the 7 is refused.
    if ((s.configOnly && running) || (s.once && s.value != s.defaultValue)) {
        std::printf("%s can be set only once.\n", s.name.c_str());
        return;
    }
    const std::string value = held(s, text);
    // The change goes to the word and takes effect at once, before the latch check is reached.
    // With the word at 5, turning on mask 2 gives 7; turning off mask 4 then gives 3.
    if (!s.word.empty()) {
        Setting& word = *named(m_settings, s.word);
        auto bits = static_cast<std::uint32_t>(wholeNumber(word.value));
        bits = value == "true" ? bits | s.bit : bits & ~s.bit;
        // Written as a signed number because wholeNumber() reads it back: the top bit alone
        // becomes -2147483648, which survives, while 2147483648 would be cut to 2147483647 and
        // change the other bits.
        word.value = std::to_string(static_cast<std::int32_t>(bits));
        std::printf("> %s now: %s\n", word.name.c_str(), word.value.c_str());
        return;
    }
    if (s.latched && mapStarted) {
        // A second change before the next map replaces the first.
        s.pending = value;
        std::printf("%s will be changed for next game.\n", s.name.c_str());
        return;
    }
    s.value = value;
    // Players can't outnumber clients: lowering maxclients to 8 pulls a maxplayers of 16 down to
    // 8, while raising it leaves maxplayers alone. The assignment is direct, so the rules of
    // maxplayers itself are not consulted.
    if (s.name == "maxclients") {
        Setting& players = *named(m_settings, "maxplayers");
        if (wholeNumber(players.value) > wholeNumber(value))
            players.value = value;
    }
}

// A table row wins over a user setting of the same name and is answered with the value in effect,
// not the one stored.
void Server::answer(const std::string& name) const {
    const UserSetting* user = named(m_user, name);
    if (const Setting* s = named(m_settings, name))
        std::printf("\"%s\" is \"%s\"\n", name.c_str(), reported(*s).c_str());
    else if (user != nullptr)
        std::printf("\"%s\" is \"%s\"\n", name.c_str(), user->value.c_str());
    else
        std::printf("\"%s\" is unset\n", name.c_str());
}

void Server::cvarlist() const {
    for (const Setting& s : m_settings)
        std::printf("%s %s \"%s\"\n", s.flags.c_str(), s.name.c_str(), reported(s).c_str());
    // User settings have no flags cell, so their three columns are fixed text.
    for (const UserSetting& u : m_user)
        std::printf(" C* %s \"%s\"\n", u.name.c_str(), u.value.c_str());
    std::printf("%zu cvars\n", m_settings.size() + m_user.size());
}

// A setting's line, 1.10: a value sets it, a name alone answers with it. `set` of a name
// the server does not know makes a user setting of it.
void Server::runSetting(const Words& command, bool viaSet) {
    const std::string& name = command[0];
    Setting* s = named(m_settings, name);
    UserSetting* user = named(m_user, name);
    // Without `set`, or with `set` but no value, an unknown name creates nothing.
    if (s == nullptr && user == nullptr && !(viaSet && command.size() > 1)) {
        std::printf("Unknown command \"%s\"\n", name.c_str());
        record("unknown " + name);
        return;
    }
    // Recorded before the value is checked, so refused changes appear as well. A user setting is
    // recorded as unknown, by name alone, which lets a test notice a name the table lacks.
    record(s != nullptr ? join(command) : "unknown " + name);
    if (command.size() == 1) {
        answer(name);
        return;
    }
    if (name == "gametype") {
        static const Words valid = {"0", "1", "2", "3", "4", "5", "6", "9"};
        // The remaining words are compared as one text, so `gametype 3 4` is refused here as
        // invalid rather than by the usage check below. "03" is refused as well.
        const std::string value = join(command, 1);
        if (std::find(valid.begin(), valid.end(), value) == valid.end()) {
            std::printf("Invalid gametype %s\n", value.c_str());
            return;
        }
        gametypeSet = true;
    }
    // A value with spaces has to be quoted so that it arrives as one word.
    if (command.size() > 2) {
        std::puts("usage: set <variable> <value>");
        return;
    }
    if (s != nullptr)
        set(*s, command[1]);
    else if (user != nullptr)
        user->value = command[1];
    else
        m_user.push_back({name, command[1]});
}

// One override per map and setting; a value of several words is no override at all.
void Server::addOverride(const Words& command) {
    if (command.size() != 4)
        return;
    const Override entry{command[1], command[2], command[3]};
    // A repeated pair is replaced in place and keeps its position in the list.
    const auto at = std::find_if(m_overrides.begin(), m_overrides.end(), [&](const Override& o) {
        return o.map == entry.map && o.cvar == entry.cvar;
    });
    if (at == m_overrides.end())
        m_overrides.push_back(entry);
    else
        *at = entry;
    std::printf("Override for %s: %s = \"%s\"\n", entry.map.c_str(), entry.cvar.c_str(),
                entry.value.c_str());
}

void Server::listOverrides() const {
    if (m_overrides.empty()) {
        std::puts("CVAR OVERRIDE LIST EMPTY");
        return;
    }
    const char rule[] =
        "-----------------------------------------------------------------------------";
    std::printf("%s\nMap: CVAR: Override\n%s\n", rule, rule);
    for (const Override& o : m_overrides)
        std::printf("%s: %s: \"%s\"\n", o.map.c_str(), o.cvar.c_str(), o.value.c_str());
    std::puts(rule);
}

// Runs the commands of a line from left to right, so a later one sees the effects of those before
// it.
void Server::runLine(const std::string& line) {
    for (const Words& command : splitLine(line))
        run(command);
}

void Server::execFile(const std::string& file) {
    // A file that runs itself would never end; the server's own limit is not known.
    if (m_execDepth >= 32) {
        std::printf("Couldn't exec %s\n", file.c_str());
        return;
    }
    FILE* in = std::fopen(file.c_str(), "r");
    if (in == nullptr) {
        std::printf("Couldn't exec %s\n", file.c_str());
        return;
    }
    // Raised after the file has opened, so the early returns above have nothing to undo.
    ++m_execDepth;
    std::string line;
    for (int c = std::fgetc(in);; c = std::fgetc(in)) {
        // The end of the file counts as the end of a line, so a last line without a newline still
        // runs. After a final newline this runs one empty line, which does nothing.
        if (c == EOF || c == '\n') {
            // Removes the carriage return of a file with CRLF line ends.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            runLine(line);
            line.clear();
            if (c == EOF)
                break;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fclose(in);
    --m_execDepth;
}

void Server::startMap() {
    // The map named by `map` comes first, then the head of the addmap list, then MAP01.
    const std::string name = !firstMap.empty() ? firstMap : !maps.empty() ? maps[0] : "MAP01";
    std::printf("Starting map %s\n", name.c_str());
    for (Setting& s : m_settings) {
        // The exchange takes the latched value and clears it in one step, so it is applied once.
        // It already went through the refusals and held() in set().
        if (s.pending)
            s.value = *std::exchange(s.pending, std::nullopt);
    }
    mapStarted = true;
}

void Server::run(const Words& input) {
    // The prefix is dropped, so commands are matched and recorded without it. 1.10 still needs to
    // know it was there, since it allows a new user setting.
    const bool viaSet = !input.empty() && input[0] == "set";
    const Words command(input.begin() + (viaSet ? 1 : 0), input.end());
    // A bare `set` and the empty command of a blank line both end here.
    if (command.empty())
        return;
    const std::string& name = command[0];
    if (kIs110 && !isCommand(name)) {
        runSetting(command, viaSet);
        return;
    }
    // Reached by 1.08 for all its words, but by 1.10 only for commands.
    if (!isCommand(name) && !isSetting108(name)) {
        std::printf("Unknown command \"%s\"\n", name.c_str());
        record("unknown " + name);
        return;
    }
    // Recorded before it is carried out, or `quit` would leave no trace.
    record(join(command));
    const std::string value = join(command, 1);
    if (name == "quit") {
        // std::exit flushes stdio, so output still buffered for a pipe gets there.
        std::exit(0);
    } else if (name == "addmap") {
        if (command.size() > 1)
            maps.push_back(command[1]);
    } else if (name == "maplist") {
        for (const std::string& map : maps)
            std::puts(map.c_str());
        std::printf("TOTAL: %zu\n", maps.size());
    } else if (name == "echo") {
        std::puts(value.c_str());
    } else if (name == "exec") {
        if (command.size() > 1)
            execFile(command[1]);
    } else if (name == "map" && command.size() > 1) {
        // Before start-up is over it names the map the server starts with.
        firstMap = command[1];
        // During start-up the name is just kept, and main() decides when the map starts.
        if (running)
            startMap();
    } else if (name == "get") {
        if (command.size() > 1)
            answer(command[1]);
    } else if (name == "cvarlist") {
        cvarlist();
    } else if (name == "add_cvaroverride" && kIs110) {
        // 1.08 takes the command and records it, but does nothing more with it.
        addOverride(command);
    } else if (name == "list_cvaroverride") {
        listOverrides();
    }
}

// Replaces each `@FILE` by the words of that file, split as the server splits them.
Words expandResponseFiles(int argc, char** argv) {
    Words args;
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone `@` names no file and stays an ordinary word.
        if (arg.size() < 2 || arg[0] != '@') {
            args.push_back(arg);
            continue;
        }
        const std::string file = arg.substr(1);
        FILE* in = std::fopen(file.c_str(), "rb");
        if (in == nullptr) {
            std::printf("Can't open response file %s\n", file.c_str());
            std::exit(1);
        }
        std::printf("Found response file %s!\n", file.c_str());
        found = true;
        std::string text;
        for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in))
            text += static_cast<char>(c);
        std::fclose(in);
        // The words go in where the `@FILE` stood and are not expanded again, so an `@` word
        // inside the file stays as it is.
        const Words words = serverwords::split(text);
        args.insert(args.end(), words.begin(), words.end());
    }
    // The list is printed if at least one response file was read. It holds the expanded words
    // without the program's name.
    if (found) {
        std::printf("%zu command-line args:\n", args.size());
        for (const std::string& arg : args)
            std::puts(arg.c_str());
    }
    return args;
}

// The flags are kept apart from the texts, so an option given with an empty value still counts as
// given.
struct Options {
    std::string cfg;
    bool hasCfg = false;
    std::string waddir;
    bool hasWaddir = false;
    // In command-line order, without the leading plus.
    std::vector<Words> commands;
};

Options parseOptions(const Words& args) {
    static const Words withValue = {"-cfg", "-waddir", "-iwad", "-port", "-ip", "-nbots"};
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The next word is taken as the value whatever it looks like, even with a leading dash.
        // Values other than those of -cfg and -waddir are skipped, so they aren't mistaken for
        // options.
        if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            if (i + 1 >= args.size())
                break;
            const std::string& value = args[++i];
            if (arg == "-cfg") {
                options.cfg = value;
                options.hasCfg = true;
            } else if (arg == "-waddir") {
                options.waddir = value;
                options.hasWaddir = true;
            }
        } else if (arg == "-file") {
            // File names run up to the next option and are not used.
            while (i + 1 < args.size() && !startsOption(args[i + 1]))
                ++i;
        } else if (arg.size() > 1 && arg[0] == '+') {
            // `+set hostname x` becomes the words set, hostname and x. They don't pass through
            // splitLine(), so a `;` inside one is plain text.
            Words command = {arg.substr(1)};
            while (i + 1 < args.size() && !startsOption(args[i + 1]))
                command.push_back(args[++i]);
            options.commands.push_back(command);
        }
    }
    return options;
}

// The console: commands from standard input, read without stdio so poll sees every byte,
// and the test hooks' timers once a map runs. At end of input the server keeps running.
[[noreturn]] void console(Server& server) {
    const long tickMs = envMilliseconds("ZSERV_STANDIN_TICK_MS");
    const long exitMs = envMilliseconds("ZSERV_STANDIN_EXIT_AFTER_MS");
    const char* crash = std::getenv("ZSERV_STANDIN_CRASH");
    bool armed = false;
    Clock::time_point nextTick;
    Clock::time_point exitAt;
    long tick = 0;
    bool inputOpen = true;
    std::string pending;
    for (;;) {
        // Tested on each pass, because without -cfg the map may be started later by a console
        // command. The timers count from that moment.
        if (server.mapStarted && !armed) {
            armed = true;
            if (crash != nullptr && std::string(crash) == "1") {
                std::puts("Segmentation fault");
                std::abort();
            }
            nextTick = Clock::now() + std::chrono::milliseconds(tickMs);
            exitAt = Clock::now() + std::chrono::milliseconds(exitMs);
        }
        // A tick of 0 would be due forever and starve the input, so it counts as off. An exit time
        // of 0 is valid and ends the server as soon as a map runs.
        const bool ticking = armed && tickMs > 0;
        const bool exiting = armed && exitMs >= 0;
        const auto now = Clock::now();
        // Checked before the ticks, so the exit wins when both are due.
        if (exiting && now >= exitAt)
            std::exit(0);
        if (ticking && now >= nextTick) {
            std::printf("tick %ld\n", ++tick);
            // Counted from the planned time, not from now, so delays don't add up; ticks that were
            // missed are printed one right after the other.
            nextTick += std::chrono::milliseconds(tickMs);
            continue;
        }
        // Nothing is left that could wake the loop, yet the process must stay alive until a signal
        // ends it. pause() returns after a handled signal, hence the inner loop.
        if (!inputOpen && !ticking && !exiting) {
            for (;;)
                ::pause();
        }
        int timeout = -1;
        auto waitUntil = [&](Clock::time_point at) {
            // Rounded up: with 0.4 ms left, rounding down would give 0 and poll would spin until
            // the time came.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
            const int wait = static_cast<int>(std::max<long long>(ms, 0));
            // -1 stands for no limit, as poll understands it; otherwise the earlier of the two
            // times is kept.
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (ticking)
            waitUntil(nextTick);
        if (exiting)
            waitUntil(exitAt);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // Once input has ended, poll gets no descriptor and serves as a sleep; a closed input
        // would report ready again and again.
        const int ready = ::poll(&input, inputOpen ? 1 : 0, timeout);
        // On a timeout or an interrupted call, go round again and look at the timers.
        if (ready <= 0 || !inputOpen)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of input and a read error are treated alike. A last line without a newline is
        // still run.
        if (got <= 0) {
            inputOpen = false;
            if (!pending.empty())
                server.runLine(pending);
            pending.clear();
            continue;
        }
        // A read may stop in the middle of a line: "ma" followed by "p MAP02" and a newline runs
        // as one command, the first part waiting here.
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            server.runLine(line);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const Words args = expandResponseFiles(argc, argv);
    // Written after expansion, so a test sees the words from response files, and before any check
    // that could end the run.
    record(args.empty() ? "args" : "args " + join(args));
    if (kIs110 && argc == 2 && args == Words{"--version"}) {
        std::puts("1.10.13");
        return 0;
    }
    const Options options = parseOptions(args);
    // Checked only when -waddir is given.
    if (options.hasWaddir && ::access((options.waddir + "/zdaemon.wad").c_str(), F_OK) != 0) {
        std::puts("Can't find 'zdaemon.wad'");
        return 1;
    }
    Server server;
    // The file runs before the command line, so a later `+` command can replace what it set,
    // unless the setting allows a single change.
    if (options.hasCfg)
        server.execFile(options.cfg);
    for (const Words& command : options.commands)
        server.run(command);
    if (kIs110 && !server.gametypeSet) {
        std::fputs("You need to specify at least the gametype before zserv will run.\n", stderr);
        return 255;
    }
    // With a configuration file the first map starts at once; otherwise the server waits for a
    // `map` command on the console.
    if (options.hasCfg)
        server.startMap();
    else
        std::puts("Network initialised.");
    // Set after start-up is done: from here `map` starts a map immediately and config-only
    // settings are refused.
    server.running = true;
    console(server);
}
