#pragma once

#include <cstddef>
#include <string>

// Where the relay puts the server's output: standard output as given, or a log file that
// is renamed to LOG.1 (LOG.1 to LOG.2, ... up to the last kept) once it reaches its limit,
// and started again empty. A new log file is never opened through a link.
class LogWriter {
  public:
    static constexpr long long kDefaultLimit = 10LL * 1024 * 1024;
    static constexpr int kKeptOld = 3;

    // Writes to standard output; with a path, that is the log file opened for appending.
    // With an echo fd, everything goes there too.
    explicit LogWriter(std::string path = {}, long long limit = kDefaultLimit, int echo = -1);

    // Writes every byte or drops them (a full disk, a closed pipe): the server never waits.
    void write(const char* data, size_t size);
    void note(const std::string& text);

  private:
    void rotate();
    void echo(const char* data, size_t size);

    std::string m_path;
    long long m_limit;
    long long m_size = 0;
    bool m_broken = false;
    int m_echo;
};
