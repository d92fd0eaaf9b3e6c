/*
 * Decides whether a formula read from a file can be handed to the evaluator. IsSound checks the
 * formula's own numbers, then lets an Inspection walk the tokens from the first one. Chain and
 * Arguments call each other for nested calls, while the visitor overloads check the content of
 * each token met in a chain. The marks in reached_ are shared by the whole walk and are not reset,
 * so an Inspection serves for one pass.
 */
#include "formula/detail/store/soundness.h"

#include <algorithm>
#include <utility>

namespace kn::formula {
namespace {

// Both bounds count as inside. T comes from the value alone, so that a short can be compared with
// plain int bounds; Between<int> is for bounds made from a size, which might not fit a short.
template <class T>
bool Between(T value, std::type_identity_t<T> lowest, std::type_identity_t<T> highest)
{
    return value >= lowest && value <= highest;
}

bool IsType(short type)
{
    return Between(type, FieldType::Alpha, FieldType::Time);
}

bool IsDecimals(short decimals)
{
    return Between(decimals, 0, kMaxDigits);
}

class Inspection {
public:
    explicit Inspection(const Formula& formula) : formula_(formula), reached_(formula.tokens.size()) {}

    // The main chain has to leave exactly one value, the result. Tokens that no chain reached fail
    // the formula unless they are arguments. An empty token list fails too, as there is no token
    // 0.
    bool Passes()
    {
        if (Chain(0, 0) != 1)
            return false;
        for (size_t index = 0; index < reached_.size(); ++index)
            if (!reached_[index] && !formula_.tokens[index].As<Argument>())
                return false;
        return true;
    }

    bool operator()(const Field& field) const
    {
        return IsType(field.type) &&
               RefersTo(field.reference, field.inHeader ? GroupKind::Header : GroupKind::Record);
    }
    bool operator()(const Item& item) const
    {
        return IsType(item.type) && IsDecimals(item.decimals) && RefersTo(item.reference, GroupKind::Items);
    }
    bool operator()(const Notes& notes) const { return RefersTo(notes.reference, GroupKind::Record); }
    bool operator()(const Operator& op) const { return Between(op.op, Op::Greater, Op::Power); }
    bool operator()(const Truth& truth) const { return Between(truth.word, TruthWord::True, TruthWord::N); }
    bool operator()(const FormulaUse& use) const
    {
        return IsType(use.type) && Between(use.formula.scope, FormulaScope::Public, FormulaScope::Design);
    }
    bool operator()(const Call& call) const
    {
        // The setting is a number of decimals for these three functions, so it is checked for them
        // and left alone for others.
        const bool holdsDecimals = call.function == Function::Format || call.function == Function::Part ||
                                   call.function == Function::Switch;
        return Between(call.function, Function::Abs, Function::ColHdg) && IsType(call.type) &&
               (!holdsDecimals || IsDecimals(call.setting));
    }
    bool operator()(const Constant& constant) const
    {
        // Zeros pass, so a date of 0, 0, 0 is accepted, and so is hour 24. The test for a finite
        // number keeps out NaN and the infinities.
        const auto& [month, day, year] = constant.date;
        const x_time_type& time = constant.time;
        return IsType(constant.type) && constant.type != FieldType::YesNo && std::isfinite(constant.number) &&
               IsDecimals(constant.decimals) && Between(month, 0, 12) && Between(day, 0, 31) &&
               Between(year, 0, 9999) && Between(time.hour, 0, 24) && Between(time.minute, 0, 59) &&
               Between(time.second, 0, 59);
    }
    bool operator()(const Argument&) const { return false; } // never within a chain
    // Catches the kinds without an overload above. A new kind of token that holds an index or a
    // number needs its own, or it passes unchecked.
    bool operator()(const auto&) const { return true; }

private:
    static constexpr int kBroken = -1;

    bool RefersTo(short reference, short kind) const
    {
        // The range test has to come first, as it guards the access to the array.
        return Between<int>(reference, 0, std::ssize(formula_.References()) - 1) &&
               formula_.references[reference].kind == kind;
    }

    // Null for a token that does not exist, or has been met before.
    const Token* Reach(short index)
    {
        // Refusing a second visit ends a chain that loops back on itself, and keeps two chains
        // from sharing a token.
        if (!Between<int>(index, 0, std::ssize(reached_) - 1) || reached_[index])
            return nullptr;
        reached_[index] = true;
        return &formula_.tokens[index];
    }

    // The number of values that the chain leaves.
    int Chain(short index, int depth)
    {
        // Plays the chain through with letters in place of values; operators follow their
        // operands. For ( a b + ) c * the stack goes "(", "(v", "(vv", "(v", "v", "vv", "v", which
        // leaves one value. An operator cannot reach across an open parenthesis: "v(v" does not
        // end in "vv".
        std::string stack; // 'v' for a value, '(' for an open parenthesis
        const auto reduce = [&](std::string_view top) {
            const bool fits = stack.ends_with(top);
            if (fits)
                stack.replace(stack.size() - top.size(), top.size(), "v");
            return fits;
        };
        // The step to next reads tokens[index], which is in range because Reach has accepted it by
        // then. An empty chain leaves 0 values.
        for (; index != kNone; index = formula_.tokens[index].next) {
            const Token* token = Reach(index);
            if (!token || !std::visit(std::as_const(*this), token->content) ||
                !Arguments(*token, index, depth + 1))
                return kBroken;
            const auto* op = token->As<Operator>();
            const auto* parenthesis = token->As<Parenthesis>();
            if (op || (parenthesis && !parenthesis->open)) {
                if (!reduce(!op ? "(v" : IsUnary(op->op) ? "v" : "vv"))
                    return kBroken;
            } else if (!token->As<LineBreak>()) {
                stack += parenthesis ? '(' : 'v';
            }
            // Checked after every token, since the peak counts and not what is left at the end.
            // Open parentheses are not counted.
            if (std::ranges::count(stack, 'v') > kMaxWaitingValues)
                return kBroken;
        }
        return stack.find('(') == std::string::npos ? static_cast<int>(stack.size()) : kBroken;
    }

    bool Arguments(const Token& token, short call, int depth)
    {
        // The arguments of a call form a chain of their own, and each holds the start of a chain
        // of values. An argument may not lie before its call in the token list, and the depth
        // limit bounds the recursion. A broken chain gives -1 and so falls below the range; two
        // values are allowed just where the argument has both bounds.
        for (short head = FirstArgumentOf(token); head != kNone; head = formula_.tokens[head].next) {
            const Token* reached = Reach(head);
            const Argument* argument = reached ? reached->As<Argument>() : nullptr;
            if (!argument || head < call || depth > kMaxNesting || !IsDecimals(argument->decimals))
                return false;
            if (!Between(Chain(argument->first, depth), 0, argument->range == RangeMark::BothBounds ? 2 : 1))
                return false;
        }
        return true;
    }

    const Formula& formula_;
    std::vector<bool> reached_;
};

} // namespace

bool IsSound(const Formula& formula)
{
    const auto references = formula.References();
    const auto isKnown = [](const xf_group_def& reference) {
        return reference.kind == GroupKind::Header || reference.kind == GroupKind::Record ||
               reference.kind == GroupKind::Items;
    };
    // Unlike a token's reference, primary may equal the number of references: with 3 of them, 0 to
    // 3 pass. The walk comes last, once these cheaper tests have held.
    return IsType(formula.result.type) && IsDecimals(formula.result.decimals) &&
           Between<int>(formula.primary, 0, std::ssize(references)) &&
           std::ranges::all_of(references, isKnown) && Inspection(formula).Passes();
}

} // namespace kn::formula
