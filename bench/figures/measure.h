#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What the figures share: timing, interleaved pairs, the WAD trees and child processes.
namespace figures {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start);
// The wall time of `work` in milliseconds.
double timeMs(const std::function<void()>& work);

// Values of one figure over the runs: min, median and max.
struct Spread {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const;
    std::string text(const char* unit = "") const;
};

// Runs `a` and `b` `pairs` times, in turn, the first of each pair alternating; each returns
// its time. Prints one line: the medians of each and the ratio a/b as min/median/max.
Spread pairs(const std::string& figure, int pairs, const std::function<double()>& a,
             const std::function<double()>& b);

// Prints one line for a figure without a partner.
void single(const std::string& figure, const Spread& values, const char* unit);

// `total` empty "*.wad" files in `folders` folders "d1".."dN" under `root`, the last also
// holding "DOOM2.WAD", each folder's times set an hour back as a collection's are.
QStringList makeWadTree(const QString& root, int total, int folders = 5);
// The times of `dir` an hour back.
void ageFolder(const QString& dir);

// Runs `program` with `args` in `dir` and waits; its standard output is returned, with
// the processor time and the peak memory it used.
struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    long peakKiB = 0;
    int status = 0;
    std::string out;
};
Run runIn(const QString& program, const QStringList& args, const QString& dir);
// The number after "name " in `out`.
double figure(const std::string& out, const std::string& name);

} // namespace figures
