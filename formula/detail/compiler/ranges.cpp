// "first..last" among a function's arguments. It stands for every field, whole number or letter between
// the two, each an argument of its own; only MATCH keeps the bounds of numbers and letters together.

#include "formula/detail/compiler/compiler.h"
#include "formula/detail/data_access.h"

namespace kn::formula {
namespace {

constexpr int kMostNumbersInRange = 100;

// The comparison goes by character code, so "a" to "Z" is no range where capitals have the lower
// codes. "B" to "B" is one, and adds no argument.
bool IsLetterRange(const std::string& first, const std::string& last)
{
    return first.size() == 1 && last.size() == 1 && IsAlpha(first[0]) && IsAlpha(last[0]) && first <= last;
}

RangeMark MarkOf(bool isLast)
{
    return isLast ? RangeMark::Bound : RangeMark::Between;
}

} // namespace

// The first bound has already been emitted as an argument when this runs. The result holds only
// the arguments added after it, and is empty if the bounds are equal or were kept together for
// MATCH.
std::vector<Expression> Compiler::Range(ArgumentList& list, Expression& first,
                                        std::optional<short> matchedType)
{
    lexer_.Take();
    const Lexeme last = lexer_.Take();
    const Refusal badRange{Mistake::BadRange, first.position};
    // Remembered now, because each BeginArgument below starts another argument and this one still
    // has to be marked at the end.
    const short firstHead = list.lastHead;
    const Constant* text = SingleText(first);
    const auto number = SingleNumber(first);
    const bool ofLetters = text && last.kind == Lexeme::Text && IsLetterRange(text->text, last.text);
    const bool ofNumbers = number && last.kind == Lexeme::Number;

    std::vector<Expression> added;
    if (SingleRecordField(first) && last.kind == Lexeme::Item) {
        added = FieldRange(list, first, last);
    } else if (matchedType && (ofLetters || ofNumbers)) {
        UpperBound(list, first, last, *matchedType);
    } else if (ofLetters) {
        // The test compares the old letter and then steps on, so the body sees the next one: "A"
        // to "D" adds B, C and D. The start is copied first, as `text` points into a token and the
        // body emits more of them.
        for (char letter = text->text[0]; letter++ != last.text[0];) {
            BeginArgument(list, MarkOf(letter == last.text[0]));
            added.push_back(EmitText({letter}));
        }
    } else if (ofNumbers) {
        const double end = ParseDouble(last.text);
        if (first.negated || first.shape.decimals > 0 || last.text.find('.') != std::string::npos ||
            end < *number)
            throw badRange;
        // 1..100 differs by 99 and passes; 1..101 is refused. The digits are counted here because
        // the upper bound does not go through NumberConstant.
        if (end - *number >= kMostNumbersInRange || last.text.size() > kMaxDigits)
            throw Refusal{Mistake::RangeTooLong, first.position};
        for (double each = *number; each++ != end;) {
            BeginArgument(list, MarkOf(each == end));
            // Each number is given as many digits as the last was typed with, so in 8..10 the 9
            // has two.
            added.push_back(EmitNumber(each, static_cast<int>(last.text.size()), 0));
        }
    } else {
        throw badRange;
    }

    // 5..5 adds nothing and leaves its single argument unmarked.
    if (!added.empty())
        tokens_[firstHead].As<Argument>()->range = RangeMark::Bound;
    for (Expression& argument : added)
        argument.position = first.position;
    return added;
}

std::vector<Expression> Compiler::FieldRange(ArgumentList& list, const Expression& first, const Lexeme& last)
{
    const Field from = *SingleRecordField(first);
    const xf_group_def& reference = formula_.references[from.reference];
    const xf_entry_item& to = ItemOf(last);
    if (to.kind != EntryItemKind::RecordField)
        throw Refusal{Mistake::BadRange, first.position};
    if (to.file != reference.file || to.number != reference.number)
        throw Refusal{Mistake::RangeAcrossRecords, first.position};
    if (to.id < from.number)
        throw Refusal{Mistake::BadRange, first.position};

    std::vector<Expression> added;
    for (short field = from.number; field++ != to.id;) {
        xf_entry_item item = to;
        item.id = field;
        // The last field keeps the part or choice text with which it was picked. Those in between
        // were never picked, so a choice stands for its description and other fields for their
        // whole value.
        if (field != to.id)
            item.key_part = IsChoice(FieldDef(to.file, field).type) ? ChoiceText::Description : 0;
        BeginArgument(list, MarkOf(field == to.id));
        added.push_back(EmitField(item, first.position));
        // The type is known only once the field has been emitted; the refusal abandons what was
        // added so far.
        if (added.back().shape.type != first.shape.type)
            throw Refusal{Mistake::RangeOfMixedTypes, first.position};
        DescribeArgument(list, added.back());
    }
    return added;
}

void Compiler::UpperBound(ArgumentList& list, Expression& first, const Lexeme& last, short matchedType)
{
    // Emitted without a BeginArgument, so both constants belong to one argument, which the mark at
    // the end tells apart from an ordinary one.
    Expression upper = last.kind == Lexeme::Text ? EmitText(last.text) : NumberConstant(last);
    upper.position = first.position;
    // For letters both sides are empty and compare as equal; IsLetterRange has already checked
    // their order.
    bool inOrder = SingleNumber(first) <= SingleNumber(upper);
    if (matchedType == FieldType::Date && last.kind == Lexeme::Number) {
        // Digits do not sort as dates do: with the month first, 12312023 is the larger number but
        // comes before 01012024. Both are therefore turned into dates before they are compared.
        ReadAs(FieldType::Date, first);
        ReadAs(FieldType::Date, upper);
        inOrder = Compare(Date(Single<Constant>(first)->date), Date(Single<Constant>(upper)->date)) <= 0;
    }
    if (!inOrder)
        throw Refusal{Mistake::BadRange, first.position};
    tokens_[list.lastHead].As<Argument>()->range = RangeMark::BothBounds;
}

} // namespace kn::formula
