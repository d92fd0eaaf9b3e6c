/*
 * Translates between the compiler's Shape and the attributes that library functions use.
 * CallIntoLibrary describes each argument with AttributeOf, adds a known value with MarkConstant,
 * and turns the validator's result back into a Shape with ShapeOf. Types without a counterpart end
 * in Fatal.
 */
#include "formula/detail/compiler/library_shapes.h"

#include "base/errors.h"
#include "resources/messages/formula.h"

namespace kn::formula {

std::unique_ptr<knfldBase> AttributeOf(const Shape& shape)
{
    constexpr short kShortDateLength = 4;
    const auto flag = [](bool on, uint32_t bit) { return on ? bit : 0; };
    switch (shape.type) {
    case FieldType::Alpha:
        return std::make_unique<knfldAlpha>(shape.length,
                                            flag(shape.longText, knfldAlpha::kText) |
                                                flag(shape.rightJustify, knfldAlpha::kRightJustify) |
                                                flag(shape.capitals, knfldAlpha::kCapitals));
    case FieldType::Numeric:
        return std::make_unique<knfldNumeric>(shape.length, shape.decimals,
                                              flag(shape.isSigned, knfldNumeric::kSigned) |
                                                  flag(shape.percent, knfldNumeric::kPercent));
    case FieldType::YesNo: return std::make_unique<knfldBoolean>();
    case FieldType::Date:
        // The length alone tells a short date from a full one; monthYear matters only at length 4.
        if (shape.length != kShortDateLength)
            return std::make_unique<knfldDate>();
        return std::make_unique<knfldDate>(shape.monthYear ? knfldDate::kMonthYear : knfldDate::kMonthDay);
    case FieldType::Time: return std::make_unique<knfldTime>(flag(shape.elapsed, knfldTime::kElapsedTime));
    }
    // A shape without a type would end here, which is why CallIntoLibrary refuses empty arguments
    // before it asks for attributes.
    Fatal(Fault::UnexpectedValidation);
}

Shape ShapeOf(const knfldAttributes& attributes)
{
    constexpr int kChoiceLength = 20;
    // The cast relies on the library's data types having the same numbers as FieldType. Type and
    // length are set here, and the switch adds what is particular to each type.
    Shape shape = ShapeOf(static_cast<short>(attributes.DataType()), attributes.Length());
    switch (attributes.DataType()) {
    case knfldDataType::Alpha:
        shape.longText = attributes.Alpha().Text();
        shape.rightJustify = attributes.Alpha().RightJustify();
        shape.capitals = attributes.Alpha().Capitals();
        return shape;
    case knfldDataType::Numeric:
        shape.decimals = static_cast<short>(attributes.Numeric().Decimal());
        shape.isSigned = attributes.Numeric().Signed();
        shape.percent = attributes.Numeric().Percent();
        return shape;
    case knfldDataType::Boolean: return shape;
    case knfldDataType::Date: shape.monthYear = attributes.Date().MonthYear(); return shape;
    case knfldDataType::Time: shape.elapsed = attributes.Time().ElapsedTime(); return shape;
    // A choice result becomes a text of 20 characters, whatever its own length; the shape built
    // above is dropped.
    case knfldDataType::Choice: return ShapeOf(FieldType::Alpha, kChoiceLength);
    }
    Fatal(Fault::BadAttributeConversion);
}

void MarkConstant(knfAttributes& attributes, const knData& value)
{
    attributes.SetAttributeFlags(knfAttributes::kConstantValue);
    attributes.SetConstantValue(&value);
}

} // namespace kn::formula
