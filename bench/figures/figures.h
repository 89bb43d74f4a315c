#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace figures {

struct Options {
    int pairs = 7;
    std::vector<int> scales{10000, 100000, 1000000};
};

// WAD folders of one size: `wads` WADs in 5 folders.
struct Tree {
    int wads = 0;
    QStringList dirs;
    QString saved; // a start-up folder of settings saved over these folders
    std::string label() const;
};
using Trees = std::vector<Tree>;

// Also saves settings over each tree and names their folder in Tree::saved, and the folder
// of settings saved over one WAD in `oneWad`.
void windowFigures(const Options& options, Trees& trees, const QString& root, QString& oneWad);
void scanFigures(const Options& options, const Trees& trees);
void processFigures(const Options& options, const Trees& trees, const QString& oneWad);
void typingFigures(const Options& options);
// tervane-server's --check over each tree and --status over 60 servers.
void serverFigures(const Options& options, const Trees& trees);

} // namespace figures
