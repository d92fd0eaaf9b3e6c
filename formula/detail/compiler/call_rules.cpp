#include "formula/detail/compiler/call_rules.h"

#include "formula/detail/data_access.h"

namespace kn::formula {
namespace {

using enum Function;

constexpr int kAnyNumber = kMaxTokens;
constexpr int kLastHeadingLine = 2;

// The least and the most.
std::pair<int, int> ArgumentCounts(Function function)
{
    switch (function) {
    case Rand: return {0, 0};
    case Abs:
    case Sqrt: return {1, 1};
    case Switch:
    case ColHdg: return {1, 2};
    case NewDate: return {1, 4};
    case Avg:
    case Max:
    case Min:
    case NzAvg:
    case Sum:
    case Join: return {1, kAnyNumber};
    case Days:
    case Format:
    case ACount:
    case Prcnt:
    case Round:
    case Trunc: return {2, 2};
    case If:
    case Just: return {2, 3};
    case Part: return {3, 3};
    case TimeDiff: return {4, 4};
    default: return {2, kAnyNumber};
    }
}

// The result before any argument has shaped it.
Shape StartingShape(Function function)
{
    switch (function) {
    case Days: return ShapeOf(FieldType::Numeric, 5);
    case ACount: return ShapeOf(FieldType::Numeric, 6);
    case Match: return ShapeOf(FieldType::Numeric, 3);
    case Rand: return ShapeOf(FieldType::Numeric, 8);
    case ColHdg: return ShapeOf(FieldType::Alpha, 25);
    case NewDate: return {.type = FieldType::Date, .width = kDateOrTimeWidth};
    case TimeDiff: return {.type = FieldType::Time, .width = 5, .elapsed = true};
    case Format:
    case Join:
    case Just: return {.type = FieldType::Alpha};
    case If:
    case Table: return {};
    default: return {.type = FieldType::Numeric};
    }
}

Shape TextShape(int length)
{
    Shape shape = ShapeOf(FieldType::Alpha, length);
    shape.width = std::min(shape.length, kTextWidth);
    return shape;
}

// The characters of a value written as a text: a number's point and sign too, the word of a yes/no, and all
// the hours of an elapsed time.
short TextLength(const Shape& shape)
{
    constexpr short kYesNoLength = 3;    // "Yes"
    constexpr short kElapsedLength = 11; // "32767:59:59", the most hours a time holds
    switch (shape.type) {
    case FieldType::Numeric: return static_cast<short>(shape.length + (shape.decimals > 0) + shape.isSigned);
    case FieldType::YesNo: return kYesNoLength;
    case FieldType::Date: return std::max(shape.width, kDateOrTimeWidth);
    case FieldType::Time: return std::max(shape.width, shape.elapsed ? kElapsedLength : kDateOrTimeWidth);
    default: return shape.length;
    }
}

// A value of another type as the text that IF and TABLE give of it.
Shape AsText(const Shape& shape)
{
    if (shape.type == FieldType::Alpha)
        return shape;
    Shape text = ShapeOf(FieldType::Alpha, TextLength(shape));
    text.width = std::max(shape.width, text.length);
    return text;
}

} // namespace

CallRules::CallRules(Compiler& compiler, Function function)
    : compiler_(compiler), function_(function), result_(StartingShape(function))
{
    std::tie(least_, most_) = ArgumentCounts(function);
}

bool CallRules::MayBeEmpty() const
{
    if (function_ == NewDate || function_ == ColHdg)
        return count_ > 0;
    return function_ == ACount || (Accumulates(function_) && count_ == 0);
}

bool CallRules::MayBeRange() const
{
    return most_ == kAnyNumber && function_ != Lookup && count_ >= least_ - 1;
}

std::optional<short> CallRules::MatchedType() const
{
    return function_ == Match ? std::optional(matchedType_) : std::nullopt;
}

void CallRules::Require(bool condition, Mistake mistake, const Expression& argument)
{
    if (!condition)
        throw Refusal{mistake, argument.position};
}

void CallRules::RequireType(short type, Expression& argument)
{
    compiler_.ReadAs(type, argument);
    Require(argument.shape.type == type, Mistake::WrongType, argument);
}

void CallRules::RefuseFraction(const Expression& argument) const
{
    if (argument.fractionPosition)
        throw Refusal{function_ == NewDate && count_ == 0 ? Mistake::BadDate : Mistake::BadNumber,
                      *argument.fractionPosition};
}

std::optional<int> CallRules::WholeConstant(const Expression& argument)
{
    const auto number = compiler_.SingleNumber(argument);
    return number ? std::optional(Whole(*number)) : std::nullopt;
}

void CallRules::Accept(Expression& argument)
{
    const bool first = count_ == 0;
    if (argument.IsEmpty() && !Accumulates(function_))
        argument = compiler_.EmitNumber(0, 1, 0);

    switch (function_) {
    case Abs:
    case Sqrt:
        RequireType(FieldType::Numeric, argument);
        result_ = argument.shape;
        break;
    case Days: RequireType(FieldType::Date, argument); break;
    case TimeDiff: RequireType(count_ % 2 == 0 ? FieldType::Date : FieldType::Time, argument); break;
    case NewDate:
        RefuseFraction(argument);
        RequireType(first ? FieldType::Date : FieldType::Numeric, argument);
        break;
    case If:
    case Table:
        if (first)
            RequireType(function_ == If ? FieldType::YesNo : FieldType::Numeric, argument);
        else
            AcceptAlternative(argument);
        break;
    case Match:
        if (first)
            matchedType_ = argument.shape.type;
        else if (matchedType_ == FieldType::Date)
            compiler_.ReadAs(FieldType::Date, argument);
        Require(argument.shape.type == matchedType_, Mistake::WrongType, argument);
        break;
    case Join:
        result_ = TextShape(result_.length + std::max(TextLength(argument.shape), argument.shape.width));
        result_.longText = result_.length > kAlphaLength;
        break;
    case Format: AcceptFormat(argument); break;
    case Just: AcceptJust(argument); break;
    case Lookup: AcceptLookup(argument); break;
    case Part: AcceptPart(argument); break;
    case Round:
    case Trunc: AcceptRounding(argument); break;
    case Switch: AcceptSwitch(argument); break;
    case ColHdg: AcceptHeading(argument); break;
    default:
        if (first && Accumulates(function_)) {
            AcceptLevel(argument);
        } else if (function_ == ACount) {
            Require(compiler_.SingleRecordField(argument), Mistake::WrongType, argument);
        } else {
            RequireType(FieldType::Numeric, argument);
            Merge(result_, argument.shape);
        }
    }
    ++count_;
}

void CallRules::EndRange(bool wasLongText)
{
    // A range counts up to a short text at most; a text that was long already stays whole.
    if (function_ == Join && !wasLongText)
        result_ = TextShape(std::min<int>(result_.length, kAlphaLength));
}

Shape CallRules::Result() const
{
    Shape result = result_;
    switch (function_) {
    case Abs: result.isSigned = false; break;
    case Sum:
    case ASum: ++result.length; break;
    case Avg:
    case AAvg:
        if (result.decimals == 0) {
            result.decimals = 1;
            ++result.length;
        }
        break;
    case Sqrt: result.decimals = std::max<short>(result.decimals, 1); break;
    case Prcnt:
        result.length = 5;
        result.decimals = 2;
        break;
    default: break;
    }
    return result;
}

void CallRules::AcceptLevel(const Expression& argument)
{
    const bool isField = argument.IsEmpty() || compiler_.SingleRecordField(argument);
    if (function_ == ACount)
        Require(isField, Mistake::WrongType, argument);
    else
        Require(isField || compiler_.Single<FormulaUse>(argument), Mistake::BadLevel, argument);
}

// One of the values that IF or TABLE chooses from. When they differ in type, all become texts.
void CallRules::AcceptAlternative(const Expression& argument)
{
    if (count_ == 1)
        result_ = argument.shape;
    if (result_.type == argument.shape.type)
        return Merge(result_, argument.shape);
    result_ = AsText(result_);
    Merge(result_, AsText(argument.shape));
}

void CallRules::AcceptFormat(Expression& argument)
{
    RequireType(count_ == 0 ? FieldType::Numeric : FieldType::Alpha, argument);
    int length = argument.shape.length;
    if (count_ == 0)
        setting_ = argument.shape.decimals;
    else if (const Constant* picture = compiler_.SingleText(argument))
        // A minus goes after the digits.
        length += result_.length + result_.isSigned -
                  static_cast<int>(std::ranges::count_if(picture->text, IsDigit));
    const bool isSigned = count_ == 0 && argument.shape.isSigned;
    result_ = ShapeOf(FieldType::Alpha, length);
    result_.isSigned = isSigned;
}

void CallRules::AcceptJust(Expression& argument)
{
    RefuseFraction(argument);
    if (count_ == 0) {
        // A number is justified without its decimals but with its minus, a yes/no as its word.
        Shape value = argument.shape;
        if (value.type == FieldType::Numeric) {
            value.length = std::max<short>(value.length, value.length - value.decimals + value.isSigned);
            value.width = std::max(value.width, value.length);
        } else if (value.type == FieldType::YesNo) {
            value = AsText(value);
        }
        Merge(result_, value);
        // Dates and times have no length of their own.
        setting_ = result_.length = result_.length > 0 ? result_.length : result_.width;
    } else if (count_ == 1) {
        Require(compiler_.SingleText(argument), Mistake::WrongType, argument);
    } else {
        RequireType(FieldType::Numeric, argument);
        if (const auto width = WholeConstant(argument)) {
            Require(*width >= 1 && *width <= kAlphaLength, Mistake::NumberOutOfRange, argument);
            setting_ = result_.length = static_cast<short>(*width);
        }
    }
}

void CallRules::AcceptLookup(Expression& argument)
{
    if (count_ == 0) {
        const Field* wanted = compiler_.SingleRecordField(argument);
        Require(wanted, Mistake::LookupNeedsField, argument);
        const xf_group_def& reference = compiler_.formula_.references[wanted->reference];
        for (const short field : LookupFields(reference.file, reference.number))
            keyTypes_.push_back(FieldDef(reference.file, field).type);
        most_ = 1 + std::min<int>(std::ssize(keyTypes_), kMaxLookupKeys);
        result_ = argument.shape;
        return;
    }
    const short keyType = keyTypes_[count_ - 1];
    if (keyType == FieldType::Date)
        compiler_.ReadAs(FieldType::Date, argument);
    const short type = argument.shape.type;
    Require(type == ValueTypeOf(keyType) || (IsChoice(keyType) && type == FieldType::Numeric),
            Mistake::LookupKeyType, argument);
}

void CallRules::AcceptPart(Expression& argument)
{
    if (count_ == 0) {
        const Shape& value = argument.shape;
        Require(value.type != FieldType::YesNo, Mistake::WrongType, argument);
        if (value.type == FieldType::Alpha) {
            result_ = TextShape(value.length);
            result_.longText = value.longText;
        } else {
            result_ = ShapeOf(FieldType::Numeric,
                              value.type == FieldType::Numeric ? value.length : kDateOrTimeWidth);
        }
        setting_ = value.type == FieldType::Numeric ? value.decimals : short{0};
        return;
    }
    RefuseFraction(argument);
    RequireType(FieldType::Numeric, argument);
    const auto number = WholeConstant(argument);
    if (!number)
        return;
    Require(*number > 0, Mistake::NumberOutOfRange, argument);
    Require(result_.length == 0 || partStart_ + *number - 1 <= result_.length, Mistake::NumberTooLarge,
            argument);
    if (count_ == 1) {
        partStart_ = *number;
    } else {
        const short type = result_.type;
        result_ = TextShape(*number);
        result_.type = type;
        result_.longText = type == FieldType::Alpha && result_.length > kAlphaLength;
    }
}

void CallRules::AcceptRounding(Expression& argument)
{
    RequireType(FieldType::Numeric, argument);
    if (count_ == 0) {
        result_ = argument.shape;
        return;
    }
    RefuseFraction(argument);
    if (const auto places = WholeConstant(argument)) {
        Require(std::abs(*places) <= kMaxDigits, Mistake::NumberTooLarge, argument);
        if (*places >= 0) {
            result_.length += *places - result_.decimals;
            result_.decimals = static_cast<short>(*places);
        }
    }
}

void CallRules::AcceptSwitch(Expression& argument)
{
    const Shape& value = argument.shape;
    if (count_ == 1) {
        RefuseFraction(argument);
        const auto decimals = WholeConstant(argument);
        Require(decimals >= 0, Mistake::DecimalsNotConstant, argument);
        Require(*decimals <= kMaxDigits, Mistake::NumberTooLarge, argument);
        result_.decimals = static_cast<short>(*decimals);
        result_.length += *decimals + 1;
    } else if (value.type == FieldType::Numeric) {
        result_ = TextShape(value.length + (value.decimals > 0) + value.isSigned);
        setting_ = value.decimals;
        most_ = 1;
    } else {
        RequireType(FieldType::Alpha, argument);
        Merge(result_, value);
        result_.length = std::clamp<short>(result_.length, 2, kMaxDigits);
        result_.isSigned = true;
    }
}

void CallRules::AcceptHeading(const Expression& argument)
{
    if (count_ == 0) {
        RefuseFraction(argument);
        Require(compiler_.SingleRecordField(argument), Mistake::WrongType, argument);
    } else {
        const auto line = WholeConstant(argument);
        Require(line >= 0 && line <= kLastHeadingLine, Mistake::BadHeadingLine, argument);
    }
}

} // namespace kn::formula
