// A stand-in for the game server, for the tests: it reads its command line, response file
// and configuration files as the server does, answers on its console, and records what it
// understood. ZSERV_STANDIN_VERSION selects the server release it behaves as (110 or 108).
//
// Output goes through stdio without flushing, so that, like the server, it is line-buffered
// on a terminal and fully buffered on a pipe or a file.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#if ZSERV_STANDIN_VERSION == 110
// The release marker the real executable carries; only the 1.10 build holds it.
[[gnu::used]] static const char kReleaseMarker[] = "ZServ/1.10.13";
// The release is fixed at compile time, so the code below tests it with plain conditions, and the
// branches for both releases must compile in either build.
constexpr bool kIs110 = true;
#elif ZSERV_STANDIN_VERSION == 108
constexpr bool kIs110 = false;
#else
#error "ZSERV_STANDIN_VERSION must be 110 or 108"
#endif

namespace {

using Words = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Joins the words from index `from` on with single spaces. {"gametype", "2"} from 1 gives "2"; a
// `from` at or past the end gives an empty string.
std::string join(const Words& words, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from)
            out += ' ';
        out += words[i];
    }
    return out;
}

// A negative number counts as an option too: in `+fraglimit -1` the command ends before `-1` and
// runs without a value.
bool startsOption(const std::string& word) {
    return !word.empty() && (word[0] == '-' || word[0] == '+');
}

