#pragma once

#include <QByteArray>

#include <optional>

// This program's standard input, read as it comes (a terminal, a pipe).
namespace standardinput {

// For a notifier that says when there is something to read.
int descriptor();
// What one read gives: none at the end of the input or when it fails; empty when the read
// was interrupted and is to be tried again.
std::optional<QByteArray> readSome();

} // namespace standardinput
