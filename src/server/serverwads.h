#pragma once

#include "wads/wadfile.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct ServerSettings;

// The WADs the server is started with, found the way the server looks for them: the name
// as written (a relative name against its working directory, the start-up directory), then
// in each "-waddir" folder the response file passes.
namespace serverwads {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(serverwads)
};

// Where the server looks, besides the name as written.
struct Search {
    QString startupDir;
    QStringList wadDirs; // absolute
};

Search searchOf(const QString& startupDir, const QString& waddir);

struct Found {
    QString path;     // the file the server opens; empty when there is none
    QString caseOnly; // when not found: a file whose name differs only in letter case
};

Found locate(const Search& search, const QString& name);

// One of the server's WADs and what its directory holds.
struct ServerWad {
    enum class Role { Iwad, Pwad };
    Role role;
    QString name; // as the server is given it
    Found found;
    QString problem; // why it cannot be used; empty when its directory was read
    std::vector<wadfile::Map> maps;
};

// The IWAD, then the PWADs in load order, each located and its directory read.
QList<ServerWad> readServerWads(const ServerSettings& settings, const QString& startupDir,
                                const QString& waddir, const QStringList& wadDirs);

// A file the server looks for and did not find, said in one sentence.
QString notFoundText(const Search& search, const QString& name, const Found& found);

} // namespace serverwads
