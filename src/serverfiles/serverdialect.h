#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace settingfields {
struct Field;
}

enum class ServerVersion { V110, V108 };

// What one version of the server understands: which settings and commands its config
// holds, how the game type and quoted texts are said, and how the response file names the
// configs. Each version is one row of a table read here; windows ask it, never a version
// number.
class ServerDialect {
  public:
    static const ServerDialect& of(ServerVersion version);
    // The current release, taken when nothing says otherwise.
    static const ServerDialect& newest();

    ServerVersion version() const;
    QString name() const; // "1.10", "1.08"

    // Whether the settings config of this version holds the line of `field`, a row of the
    // field table.
    bool has(const settingfields::Field& field) const;
    // Whether every version holds it, so that no version's controls need to say it lacks it.
    static bool inEveryVersion(const settingfields::Field& field);
    // The same by the control's name; a control without a line applies to every version.
    bool hasControl(const char* name) const;
    // A setting or command the server knows, so that a config line naming it is not taken
    // for a misspelling (1.08: every name but those the settings table marks newer, as its
    // full list is not known).
    bool knowsCommand(QStringView name) const;
    // Why a command the server knows does nothing from a config; empty when it works there.
    QString configNote(QStringView name) const;

    // The output config file ("cfg_activated 1", named by "-cfg") exists only for 1.08;
    // 1.10 takes the settings config with "-cfg" and needs no "+exec".
    bool hasOutputConfig() const;
    // Whether the settings table (every cvar of the release) applies: 1.10 takes each by
    // name, and a config it did not write is edited in place rather than laid out anew.
    bool hasServerVariables() const;
    // Whether the server refuses to start unless a config it reads with "-cfg" sets
    // "gametype".
    bool needsGameType() const;
    // Items of the game type choice: the first four are the same in both versions.
    int gameTypeCount() const;
    // The largest number of clients and players the server takes.
    int clientLimit() const;
    // The "maxclients"/"maxplayers" value of a choice index; "Unlimited" (0) is the
    // server's limit for 1.10, which runs 0 as 2.
    int clientsValue(int index) const;
    // The "maxplayers" value of its choice index beside the clients' one: 1.10 never runs
    // more players than clients, and "Unlimited" players are as many as the clients.
    int playersValue(int players, int clients) const;

    // The lines that set the game type of the cbGtype index.
    QStringList gameTypeLines(int cbGtype) const;

    // A text between double quotes as the config holds it: 1.10 reads \" as a quote.
    QString quoted(const QString& text) const;
    // Why the text cannot stand between double quotes in this version; empty when it can.
    QString quotingProblem(const QString& text) const;

  private:
    Q_DECLARE_TR_FUNCTIONS(serverfiles)
    struct Form; // one version's row of the table
    static const Form& formOf(ServerVersion version);
    explicit ServerDialect(ServerVersion version);
    const Form* m_form;
    std::vector<bool> m_holds; // has(), by the field's place in the field table
};
