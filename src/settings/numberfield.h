#pragma once

#include <QString>

// The range of a number field: Min..Max, arrow step, most characters typed.
struct NumberSpec {
    int min;
    int max;
    int inc;
    int len;

    int clamp(int value) const { return value < min ? min : (value > max ? max : value); }
    // A text that holds no integer reads as Min; the result is not clamped.
    int fromText(const QString& text) const;
};

namespace numbers {
inline constexpr NumberSpec sePort{0, 99999, 1, 5};
inline constexpr NumberSpec seFraglimit{0, 999999999, 5, 9};
inline constexpr NumberSpec seKillLimit{0, 999999999, 5, 9};
inline constexpr NumberSpec seTimelimit{0, 999999999, 3, 9};
inline constexpr NumberSpec seSpam{0, 999999999, 1, 9};
inline constexpr NumberSpec seSpamW{0, 999999999, 1, 9};
inline constexpr NumberSpec seDeathLimit{0, 999999999, 15, 9};
inline constexpr NumberSpec seScorelimit{0, 999999999, 5, 9};
inline constexpr NumberSpec seMapPercent{0, 100, 1, 3};
inline constexpr NumberSpec semapskip{0, 1023, 1, 4};
inline constexpr NumberSpec sekickpercent{0, 100, 1, 3};
inline constexpr NumberSpec sevotelimit{0, 9999, 1, 4};
inline constexpr NumberSpec sevoteduration{0, 900, 5, 3};
} // namespace numbers
