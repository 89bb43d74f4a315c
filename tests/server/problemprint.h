#pragma once

#include "server/validation.h"

#include <ostream>

// Problems as gtest prints them in a failed comparison.
namespace validation {
inline void PrintTo(const Problem& problem, std::ostream* out) {
    *out << problem.field.toStdString() << ": " << problem.message.toStdString();
}
} // namespace validation
