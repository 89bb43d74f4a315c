#pragma once

#include <QChar>

// What every password field and masked text shows in place of each hidden character.
inline constexpr QChar kPasswordMask = QLatin1Char('*');
