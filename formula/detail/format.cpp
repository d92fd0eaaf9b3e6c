#include "formula/detail/format.h"

#include "datafile/marks.h"

#include <algorithm>
#include <limits>

namespace kn::formula {

short ValueTypeOf(short fieldType)
{
    if (fieldType == FieldType::SocialSecurity)
        return FieldType::Numeric;
    return fieldType == FieldType::Phone || IsChoice(fieldType) ? short{FieldType::Alpha} : fieldType;
}

Shape ShapeOf(short type, int length, int decimals)
{
    const auto size = static_cast<short>(std::min<int>(length, std::numeric_limits<short>::max()));
    return {.type = type, .length = size, .decimals = static_cast<short>(decimals), .width = size};
}

Shape ShapeOf(const xio_fld_def& field)
{
    const short type = ValueTypeOf(field.type);
    return {
        .type = type,
        .length = field.length == 0 && type == FieldType::Alpha ? field.display_length : field.length,
        .decimals = field.decimals,
        .keyFormat = field.key_format,
        .keyPart = field.key_part,
        .width = field.display_length,
        .longText = field.long_text,
        .noZero = mark::NoZero(field),
        .sectioned = field.uses_key_format != 0,
        .rightJustify = field.right_justify != 0,
        .capitals = field.capitals != 0,
        .nameFormat = mark::NameFormat(field) != 0,
        .isSigned = field.is_signed != 0,
        .percent = mark::Percent(field) != 0,
        .numericFlags = {mark::SecondDisplayFlag(field) != 0, mark::Commas(field) != 0,
                         mark::FourthDisplayFlag(field) != 0},
        .monthYear = field.month_year != 0,
        .elapsed = field.elapsed != 0,
    };
}

void Merge(Shape& shape, const Shape& other)
{
    if (shape.keyFormat == 0) {
        shape.keyFormat = other.keyFormat;
        shape.keyPart = other.keyPart;
    }
    shape.width = std::max(shape.width, other.width);
    shape.sectioned |= other.sectioned;
    shape.monthYear |= shape.type == FieldType::Date && other.monthYear;
    shape.elapsed |= shape.type == FieldType::Time && other.elapsed;

    if (shape.type != FieldType::Numeric)
        shape.length = std::max(shape.length, other.length);
    if (shape.type == FieldType::Alpha) {
        shape.rightJustify |= other.rightJustify;
        shape.capitals |= other.capitals;
        shape.nameFormat |= other.nameFormat;
        shape.longText |= other.longText;
    } else if (shape.type == FieldType::Numeric) {
        const int whole = std::max(shape.length - shape.decimals, other.length - other.decimals);
        shape.decimals = std::max(shape.decimals, other.decimals);
        shape.length = static_cast<short>(whole + shape.decimals);
        shape.isSigned |= other.isSigned;
        shape.percent |= other.percent;
        shape.noZero = std::max(shape.noZero, other.noZero);
        std::ranges::transform(shape.numericFlags, other.numericFlags, shape.numericFlags,
                               [](bool ours, bool theirs) { return ours || theirs; });
    }
}

Shape Purified(Shape shape)
{
    if (shape.type != FieldType::Alpha)
        shape.longText = shape.rightJustify = shape.capitals = shape.nameFormat = false;
    if (shape.type != FieldType::Numeric) {
        shape.decimals = shape.noZero = shape.isSigned = shape.percent = false;
        shape.numericFlags[0] &= shape.type == FieldType::Date && shape.elapsed;
        shape.numericFlags[1] = shape.numericFlags[2] = false;
    }
    shape.monthYear &= shape.type == FieldType::Date;
    shape.elapsed &= shape.type == FieldType::Time;
    return shape;
}

} // namespace kn::formula
