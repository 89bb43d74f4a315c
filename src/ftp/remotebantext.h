#pragma once

#include <QByteArray>
#include <QString>

// The remote ban list as the editor's memo holds it: lines joined by "\n", whatever line
// ends the server's file used, and back to CR LF bytes in the 8-bit code page for saving.
namespace remotebantext {

QString fromBytes(const QByteArray& bytes);
// Throws ConvertError for a character the code page cannot hold.
QByteArray toBytes(const QString& text);

} // namespace remotebantext
