// Chains, operators, formulas within formulas, and accumulation.

#include "formula/detail/evaluator/evaluation.h"

#include "formula/detail/evaluator/computations.h"

#include <utility>

namespace kn::formula {
namespace {

Value Apply(Op op, const Value& left, const Value& right)
{
    switch (op) {
    case Op::Greater: return YesNo(Compare(left, right) > 0);
    case Op::Less: return YesNo(Compare(left, right) < 0);
    case Op::Equal: return YesNo(Compare(left, right) == 0);
    case Op::GreaterOrEqual: return YesNo(Compare(left, right) >= 0);
    case Op::LessOrEqual: return YesNo(Compare(left, right) <= 0);
    case Op::NotEqual: return YesNo(Compare(left, right) != 0);
    case Op::And: return YesNo(left.IsYes() && right.IsYes());
    case Op::Or: return YesNo(left.IsYes() || right.IsYes());
    case Op::Not: return YesNo(!right.IsYes());
    case Op::Negate: return Number(-right.number);
    case Op::Multiply: return Number(left.number * right.number);
    case Op::Divide: return Number(right.number == 0 ? 0 : left.number / right.number);
    case Op::Power: return Number(std::pow(left.number, right.number));
    default:
        const double change = op == Op::Add ? right.number : -right.number;
        return left.type == FieldType::Date ? Date(DaysLater(left.date, change))
                                            : Number(left.number + change);
    }
}

} // namespace

Evaluation::Evaluation(Formula& formula, const Callbacks& callbacks)
    : formula_(&formula), callbacks_(callbacks)
{
    for (FormulaPart& part : formula.root->parts) {
        part.value.reset();
        part.accumulated = part.handle == formula.handle;
    }
}

Value Evaluation::Keep(std::string text)
{
    return {.type = FieldType::Alpha, .characters = texts_.emplace_front(std::move(text)).c_str()};
}

Value Evaluation::Chain(short first, Value* lowerBound)
{
    // The compiler, and the check of what is read from a file, see to it that every chain fits.
    Value stack[kMaxWaitingValues];
    Value* end = stack;
    for (short index = first; index != kNone; index = TokenAt(index).next) {
        const Token& token = TokenAt(index);
        if (const auto* field = token.As<Field>()) {
            *end++ = Of(*field);
        } else if (const auto* op = token.As<Operator>()) {
            const Value& right = end[-1];
            end -= !IsUnary(op->op);
            end[-1] = Apply(op->op, end[-1], right);
        } else {
            std::visit(
                [&](const auto& content) {
                    if constexpr (requires { this->Of(content); })
                        *end++ = Of(content);
                },
                token.content);
        }
    }
    if (end == stack)
        return Number(0);
    if (lowerBound)
        *lowerBound = stack[0];
    return end[-1];
}

Value Evaluation::Of(const FormulaUse& use)
{
    FormulaPart& part = formula_->root->parts[use.index];
    if (!part.value) {
        // This is what a formula gets that comes round to itself.
        part.value = Empty(use.type);
        if (part.handle != 0 && FormulaOf(part.handle).status == FormulaStatus::Ok) {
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
    for (arguments.Skip(); arguments;) {
        const double number = arguments.NextNumber();
        if (call.function == Function::AMax) {
            call.total = std::max(call.total, number);
        } else if (call.function == Function::AMin) {
            call.total = std::min(call.total, number);
        } else if (call.function != Function::ANzAvg || number != 0) {
            call.total += number;
            ++call.count;
        }
    }
}

const Field* Evaluation::Arguments::LeadingField() const
{
    return *this ? LeadingToken<Field>(evaluation_.formula_->tokens, head_) : nullptr;
}

void Evaluation::Arguments::Skip()
{
    if (*this)
        head_ = evaluation_.TokenAt(head_).next;
}

Value Evaluation::Arguments::Next(Value* lowerBound)
{
    const short first = *this ? Head().first : kNone;
    Skip();
    return evaluation_.Chain(first, lowerBound);
}

Value Evaluation::Arguments::NextAs(short type)
{
    if (!*this)
        return Empty(type);
    const Argument& head = Head();
    const Value value = Next();
    return value.type == type ? value : evaluation_.Keep(DisplayText(value, head.decimals, head.isSigned));
}

} // namespace kn::formula
