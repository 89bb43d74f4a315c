/*
 * Reads and sets server settings by name, in the newest dialect's words. A reading builds the
 * values a save would write and falls back to the table's default. Setting checks the value,
 * applies it as a config line would, then reads it back; what the field could not hold goes into
 * keptValues with the text shown instead, and counts only while the field still shows that text.
 */
#include "serverfiles/servervalues.h"

#include "platform/errors.h"
#include "serverfiles/configvalues.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/texts.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"

namespace serverfiles {
namespace {

// Refuses what the server would not take as the setting's kind.
void checkKind(const servervariables::Variable& v, const QString& value) {
    using servervariables::Kind;
    bool ok = true;
    switch (v.kind) {
    case Kind::Integer:
    case Kind::Choice:
        value.trimmed().toLongLong(&ok);
        if (!ok)
            throw ConvertError::integer(value);
        break;
    case Kind::Decimal:
        value.trimmed().toDouble(&ok);
        if (!ok)
            throw ConvertError::floating(value);
        break;
    case Kind::Switch:
        // Compared exactly: " 1" or "TRUE" is refused, while numbers may have spaces around them.
        if (value != QLatin1String("0") && value != QLatin1String("1") &&
            value != QLatin1String("true") && value != QLatin1String("false"))
            throw ConvertError::boolean(value);
        break;
    case Kind::Text:
    case Kind::Password:
        if (const QString problem = ServerDialect::newest().quotingProblem(value);
            !problem.isEmpty())
            throw ConvertError(Texts::tr("The value of %1 %2.").arg(v.name, problem));
        break;
    }
}

} // namespace

QString serverValue(const ServerSettings& settings, QStringView name) {
    return configvalues::valueOr(configvalues::savedValues(settings, ServerDialect::newest()),
                                 name.toString());
}

QHash<QString, QString> serverValues(const ServerSettings& settings) {
    // Built once for the whole table; each serverValue call would lay out every line again.
    const configvalues::Values values =
        configvalues::savedValues(settings, ServerDialect::newest());
    QHash<QString, QString> all;
    all.reserve(servervariables::all().size());
    for (const servervariables::Variable& v : servervariables::all())
        all.insert(v.name, configvalues::valueOr(values, v.name));
    return all;
}

void setServerValue(ServerSettings& settings, QStringView name, const QString& value) {
    const QString key = name.toString();
    // applyValue skips unknown and read-only names silently, so both are refused here first.
    const servervariables::Variable* v = servervariables::find(name);
    if (!v)
        throw ConvertError(Texts::tr("The server has no setting named %1.").arg(key));
    if (v->readOnly)
        throw ConvertError(Texts::tr("%1 is a clock of the server: it cannot be set.").arg(key));
    checkKind(*v, value);
    const QString normal =
        v->kind == servervariables::Kind::Switch
            ? (servervariables::switchOn(value) ? QStringLiteral("1") : QStringLiteral("0"))
            : value;
    // An older kept value could otherwise stand in for the field's own when it is read back below.
    settings.keptValues.remove(key);
    configvalues::applyValue(settings, key,
                             configvalues::writtenValue(key, normal, ServerDialect::newest()));
    if (!configvalues::hasField(key)) {
        // Variables hold no defaults; a DMFLAGS switch was set in its word and has no entry here.
        if (v->dmflagsWord == 0 && normal == v->defaultValue)
            settings.variables.remove(key);
        return;
    }
    // For example, teamdamage 0.125 lands on position 13 and reads back as 0.13, so 0.125 is kept.
    const QString shown = serverValue(settings, key);
    if (!configvalues::sameReading(key, normal, shown))
        settings.keptValues.insert(key, {normal, shown});
}

QString keptValue(const ServerSettings& settings, QStringView name) {
    const auto kept = settings.keptValues.constFind(name.toString());
    if (kept == settings.keptValues.cend())
        return {};
    // The copy without the entry tells what the field alone shows; if that has changed since, the
    // entry is stale.
    ServerSettings without = settings;
    without.keptValues.remove(name.toString());
    return serverValue(without, name) == kept->shown ? kept->value : QString();
}

bool hasPageField(QStringView name) {
    return configvalues::hasField(name) && servervariables::find(name);
}

} // namespace serverfiles
