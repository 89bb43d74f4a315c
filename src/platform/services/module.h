#pragma once

#include "platform/services.h"

// The two halves of the services module.
namespace services {

std::unique_ptr<FtpSession> newCurlSession();

std::optional<QByteArray> lookupSecretServiceEntry(const SecretEntry& entry);
bool storeSecretServiceEntry(const SecretEntry& entry, const QByteArray& secret);
std::optional<QString> clearSecretServiceEntry(const SecretEntry& entry);

} // namespace services
