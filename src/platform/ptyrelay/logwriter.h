#pragma once

#include "common/stoplimits.h"
#include "common/terminaltext.h"

#include <cstddef>
#include <string>

// Where the relay puts the server's output: standard output as given, or a log file that
// is renamed to LOG.1 (LOG.1 to LOG.2, ... up to the last kept) once the next piece would take
// it past its limit, and started again empty (mode 0600: the output holds the server's
// passwords). All files of a log together hold at most (kKeptOld + 1) times the limit, at most
// kMostInAll. A new log file is never opened through a link.
class LogWriter {
  public:
    static constexpr long long kDefaultLimit = kConsoleLogLimit;
    static constexpr int kKeptOld = 3;
    static constexpr long long kMostInAll = (kKeptOld + 1) * kDefaultLimit;

    // Writes to standard output; with a path, that is the log file opened for appending.
    // With an echo fd, everything goes there too, its control characters shown as marks.
    explicit LogWriter(std::string path = {}, long long limit = kDefaultLimit, int echo = -1);

    // Writes every byte or drops them (a full disk, a closed pipe): the server never waits.
    // What was dropped is said in the log as soon as it takes output again.
    void write(const char* data, size_t size);
    void note(const std::string& text);
    // Writes out what the echo holds back at the end of the output.
    void finish();

  private:
    void log(const char* data, size_t size);
    size_t store(const char* data, size_t size);
    size_t fitting(const char* data, size_t size) const;
    bool rotate();
    void dropOldest();
    void echo(std::string_view text);

    std::string m_path;
    long long m_limit;
    long long m_size = 0;
    bool m_lineOpen = false; // the last byte written ended no line
    // Renamed away, but no new file could be made yet.
    bool m_reopen = false;
    long long m_lost = 0;
    std::string m_lostWhy;
    int m_echo;
    terminaltext::Marker m_marker;
};
