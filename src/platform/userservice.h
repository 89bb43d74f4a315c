#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A systemd user unit "tervane-NAME.service" that runs "tervane --run --dir DIR", so the
// system's service manager starts the server at boot and again after a failure.
namespace userservice {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(userservice)
};

// NAME: 1 to 200 letters, digits, "_", "-" and ".", not starting with "." or "-".
bool isValidName(const QString& name);
QString unitName(const QString& name);
// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user when that is unset or relative.
QString unitDirectory();

// One word of ExecStart=, quoted so systemd takes it exactly: no specifier, variable or
// escape in it has an effect. Variables are expanded in arguments only.
enum class ExecPart { Program, Argument };
QString execWord(const QString& word, ExecPart part = ExecPart::Argument);
// The unit's text; `program` and `dir` are absolute.
QByteArray unitText(const QString& name, const QString& program, const QString& dir);

// Writes the unit file and returns its path. The same text again is fine; a different
// file of that name is refused (TervaneError naming it) and left as it is.
QString install(const QString& name, const QString& program, const QString& dir);
// Removes the unit file this program wrote and returns its path. Refused, naming the
// file, when it is missing, was not written by install, or is still enabled.
QString remove(const QString& name);

// Start at login, per server folder. Enabling links the unit into default.target.wants as
// "systemctl --user enable" does, so that the user's service manager starts it at its next
// start; nothing is started now.
// The NAME of the unit this program wrote for `dir`, if there is one.
std::optional<QString> unitFor(const QString& dir);
// The units this program wrote, read once, for looking up many folders.
class UnitIndex {
  public:
    UnitIndex();
    std::optional<QString> unitFor(const QString& dir) const;

  private:
    QList<std::pair<QString, QByteArray>> m_execLines; // NAME, its ExecStart= line
};
bool isEnabled(const QString& name);
// Installs the unit of `dir` when it has none (named after the folder, made unique) and
// enables it; returns its NAME. Throws TervaneError naming the file at fault.
QString enableFor(const QString& dir, const QString& program);
// Disables and removes the unit of `dir`, if it has one.
void disableFor(const QString& dir);

} // namespace userservice
