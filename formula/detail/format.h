// The shape of a value: of a field, of a part of a formula, or of its result.
#pragma once

#include "datafile/definitions.h"

namespace kn::formula {

struct Shape {
    static constexpr short kNoType = 99;

    short type = kNoType; // kn::FieldType, from Alpha to Time
    short length = 0;     // characters, or digits with the decimals
    short decimals = 0;
    short keyFormat = 0;
    short keyPart = 0;
    short width = 0;
    short longText = 0;
    short noZero = 0;
    bool sectioned = false;
    bool rightJustify = false;
    bool capitals = false;
    bool nameFormat = false;
    bool isSigned = false;
    bool percent = false;
    bool numericFlags[3] = {};
    bool monthYear = false;
    bool elapsed = false;
};

// The widest that a text is shown unless something says otherwise.
inline constexpr short kTextWidth = 31;
inline constexpr short kDateOrTimeWidth = 8;
inline constexpr short kMaxDigits = 15;

// Formulas know five types: phone numbers and choices are texts to them, social security numbers numbers.
short ValueTypeOf(short fieldType);

Shape ShapeOf(short type, int length, int decimals = 0);
// From a full definition.
Shape ShapeOf(const xio_fld_def& field);

// Widens a shape so that it also holds the other's values.
void Merge(Shape& shape, const Shape& other);
// Without the attributes that mean nothing to its type.
Shape Purified(Shape shape);

} // namespace kn::formula
