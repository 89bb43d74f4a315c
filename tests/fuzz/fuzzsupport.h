#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the readers take file names, so each input is written to
// a scratch folder of the process's own (in memory where /dev/shm exists), made current.
namespace fuzz {

// Writes the input as `name` in the scratch folder, which is current from the first call on.
void writeInput(const QString& name, const std::uint8_t* data, std::size_t size);

// A read, write and read again that gave another value is a finding: the first line that
// differs is printed and the process aborts, so that libFuzzer keeps the input.
void expectSame(const char* what, const QStringList& first, const QStringList& second);

} // namespace fuzz
