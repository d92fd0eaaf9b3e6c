// Print units are thousandths of an inch on both axes. Font sizes and line widths are points.
#pragma once

#include "platform/gui/geometry.h"

// In margin coordinates: from the left margin, and upward from the bottom margin.
struct xp_rectangle {
    uint32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
};
static_assert(sizeof(xp_rectangle) == 16);

namespace kn::print {

inline constexpr int kUnitsPerInch = 1000;
inline constexpr int kPointsPerInch = 72;

// The grid of a text file: ten characters and six lines to the inch.
inline constexpr int kTextColumnWidth = 100;
inline constexpr int kTextLinesPerInch = 6;
inline constexpr int kTextLineHeight = kUnitsPerInch / kTextLinesPerInch;

// Of a line, and of the text of a field.
inline constexpr int kMaxColumns = 350;

inline constexpr short kLetterWidth = 8500;
inline constexpr short kLetterLength = 11000;

// A character width may be given as the point size of the fixed-pitch font that has it: 12 means 100 units.
inline constexpr int kFixedPitchAdvance = 600;
constexpr short WidthOfSize(int points)
{
    return static_cast<short>(MulDiv(kFixedPitchAdvance, points, kPointsPerInch));
}
constexpr short SizeOfWidth(int units)
{
    return static_cast<short>(MulDiv(kPointsPerInch, units, kFixedPitchAdvance));
}

constexpr short UnitsToPoints(int units)
{
    return static_cast<short>(MulDiv(units, kPointsPerInch, kUnitsPerInch));
}

} // namespace kn::print

constexpr double xp_points_to_units(short points)
{
    return double{kn::print::kUnitsPerInch} * points / kn::print::kPointsPerInch;
}

// Whether the two are equal, or a / b lies within the tolerance of 1.
constexpr short xp_ratio_close(double a, double b, double tolerance)
{
    return a == b || (b != 0 && a / b >= 1 - tolerance && a / b <= 1 + tolerance);
}
