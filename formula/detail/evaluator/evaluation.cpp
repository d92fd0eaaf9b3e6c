// Chains, operators, formulas within formulas, and accumulation.

#include "formula/detail/evaluator/evaluation.h"

#include "formula/detail/evaluator/computations.h"

#include <utility>

namespace kn::formula {
namespace {

// Runs a formula's tokens in postfix order over a stack: an operand puts its value on top, and an
// operator folds the top one or two values into one. A formula used within another runs by
// pointing formula_ at it and back, and its value is kept in the root's parts for further uses in
// the same evaluation. Accumulation goes through the nested formulas too, but adds to totals held
// in the calls themselves, which outlast the evaluation.
bool Holds(Op op, const Value& left, const Value& right)
{
    switch (op) {
    case Op::Greater: return Compare(left, right) > 0;
    case Op::Less: return Compare(left, right) < 0;
    case Op::Equal: return Compare(left, right) == 0;
    case Op::GreaterOrEqual: return Compare(left, right) >= 0;
    case Op::LessOrEqual: return Compare(left, right) <= 0;
    case Op::NotEqual: return Compare(left, right) != 0;
    case Op::And: return left.IsYes() && right.IsYes();
    case Op::Or: return left.IsYes() || right.IsYes();
    default: return !right.IsYes();
    }
}

double Computed(Op op, double left, double right)
{
    switch (op) {
    case Op::Add: return left + right;
    case Op::Subtract: return left - right;
    case Op::Multiply: return left * right;
    // A divisor that comes to nothing but for a trace of its binary form is 0 too, as "=" takes it.
    case Op::Divide: return IsZero(right) ? 0 : left / right;
    case Op::Power: return std::pow(left, right);
    default: return -right;
    }
}

// Member by member: a whole value built aside and copied over would be read back before it is written.
void SetNumber(Value& value, short type, double number)
{
    value.type = type;
    value.decimals = 0;
    value.date = {};
    value.time = {};
    value.number = number;
    value.characters = nullptr;
}

// The result replaces the left operand. A unary operator's operand is both.
void Apply(Op op, Value& left, const Value& right)
{
    // Rests on the order of Op: what yields yes or no stands up to Not, arithmetic after it. On a
    // date the left side counts as 0, so that date - 5 computes 0 - 5 and moves five days back.
    if (op <= Op::Not)
        SetNumber(left, FieldType::YesNo, Holds(op, left, right) ? 1.0 : 0.0);
    else if (left.type == FieldType::Date)
        left.date = DaysLater(left.date, Computed(op, 0, right.number));
    else
        SetNumber(left, FieldType::Numeric, Computed(op, left.number, right.number));
}

} // namespace

Value Evaluation::Keep(std::string text)
{
    // List nodes never move, so the pointer holds while later texts are added, even for a short
    // text stored inside the string object.
    return {.type = FieldType::Alpha, .characters = texts_.emplace_front(std::move(text)).c_str()};
}

Value Evaluation::Chain(short first, Value* lowerBound)
{
    // The compiler, and the check of what is read from a file, see to it that every chain fits.
    // Values are made in place, since copying one that was just written stalls the processor.
    Value stack[kMaxWaitingValues];
    Value* end = stack;
    for (short index = first; index != kNone; index = TokenAt(index).next) {
        const Token& token = TokenAt(index);
        if (const auto* field = token.As<Field>()) {
            new (end++) Value(Of(*field));
        } else if (const auto* constant = token.As<Constant>()) {
            new (end++) Value(Of(*constant));
        } else if (const auto* call = token.As<Call>()) {
            new (end++) Value(Of(*call));
        } else if (const auto* op = token.As<Operator>()) {
            // For 7 - 2, stepping end back leaves 7 on top and the 2 just past it, still readable
            // until the next value is put there. A unary operator leaves end alone.
            const Value& right = end[-1];
            end -= !IsUnary(op->op);
            Apply(op->op, end[-1], right);
        } else {
            std::visit(
                [&](const auto& content) {
                    if constexpr (requires { this->Of(content); })
                        new (end++) Value(Of(content));
                },
                token.content);
        }
    }
    // A chain without tokens, as for an argument past the last, comes to 0.
    if (end == stack)
        return Number(0);
    if (lowerBound)
        *lowerBound = stack[0];
    const Value& result = end[-1];
    if (result.type == FieldType::Numeric)
        return Number(result.number, result.decimals);
    return result.type == FieldType::YesNo ? YesNo(result.IsYes()) : result;
}

Value Evaluation::Of(const FormulaUse& use)
{
    FormulaPart& part = formula_->root->parts[use.index];
    if (!part.value) {
        // This is what a formula gets that comes round to itself.
        part.value = Empty(use.type);
        if (part.handle != 0 && FormulaOf(part.handle).status == FormulaStatus::Ok) {
            // TokenAt and the operands go by formula_, so it must point to the part while that
            // runs and until its longText has been read, and only then back to the user.
            Formula* const user = std::exchange(formula_, &FormulaOf(part.handle));
            Value value = Result();
            value.decimals = 0;
            if (!formula_->result.longText && value.Text().size() > kAlphaLength)
                value = Keep(std::string(value.Text().substr(0, kAlphaLength)));
            part.value = value;
            formula_ = user;
        }
    }
    return *part.value;
}

void Evaluation::Accumulate(short level)
{
    for (Token& token : formula_->tokens) {
        if (auto* call = token.As<Call>(); call && Accumulates(call->function) && call->level == level) {
            Gather(*call);
        } else if (const auto* use = token.As<FormulaUse>()) {
            FormulaPart& part = formula_->root->parts[use->index];
            // Marked before going in, so that a formula used twice, or one that comes round to
            // itself, adds the record once. Only the constructor resets the marks, so each call
            // from outside needs a new Evaluation.
            if (part.handle == 0 || std::exchange(part.accumulated, true))
                continue;
            Formula* const user = std::exchange(formula_, &FormulaOf(part.handle));
            Accumulate(level);
            formula_ = user;
        }
    }
}

void Evaluation::Gather(Call& call)
{
    if (call.function == Function::ACount) {
        ++call.total;
        return;
    }
    Arguments arguments(*this, call.firstArgument);
    // The first argument is passed over, not totalled. NextNumber moves on, so the loop has no
    // step of its own.
    for (arguments.Skip(); arguments;) {
        const double number = arguments.NextNumber();
        if (call.function == Function::AMax) {
            call.total = std::max(call.total, number);
        } else if (call.function == Function::AMin) {
            // Of 4, 0 and 8, ANzAvg gathers a total of 12 and a count of 2; a function that takes
            // zeros too counts 3.
            call.total = std::min(call.total, number);
        } else if (call.function != Function::ANzAvg || !IsZero(number)) {
            call.total += number;
            ++call.count;
        }
    }
}

const Field* Evaluation::Arguments::LeadingField() const
{
    return *this ? LeadingToken<Field>(evaluation_.formula_->tokens, head_) : nullptr;
}

Value Evaluation::Arguments::NextAs(short type)
{
    // Taken before Next moves on, since the argument's own decimals and sign shape the text. Past
    // the last argument it is null, so Empty must give a value of the type asked for.
    const Argument* head = *this ? &Head() : nullptr;
    Value value = head ? Next() : Empty(type);
    if (value.type != type)
        value = evaluation_.Keep(DisplayText(value, head->decimals, head->isSigned));
    return value;
}

} // namespace kn::formula
