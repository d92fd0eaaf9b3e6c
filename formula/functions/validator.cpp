/*
 * Checks the arguments of a formula function against a list of parameter descriptions that count
 * from 1. A validator keeps its own clone of each parameter added, finds one by its number and
 * lets it judge the argument. What is wrong with an argument comes back as an error code, which
 * ErrorMessage turns into text, while a mistake of the program, such as a bad parameter number, is
 * fatal.
 */
#include "formula/functions/detail/validator.h"

#include "base/errors.h"
#include "formula/detail/format.h"
#include "resources/messages/formula.h"

namespace {

using kn::formula::Fault;
using ParmType = knfFunctionParameter::ParmType;

// Alpha and Choice share one answer, so a parameter that takes text takes a choice too. A type
// outside the switch is fatal with the caller's complaint.
ParmType BitOf(knfldDataType::DataType type, short complaint)
{
    switch (type) {
    case knfldDataType::Alpha:
    case knfldDataType::Choice: return knfFunctionParameter::kAlpha;
    case knfldDataType::Numeric: return knfFunctionParameter::kNumeric;
    case knfldDataType::Boolean: return knfFunctionParameter::kBoolean;
    case knfldDataType::Date: return knfFunctionParameter::kDate;
    case knfldDataType::Time: return knfFunctionParameter::kTime;
    }
    kn::Fatal(complaint);
}

} // namespace

CString knfSyntaxError::ErrorMessage(ErrorType error)
{
    switch (error) {
    case kNoError: return {};
    case kInvalidFieldType: return "Invalid field type";
    case kInvalidDate: return "Invalid date";
    case kDataFieldRequired: return "Data field required";
    case kTooManyParameters: return "Too many parameters";
    case kNumberRequired: return "Number required";
    case kNumberTooSmall: return "Number too small";
    case kNumberTooLarge: return "Number too large";
    }
    return "Function syntax error";
}

void knfFunctionParameter::SetParmType(knfldDataType::DataType type)
{
    type_ = BitOf(type, Fault::BadParameterType);
}

knfSyntaxError::ErrorType knfFunctionParameter::ValidAttributes(const knfAttributes& argument) const
{
    ParmType readings = BitOf(argument.DataType(), Fault::BadArgumentType);
    // A constant that can be read as a date keeps its own type as well: a text constant of that
    // sort has kAlpha and kDate, and so fits a parameter of either type.
    if (argument.IsConstantValue() && argument.IsDate())
        readings |= kDate;

    if (!(readings & type_))
        return knfSyntaxError::kInvalidFieldType;
    if (DataFieldRequired() && !argument.IsDataField())
        return knfSyntaxError::kDataFieldRequired;
    // The test of types above does not tell a constant from a field, so this one asks.
    if (type_ == kNumericConstant && !argument.IsConstantValue())
        return knfSyntaxError::kNumberRequired;
    return knfSyntaxError::kNoError;
}

knfSyntaxError::ErrorType knfNumericRangeParameter::ValidAttributes(const knfAttributes& argument) const
{
    // Constants with decimals are refused here. A constant that is not numeric goes on to the
    // general check, which compares the types.
    if (!argument.IsConstantValue() || (argument.IsNumeric() && argument.Numeric().Decimal() > 0))
        return knfSyntaxError::kNumberRequired;
    if (const auto error = knfFunctionParameter::ValidAttributes(argument))
        return error;

    const double number = argument.NumericConstant().GetVal(true);
    if (number == 0)
        return knfSyntaxError::kInvalidFieldType;
    // Both limits belong to the range: from 1 to 30, the numbers 1 and 30 pass and 31 is too
    // large.
    if (number < minimum_)
        return knfSyntaxError::kNumberTooSmall;
    return number > maximum_ ? knfSyntaxError::kNumberTooLarge : knfSyntaxError::kNoError;
}

knfFunctionValidator::knfFunctionValidator()
    : knfFunctionValidator(knfldNumeric(kn::formula::kMaxDigits, 2, knfldNumeric::kSigned),
                           kResultByArguments)
{}

knfSyntaxError::ErrorType knfFunctionValidator::ValidParameter(unsigned short number,
                                                               const knfAttributes& argument)
{
    return Parameter(number).ValidAttributes(argument);
}

CString knfFunctionValidator::ErrorMessage(knfSyntaxError::ErrorType error) const
{
    return knfSyntaxError::ErrorMessage(error);
}

void knfFunctionValidator::AddParameter(const knfFunctionParameter& parameter)
{
    // Only the last parameter may repeat, so nothing can follow one that does.
    if (!parameters_.empty() && parameters_.back()->Repeats())
        kn::Fatal(Fault::RepeatingParameterAdded);
    parameters_.emplace_back(parameter.Clone());
}

// Makes room for one more argument. If the second of two parameters repeats, the list grows to
// three: the third is an optional copy that repeats, and the second no longer does. The copy must
// take its flags before kRepeats is cleared. `given` survives the growth of the list because the
// list holds pointers. An empty list is fatal.
void knfFunctionValidator::RepeatLastParameter()
{
    knfFunctionParameter& given = Parameter(NumParameters());
    parameters_.emplace_back(given.Clone())->SetParmFlags(given.Flags() | knfFunctionParameter::kOptional);
    given.SetParmFlags(given.Flags() & ~knfFunctionParameter::kRepeats);
}

knfFunctionParameter& knfFunctionValidator::Parameter(unsigned short number) const
{
    if (number == 0 || number > NumParameters())
        kn::Fatal(Fault::BadParameterIndex);
    return *parameters_[number - 1];
}

bool knfFunctionValidator::OptionalParameter(unsigned short number) const
{
    // A number past the end counts as optional and never reaches Parameter, where it would be
    // fatal. Number 0 still is.
    return number > NumParameters() || Parameter(number).Optional();
}

void knfFunctionValidator::SetFunctionAttributes(const knfldAttributes& result, FuncReturn rule)
{
    result_ = result;
    rule_ = rule;
}
