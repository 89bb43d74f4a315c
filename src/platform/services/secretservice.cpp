// The keyring through libsecret, and the module's entry point.
#include "platform/services/module.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace services {
namespace {

// Describes a secret with the single string attribute "purpose"; the null name ends the attribute
// list. The schema borrows the entry's string, so it must not outlive it. With SECRET_SCHEMA_NONE
// the schema's name takes part in the match as well.
SecretSchema schemaOf(const SecretEntry& entry) {
    return {
        entry.schema,
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
}

class Services final : public Module {
  public:
    std::unique_ptr<FtpSession> newFtpSession() override { return newCurlSession(); }
    std::optional<QByteArray> lookupSecret(const SecretEntry& entry) override {
        return lookupSecretServiceEntry(entry);
    }
    bool storeSecret(const SecretEntry& entry, const QByteArray& secret) override {
        return storeSecretServiceEntry(entry, secret);
    }
    std::optional<QString> clearSecret(const SecretEntry& entry) override {
        return clearSecretServiceEntry(entry);
    }
};

} // namespace

// A service error gives nullopt, while a search that finds no secret gives an empty array. Callers
// can thus tell an unreachable keyring from one without the entry.
std::optional<QByteArray> lookupSecretServiceEntry(const SecretEntry& entry) {
    const SecretSchema schema = schemaOf(entry);
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(&schema, nullptr, &error, "purpose", entry.purpose, nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    QByteArray value;
    if (secret) {
        value = QByteArray(secret);
        secret_password_free(secret);
    }
    return value;
}

// Storing under the same schema and purpose replaces the earlier secret. It is passed as a C
// string, so it ends at its first zero byte.
bool storeSecretServiceEntry(const SecretEntry& entry, const QByteArray& secret) {
    const SecretSchema schema = schemaOf(entry);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT,
                                                       entry.label, secret.constData(), nullptr,
                                                       &error, "purpose", entry.purpose, nullptr);
    if (error)
        g_error_free(error);
    return stored;
}

std::optional<QString> clearSecretServiceEntry(const SecretEntry& entry) {
    const SecretSchema schema = schemaOf(entry);
    GError* error = nullptr;
    // The returned flag is left aside: it is also false when nothing matched, which counts as
    // cleared here. Only `error` means a refusal.
    secret_password_clear_sync(&schema, nullptr, &error, "purpose", entry.purpose, nullptr);
    if (!error)
        return std::nullopt;
    QString reason = QString::fromUtf8(error->message);
    g_error_free(error);
    return reason;
}

} // namespace services

// The name must equal TERVANE_SERVICES_ENTRY, and C linkage keeps it unmangled for the lookup. The
// instance stays the module's own; callers must not delete it.
extern "C" __attribute__((visibility("default"))) services::Module* tervane_services_v2() {
    static services::Services instance;
    return &instance;
}
