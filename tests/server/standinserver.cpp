// Stands in for the server in tests and benchmarks. Its orders come from its arguments,
// then from the words of $TERVANE_STANDIN ("@..." arguments are ignored):
//   lines N          print "line 1".."line N", odd lines on stdout, even ones on stderr
//   ignore-term      ignore SIGTERM
//   exit N           exit with status N
//   crash SIG        end by signal SIG
//   crash-first SIG FILE   end by SIG when FILE is missing (creating it), else exit 0
//   rate R S         print R lines a second for S seconds, then exit 0
//   flood B          print lines of about 80 bytes, B bytes in all, as fast as it can
//   child            fork a child that prints "child PID" and sleeps until killed; it
//                    ignores SIGHUP, so it outlives the end of its terminal's session
//   child-stubborn   the same, the child ignoring SIGTERM too
//   mark FILE        append a line to FILE (one per start)
//   bytes HEX        write the bytes HEX (two hex digits each) to stdout, nothing added
// Otherwise it echoes each line read from stdin as "echo: LINE" until "quit". It always
// starts with "standin started" and answers SIGUSR1 with "got SIGUSR1".
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void say(int fd, const std::string& text) {
    const std::string line = text + "\n";
    if (::write(fd, line.data(), line.size()) < 0)
        std::_Exit(99);
}

void onUsr1(int) {
    const char text[] = "got SIGUSR1\n";
    if (::write(STDOUT_FILENO, text, sizeof text - 1) < 0)
        std::_Exit(99);
}

void die(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(98);
}

void printAtRate(int perSecond, int seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::string padding(60, 'x');
    for (long i = 0; i < long(perSecond) * seconds; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / perSecond));
        say(STDOUT_FILENO, "tick " + std::to_string(i + 1) + " " + padding);
    }
}

// Whole lines in large writes, as a server's buffered output reaches its log.
void flood(long bytes) {
    const std::string padding(60, 'x');
    std::string block;
    long line = 0;
    for (long written = 0; written < bytes;) {
        block += "line " + std::to_string(++line) + " " + padding + "\n";
        if (block.size() >= 64 * 1024 || written + long(block.size()) >= bytes) {
            for (std::size_t done = 0; done < block.size();) {
                const ssize_t n = ::write(STDOUT_FILENO, block.data() + done, block.size() - done);
                if (n <= 0)
                    return;
                done += std::size_t(n);
            }
            written += long(block.size());
            block.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (const char* extra = std::getenv("TERVANE_STANDIN")) {
        std::istringstream in(extra);
        for (std::string word; in >> word;)
            words.push_back(word);
    }
    std::signal(SIGUSR1, onUsr1);
    say(STDOUT_FILENO, "standin started");
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const auto next = [&] { return i + 1 < words.size() ? words[++i] : std::string("0"); };
        if (word == "lines") {
            const int count = std::stoi(next());
            for (int n = 1; n <= count; ++n)
                say(n % 2 ? STDOUT_FILENO : STDERR_FILENO, "line " + std::to_string(n));
        } else if (word == "ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
            say(STDOUT_FILENO, "ignoring SIGTERM");
        } else if (word == "exit") {
            return std::stoi(next());
        } else if (word == "crash") {
            die(std::stoi(next()));
        } else if (word == "crash-first") {
            const int signal = std::stoi(next());
            const std::string marker = next();
            if (::access(marker.c_str(), F_OK) == 0)
                return 0;
            ::close(::open(marker.c_str(), O_WRONLY | O_CREAT, 0644));
            die(signal);
        } else if (word == "child" || word == "child-stubborn") {
            const pid_t child = fork();
            if (child == 0) {
                std::signal(SIGHUP, SIG_IGN);
                if (word == "child-stubborn")
                    std::signal(SIGTERM, SIG_IGN);
                say(STDOUT_FILENO, "child " + std::to_string(getpid()));
                for (;;)
                    pause();
            }
        } else if (word == "bytes") {
            const std::string hex = next();
            std::string bytes;
            for (size_t at = 0; at + 1 < hex.size(); at += 2)
                bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
            if (::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0)
                std::_Exit(99);
        } else if (word == "mark") {
            const int fd = ::open(next().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            say(fd, "started");
            ::close(fd);
        } else if (word == "rate") {
            const int perSecond = std::stoi(next());
            printAtRate(perSecond, std::stoi(next()));
            return 0;
        } else if (word == "flood") {
            flood(std::stol(next()));
            return 0;
        }
    }
    say(STDOUT_FILENO, "ready");
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "quit")
            return 0;
        say(STDOUT_FILENO, "echo: " + line);
    }
    return 0;
}