// Appends lines to the file named by ZSERV_STANDIN_RECORD, each written at once so a test
// sees it even when the server is killed.
void record(const std::string& line) {
    const char* file = std::getenv("ZSERV_STANDIN_RECORD");
    if (file == nullptr || *file == '\0')
        return;
    // Append mode keeps the lines already there, and one write carries the text together with its
    // newline. A file that cannot be opened or written changes nothing else in the run.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + '\n';
    [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Gives -1 for a variable that is unset, empty, negative or followed by other characters: "250"
// gives 250, "250ms" gives -1. Zero is a valid result, so callers must choose between `> 0` and
// `>= 0`.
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
    // There is always a last command to add words to. A blank line therefore yields one empty
    // command, which Server::run ignores.
    std::vector<Words> commands(1);
    std::string word;
    bool inWord = false;
    bool quoted = false;
    // The flag decides whether a word exists, not its length, so `password ""` keeps its empty
    // second word while repeated spaces add nothing.
    auto endWord = [&] {
        if (inWord)
            commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // In 1.10 `"a\"b"` gives the word `a"b`. In 1.08 the backslash is kept as text and the
            // quote after it closes the quoted part.
            if (kIs110 && c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                word += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            // The word being read is still stored by the endWord() after the loop: `map MAP02//x`
            // gives `map` and `MAP02`.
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
    endWord();
    return commands;
}

// Decides by name alone whether a command is accepted. Most accepted names have no effect of their
// own in Server::run beyond being recorded.
bool isKnown(const std::string& name) {
    static const Words common = {"hostname",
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
                                 "setaltwads",
                                 "restartemptymap",
                                 "sleep_on_empty",
                                 "specs_dont_disturb_players",
                                 "add_cvaroverride",
                                 "addmap",
                                 "maplist",
                                 "map",
                                 "exec",
                                 "echo",
                                 "quit"};
    static const Words only110 = {"gametype", "join_password",    "teamkilllimit",
                                  "maxlives", "warmup_timelimit", "dmflags3",
                                  "lobby",    "auto_altwads",     "survival_timed_spec_reset"};
    static const Words only108 = {"deathmatch", "teamplay", "ctf", "limitpainelemental",
                                  "cfg_activated"};
    static const Words unknownSv110 = {"sv_unlag", "sv_unlag_report", "sv_resend"};
    auto in = [&](const Words& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // The numbered names run from 1 to 9, so `rcon_pwd_9` is known and `rcon_pwd_10` is not.
    for (int i = 1; i <= 9; ++i) {
        if (name == "rcon_pwd_" + std::to_string(i) || name == "rcon_cmds_" + std::to_string(i))
            return true;
    }
    if (in(common) || in(kIs110 ? only110 : only108))
        return true;
    // Any other `sv_` name is accepted without being listed; 1.10 refuses just the three in
    // unknownSv110.
    if (name.rfind("sv_", 0) == 0)
        return !kIs110 || !in(unknownSv110);
    return false;
}

// Holds what the commands have set up so far. The configuration file, the command line and the
// console all end in run(), so a command behaves the same from each, except that `map` depends on
// `running`.
class Server {
  public:
    void run(const Words& command);
    void execFile(const std::string& file);
    void runLine(const std::string& line);
    void startMap();

    bool gametypeSet = false;
    // Set by main after start-up, so an earlier `map` stores the name without starting it.
    bool running = false; // start-up is over: the console runs
    bool mapStarted = false;
    std::string firstMap;
    Words maps;

  private:
    // Number of configuration files being read at this moment, one inside another.
    int m_execDepth = 0;
};

void Server::runLine(const std::string& line) {
    for (const Words& command : splitLine(line))
        run(command);
}

// Runs a file line by line. An `exec` inside it comes back here through runLine and run, with the
// outer file still open, so the depth limit also bounds the open files. A file that cannot be
// opened is reported and start-up goes on.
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
    ++m_execDepth;
    std::string line;
    for (int c = std::fgetc(in);; c = std::fgetc(in)) {
        // End of file counts as a line end, so a last line without a newline still runs. After a
        // final newline this runs one empty line, which does nothing.
        if (c == EOF || c == '\n') {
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
    // A map named by `map` wins over the list, then the first `addmap` entry, then MAP01. The name
    // need not be in the list.
    const std::string name = !firstMap.empty() ? firstMap : !maps.empty() ? maps[0] : "MAP01";
    std::printf("Starting map %s\n", name.c_str());
    mapStarted = true;
}

void Server::run(const Words& input) {
    // A copy, because a leading `set` is removed: `set skill 3` and `skill 3` are then the same
    // command. A bare `set` leaves nothing and is ignored.
    Words command = input;
    if (!command.empty() && command[0] == "set")
        command.erase(command.begin());
    if (command.empty())
        return;
    // This refers into `command`, so the vector must not change from here on.
    const std::string& name = command[0];
    if (!isKnown(name)) {
        std::printf("Unknown command \"%s\"\n", name.c_str());
        record("unknown " + name);
        return;
    }
    // Recorded before it takes effect, so `quit` and a refused gametype show up as well. Quotes
    // are gone by now: `set hostname "My Server"` is recorded as `hostname My Server`.
    record(join(command));
    const std::string value = join(command, 1);
    if (name == "quit") {
        std::exit(0);
    } else if (name == "gametype") {
        static const Words valid = {"0", "1", "2", "3", "4", "5", "6", "9"};
        // The whole rest of the command is compared, so `gametype 2 3` is refused as "2 3", and a
        // missing value is refused as an empty one.
        if (std::find(valid.begin(), valid.end(), value) == valid.end()) {
            std::printf("Invalid gametype %s\n", value.c_str());
            return;
        }
        if (mapStarted)
            std::puts("gametype will be changed for next game.");
        // Only a valid value gets here; main will not start a 1.10 server without it.
        gametypeSet = true;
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
        if (running)
            startMap();
    }
}

// Replaces each `@FILE` by the words of that file; a quoted part of a word keeps spaces.
Words expandResponseFiles(int argc, char** argv) {
    Words args;
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone `@` is an ordinary argument.
        if (arg.size() < 2 || arg[0] != '@') {
            args.push_back(arg);
            continue;
        }
        const std::string file = arg.substr(1);
        FILE* in = std::fopen(file.c_str(), "r");
        if (in == nullptr) {
            std::printf("Can't open response file %s\n", file.c_str());
            // An unreadable response file ends the run, unlike an unreadable configuration file.
            std::exit(1);
        }
        std::printf("Found response file %s!\n", file.c_str());
        found = true;
        std::string word;
        bool inWord = false;
        bool quoted = false;
        // Words read here go straight into the result, so an `@FILE` inside a response file is not
        // expanded. A quoted part joins the text beside it: `a"b c"d` is one word, `ab cd`.
        for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
            if (c == '"') {
                quoted = !quoted;
                inWord = true;
            } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
                if (inWord)
                    args.push_back(word);
                word.clear();
                inWord = false;
            } else {
                word += static_cast<char>(c);
                inWord = true;
            }
        }
        if (inWord)
            args.push_back(word);
        std::fclose(in);
    }
    // The list shows all arguments after expansion, but only if at least one response file was
    // read.
    if (found) {
        std::printf("%zu command-line args:\n", args.size());
        for (const std::string& arg : args)
            std::puts(arg.c_str());
    }
    return args;
}

struct Options {
    std::string cfg;
    bool hasCfg = false;
    std::string waddir;
    bool hasWaddir = false;
    std::vector<Words> commands;
};

Options parseOptions(const Words& args) {
    // These take the next word whatever it looks like, even one starting with `-` or `+`. Those
    // not stored below are listed so that their value is not read as an option.
    static const Words withValue = {"-cfg", "-waddir", "-iwad", "-port", "-ip", "-nbots"};
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            // An option at the very end without its value is dropped.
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
            // Skips the file names up to the next option; they are not kept.
            while (i + 1 < args.size() && !startsOption(args[i + 1]))
                ++i;
        } else if (arg.size() > 1 && arg[0] == '+') {
            // `+map MAP02 -port 5` gives the command {"map", "MAP02"}. Each argument stays one
            // word, so spaces and `;` inside it are not split again.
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
        // Happens once, for the first map; a later `map` command does not restart the timers.
        if (server.mapStarted && !armed) {
            armed = true;
            if (crash != nullptr && std::string(crash) == "1") {
                std::puts("Segmentation fault");
                std::abort();
            }
            nextTick = Clock::now() + std::chrono::milliseconds(tickMs);
            exitAt = Clock::now() + std::chrono::milliseconds(exitMs);
        }
        const bool ticking = armed && tickMs > 0;
        const bool exiting = armed && exitMs >= 0;
        const auto now = Clock::now();
        // Checked before the tick, so when both are due the server exits without another tick.
        if (exiting && now >= exitAt)
            std::exit(0);
        if (ticking && now >= nextTick) {
            std::printf("tick %ld\n", ++tick);
            // Counting from the planned time rather than from now keeps delays from adding up.
            // After a long delay the missed ticks follow at once.
            nextTick += std::chrono::milliseconds(tickMs);
            continue;
        }
        if (!inputOpen && !ticking && !exiting) {
            for (;;)
                ::pause();
        }
        int timeout = -1;
        auto waitUntil = [&](Clock::time_point at) {
            // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and the loop
            // would spin until the time came.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
            // A time already past must become 0, as poll takes a negative timeout to mean no
            // limit.
            const int wait = static_cast<int>(std::max<long long>(ms, 0));
            // The nearer time wins: 40 ms to the tick and 15 ms to the exit give 15.
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (ticking)
            waitUntil(nextTick);
        if (exiting)
            waitUntil(exitAt);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // Once input has ended poll watches nothing and only sleeps; a closed input would
        // otherwise be reported ready each time.
        const int ready = ::poll(&input, inputOpen ? 1 : 0, timeout);
        if (ready <= 0 || !inputOpen)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Any other read error counts as end of input. The unfinished last line still runs, and
        // going back to the top lets a `map` in it start the timers.
        if (got <= 0) {
            inputOpen = false;
            if (!pending.empty())
                server.runLine(pending);
            pending.clear();
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may bring several lines or part of one. Whole lines run in order, and the rest
        // waits in `pending` for the next read.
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
    // Recorded after expansion and before any check, so runs that fail later leave their arguments
    // too.
    record(args.empty() ? "args" : "args " + join(args));
    if (kIs110 && argc == 2 && args == Words{"--version"}) {
        std::puts("1.10.13");
        return 0;
    }
    const Options options = parseOptions(args);
    if (options.hasWaddir && ::access((options.waddir + "/zdaemon.wad").c_str(), F_OK) != 0) {
        std::puts("Can't find 'zdaemon.wad'");
        return 1;
    }
    Server server;
    // The file runs before the `+` commands, so a `+map` replaces the map named in the file.
    if (options.hasCfg)
        server.execFile(options.cfg);
    for (const Words& command : options.commands)
        server.run(command);
    // Checked after both sources, as either may set the gametype. 1.08 does not know that command
    // and is exempt.
    if (kIs110 && !server.gametypeSet) {
        std::fputs("You need to specify at least the gametype before zserv will run.\n", stderr);
        return 255;
    }
    // Without a configuration file no map starts here, and the console's timers wait for a `map`
    // command.
    if (options.hasCfg)
        server.startMap();
    else
        std::puts("Network initialised.");
    server.running = true;
    console(server);
}
