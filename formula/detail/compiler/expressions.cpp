// Operators, conditions and parentheses.

#include "formula/detail/compiler/arithmetic_shape.h"
#include "formula/detail/compiler/compiler.h"
#include "formula/detail/data_access.h"

#include <utility>

namespace kn::formula {
namespace {

int Priority(Op op)
{
    // A higher number binds tighter. Addition and subtraction share 1, the lowest, which is why
    // emitFrom(0) in Arithmetic flushes everything.
    return op == Op::Power ? 3 : op == Op::Multiply || op == Op::Divide ? 2 : 1;
}

Expression ConditionAt(size_t position)
{
    // The token stays kNone, so Single never takes a finished condition for a lone operand.
    return {.shape = ShapeOf(FieldType::YesNo, 1), .position = position};
}

} // namespace

Compiler::Nesting::Nesting(Compiler& compiler, size_t position) : compiler_(compiler)
{
    // Parentheses, calls and the right sides of relations and logical operators each hold a level
    // while they are read, which bounds the recursion of the parser.
    if (++compiler_.depth_ > kMaxNesting)
        throw Refusal{Mistake::TooDeep, position};
}

void Compiler::Run(const xf_group_def* primary)
{
    if (primary)
        formula_.primary = Refer(*primary, 0) + 1;
    const Expression whole = Condition();
    // Condition stops at the first lexeme it has no use for. In "1)" that is the parenthesis,
    // which is refused here because no bracket is open.
    if (lexer_.Peek().kind != Lexeme::End)
        throw Unexpected(lexer_.Peek());
    formula_.result = Purified(whole.shape);
}

short Compiler::Emit(Token token)
{
    if (tokens_.size() == kMaxTokens)
        throw Refusal{Mistake::TooComplex, lexer_.Peek().position};
    const auto index = static_cast<short>(tokens_.size());
    // The link is written before push_back, which may move the tokens and leave head dangling. The
    // first token after an Argument goes into its first, any other into the next of the tail, and
    // with no tail the token starts unlinked.
    if (tail_ != kNone) {
        Argument* head = tokens_[tail_].As<Argument>();
        (head ? head->first : tokens_[tail_].next) = index;
    }
    tokens_.push_back(std::move(token));
    return tail_ = index;
}

void Compiler::EmitLineBreak()
{
    // Clearing the mark keeps the same break from being emitted twice.
    if (std::exchange(lexer_.Peek().startsLine, false))
        Emit({LineBreak{}});
}

Lexeme Compiler::TakeOperator()
{
    // Each operator taken here must later pass through EmitOperator, which lowers the count again.
    // The count spans the whole formula, so operators waiting outside a parenthesis add to those
    // inside it.
    if (++waitingOperators_ > kMaxWaitingOperators)
        throw Refusal{Mistake::TooComplex, lexer_.Peek().position};
    return lexer_.Take();
}

void Compiler::EmitOperator(const Lexeme& op)
{
    // Operators come out after their operands, so the break travels with its operator and not with
    // the place where it was read.
    if (op.startsLine)
        Emit({LineBreak{}});
    Emit({Operator{op.AsOp()}});
    --waitingOperators_;
}

Refusal Compiler::Unfinished(const Lexeme& found) const
{
    if (found.kind != Lexeme::End)
        return Unexpected(found);
    // At the end of the text, the innermost open bracket is a more useful place to point at than
    // the end: "(1 + 2" is reported at position 0.
    return openBracket_ ? Refusal{Mistake::ParenthesisOpen, *openBracket_}
                        : Refusal{Mistake::OperandMissing, found.position};
}

Expression Compiler::RightSide(const Lexeme& op, Expression (Compiler::*read)())
{
    const Nesting nesting(*this, op.position);
    const Lexeme::Kind next = lexer_.Peek().kind;
    // Checked here so that the mistake is placed at the operator that lacks its right side, as in
    // "(A = )".
    if (next == Lexeme::End || next == Lexeme::Close || next == Lexeme::Comma)
        throw Refusal{Mistake::OperandMissing, op.position};
    return (this->*read)();
}

Expression Compiler::Condition()
{
    const auto atJunction = [&] { return lexer_.Peek().Is(Op::And) || lexer_.Peek().Is(Op::Or); };
    // A leading AND or OR leaves left empty, and the loop then refuses it as not being a
    // condition. AND and OR have equal rank and group from the left: a OR b AND c means (a OR b)
    // AND c. Without either, the value passes through with whatever type it has.
    Expression left = atJunction() ? Expression{} : Negation();
    while (atJunction()) {
        const Lexeme op = TakeOperator();
        if (left.shape.type != FieldType::YesNo)
            throw Refusal{Mistake::NotACondition, op.position};
        if (RightSide(op, &Compiler::Negation).shape.type != FieldType::YesNo)
            throw Refusal{Mistake::WrongType, op.position};
        EmitOperator(op);
        left = ConditionAt(left.position);
    }
    return left;
}

Expression Compiler::Negation()
{
    if (!lexer_.Peek().Is(Op::Not))
        return Comparison();
    const Lexeme op = TakeOperator();
    // NOT covers a whole comparison: NOT a = b denies a = b.
    if (RightSide(op, &Compiler::Comparison).shape.type != FieldType::YesNo)
        throw Refusal{Mistake::WrongType, op.position};
    EmitOperator(op);
    return ConditionAt(op.position);
}

Expression Compiler::Comparison()
{
    const Expression left = Arithmetic();
    if (lexer_.Peek().kind != Lexeme::Relation)
        return left;

    const Lexeme op = TakeOperator();
    Expression right = RightSide(op, lexer_.Peek().Is(Op::Not) ? &Compiler::Negation : &Compiler::Arithmetic);
    // Relations do not chain, so a < b < c is refused at the second one.
    if (lexer_.Peek().kind == Lexeme::Relation)
        throw Unexpected(lexer_.Peek());
    // Must come before the types are compared, or a date set against a plain whole number would be
    // refused. ReadAs leaves a compound right side alone, and that then fails the test below.
    if (left.shape.type == FieldType::Date && right.shape.decimals == 0 && !right.negated)
        ReadAs(FieldType::Date, right);
    if (right.shape.type != left.shape.type)
        throw Refusal{Mistake::WrongType, op.position};
    // Either side may name the choice.
    MatchChoice(left, right, right.position);
    MatchChoice(right, left, left.position);
    EmitOperator(op);
    return ConditionAt(left.position);
}

// A text that is compared with a choice field takes the spelling of the item that it names.
void Compiler::MatchChoice(const Expression& left, const Expression& right, size_t position)
{
    // Comparison calls this twice with the sides swapped; it acts only when left is a lone choice
    // field and right a lone text. Both tokens are already emitted and are changed in place.
    Field* field = Single<Field>(left);
    Constant* constant = SingleText(right);
    if (!field || !constant || !IsChoice(field->layout.type))
        return;
    const ChoiceItem item =
        FindItem(formula_.references[field->reference].file, field->number, constant->text);
    if (item.number == 0)
        throw Refusal{Mistake::NoSuchChoice, position};
    // The code is tried first, so a text that equals both the code and the description counts as
    // the code. keyPart and the text must change together, or the field would yield one spelling
    // and the constant hold the other.
    const bool byCode = EqualNoCase(item.code, constant->text);
    field->keyPart = byCode ? ChoiceText::Code : ChoiceText::Description;
    constant->text = byCode ? item.code : item.description;
}

Expression Compiler::Arithmetic()
{
    Expression whole = Signed();
    ArithmeticShape shape(whole.shape);
    // Operators wait here until one of equal or lower priority arrives. In 1 + 2 * 3 - 4, the *
    // leaves + waiting, then the - releases * and +, giving 1 2 3 * + 4 -. Equal priorities group
    // from the left, so 2 ^ 3 ^ 2 is 64.
    std::vector<Lexeme> waiting;
    const auto emitFrom = [&](int priority) {
        for (; !waiting.empty() && Priority(waiting.back().AsOp()) >= priority; waiting.pop_back())
            EmitOperator(waiting.back());
    };

    while (lexer_.Peek().kind == Lexeme::Arithmetic) {
        const Op op = lexer_.Peek().AsOp();
        // A date may stand only on the left of + or -, since every operand after an operator must
        // be numeric.
        const bool movesDate = shape.Type() == FieldType::Date && (op == Op::Add || op == Op::Subtract);
        if (shape.Type() != FieldType::Numeric && !movesDate)
            throw Refusal{Mistake::BadOperator, lexer_.Peek().position};
        // Must be read before emitFrom, which can empty the list. Later passes always start with
        // at least the operator pushed by the pass before.
        const bool isSecond = waiting.empty();
        emitFrom(Priority(op));
        waiting.push_back(TakeOperator());

        const Expression operand = Signed();
        if (operand.shape.type != FieldType::Numeric)
            throw Refusal{Mistake::WrongType, operand.position};
        shape.Add(op, operand.shape);
        // The whole is no longer a single operand, so Single must not find the first one in it.
        whole.token = kNone;
        if (isSecond && !whole.fractionPosition)
            whole.fractionPosition = operand.fractionPosition;
    }
    emitFrom(0);
    whole.shape = shape.Result();
    return whole;
}

Expression Compiler::Signed()
{
    if (lexer_.Peek().kind != Lexeme::Arithmetic)
        return Operand();
    Lexeme minus = TakeOperator();
    if (!minus.Is(Op::Subtract))
        throw Refusal{Mistake::BadOperator, minus.position};
    // Emitted directly after its operand, the minus binds tighter than any waiting operator: -2 ^
    // 2 comes out as 2 negate 2 ^, which is 4. A leading plus has already been refused.
    minus.id = static_cast<short>(Op::Negate);

    Expression operand = Operand();
    if (operand.shape.type != FieldType::Numeric)
        throw Refusal{Mistake::WrongType, operand.position};
    EmitOperator(minus);
    operand.position = minus.position;
    operand.shape.isSigned = operand.negated = true;
    return operand;
}

Expression Compiler::Parenthesised()
{
    const size_t position = lexer_.Take().position;
    const Nesting nesting(*this, position);
    const auto outside = std::exchange(openBracket_, position);
    Emit({Parenthesis{.open = true}});
    if (lexer_.Peek().kind == Lexeme::Close)
        throw Refusal{Mistake::OperandMissing, position};

    const Expression inside = Condition();
    if (lexer_.Peek().kind != Lexeme::Close)
        throw Unfinished(lexer_.Peek());
    EmitLineBreak();
    lexer_.Take();
    Emit({Parenthesis{.open = false}});
    openBracket_ = outside;
    // The token is not passed on, so (5) does not count as a single operand.
    return {.shape = inside.shape};
}

} // namespace kn::formula
