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
