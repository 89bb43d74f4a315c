#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Choices kept per server folder across runs in the user's configuration folder
// ("tervane/folders.ini" there), for what the folder's own files have no place for.
namespace folderstore {

QString fileName();
// `folder`'s value of `key`, else `fallback`.
QVariant value(const QString& folder, const QString& key, const QVariant& fallback = {});
void setValue(const QString& folder, const QString& key, const QVariant& value);
// Every folder a value is kept for, sorted.
QStringList folders();
// Drops every value kept for `folder` (not those of folders inside it).
void forget(const QString& folder);

} // namespace folderstore
