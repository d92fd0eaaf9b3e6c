// Points, sizes, rectangles and colours.
#pragma once

#include "platform/sys/types.h"

struct POINT {
    LONG x = 0;
    LONG y = 0;

    bool operator==(const POINT&) const = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;

    bool operator==(const SIZE&) const = default;
};

// The right and bottom edges lie outside it.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    constexpr LONG Width() const { return right - left; }
    constexpr LONG Height() const { return bottom - top; }
    constexpr SIZE Size() const { return {Width(), Height()}; }
    constexpr POINT TopLeft() const { return {left, top}; }
    // Also true when the edges have crossed, as after shrinking too far.
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(POINT p) const
    {
        // {0, 0, 10, 10} contains (9, 9) but not (10, 10), so rectangles that share an edge never
        // both claim a point.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr RECT Offset(LONG dx, LONG dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Moves every edge outwards; negative amounts shrink. {0, 0, 10, 10} by -6 gives {6, 6, 4, 4},
    // which is empty.
    constexpr RECT Inflated(LONG dx, LONG dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }

    bool operator==(const RECT&) const = default;
};

// 0x00BBGGRR
using COLORREF = uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    // Only the low 8 bits of each part count, so 256 becomes 0. RGB(255, 128, 0) is 0x0080FF.
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return static_cast<BYTE>(colour);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    return static_cast<BYTE>(colour >> 8);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return static_cast<BYTE>(colour >> 16);
}

// number * numerator / denominator, with a half rounded away from zero. -1 when the denominator is 0 or
// the result does not fit.
constexpr int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, where it cannot overflow. A negative denominator passes
    // its sign to the product, which leaves the divisor positive for the rounding below.
    const int64_t product = int64_t{number} * numerator * (denominator < 0 ? -1 : 1);
    const int64_t divisor = denominator < 0 ? -int64_t{denominator} : denominator;
    // Division cuts towards zero, so half the divisor is added on the product's own side: 5 / 2
    // becomes 6 / 2 = 3, and -5 / 2 becomes -6 / 2 = -3.
    const int64_t result = (product < 0 ? product - divisor / 2 : product + divisor / 2) / divisor;
    return result < INT32_MIN || result > INT32_MAX ? -1 : static_cast<int32_t>(result);
}
