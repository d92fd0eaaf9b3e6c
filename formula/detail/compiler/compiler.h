// Checks a formula's text and emits its tokens in one pass, by recursive descent:
//
//     condition  = negation { ("AND" | "OR") negation }
//     negation   = "NOT" comparison | comparison
//     comparison = arithmetic [ relation arithmetic ]
//     arithmetic = signed { ("+" | "-" | "*" | "/" | "^") signed }
//     signed     = [ "-" ] operand
//     operand    = constant | picked item | call | "(" condition ")"
//
// The class is spread over expressions.cpp, operands.cpp, calls.cpp and ranges.cpp.
#pragma once

#include "formula/detail/compiler/lexer.h"
#include "formula/entry.h"
#include "formula/internal/compiled_formula.h"
#include "platform/sys/text.h"

namespace kn::formula {

// What is known about a piece of the formula that has been compiled.
struct Expression {
    bool IsEmpty() const { return shape.type == Shape::kNoType; }

    Shape shape;
    size_t position = 0;
    short token = kNone;  // when it is a single operand
    bool negated = false; // with a minus before it
    // Of a constant with decimals among its first two operands, which some functions refuse.
    std::optional<size_t> fractionPosition;
};

class Compiler {
public:
    Compiler(xf_entry_state& entry, Formula& formula)
        : entry_(entry), formula_(formula), tokens_(formula.tokens), lexer_(TextOf(entry.text))
    {}

    // Throws a Refusal.
    void Run(const xf_group_def* primary);

private:
    friend class CallRules;

    // A level of nesting, for its scope.
    class Nesting {
    public:
        Nesting(Compiler& compiler, size_t position);
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        ~Nesting() { --compiler_.depth_; }

    private:
        Compiler& compiler_;
    };

    // The arguments of the call that is being read.
    struct ArgumentList {
        short call;
        size_t position; // of the function's name
        short lastHead = kNone;
        std::optional<size_t> bracketOutside;
    };

    // Tokens

    short Emit(Token token);
    void EmitLineBreak();
    template <class Kind>
    Kind* Single(const Expression& expression)
    {
        return expression.token == kNone || expression.negated ? nullptr
                                                               : tokens_[expression.token].As<Kind>();
    }
    const Field* SingleRecordField(const Expression& expression);
    Constant* SingleText(const Expression& expression);
    std::optional<double> SingleNumber(const Expression& expression);
    // Reads a single number as a date or time, when that is the type. Leaves anything else alone.
    void ReadAs(short type, Expression& expression);

    // expressions.cpp

    Expression Condition();
    Expression Negation();
    Expression Comparison();
    Expression Arithmetic();
    Expression Signed();
    Expression Parenthesised();
    Expression RightSide(const Lexeme& op, Expression (Compiler::*read)());
    void MatchChoice(const Expression& field, const Expression& text, size_t position);
    Lexeme TakeOperator();
    void EmitOperator(const Lexeme& op);
    Refusal Unfinished(const Lexeme& found) const;

    // operands.cpp

    Expression Operand();
    Expression NumberConstant(const Lexeme& lexeme);
    Expression EmitNumber(double number, int digits, int decimals);
    Expression EmitText(const std::string& text);
    const xf_entry_item& ItemOf(const Lexeme& marker) const;
    Expression PickedItem(const Lexeme& marker);
    Expression EmitField(const xf_entry_item& item, size_t position);
    Expression EmitApplicationItem(const xf_entry_item& item, size_t position);
    Expression EmitFormulaUse(const xf_entry_item& item, size_t position);
    short Refer(xf_group_def reference, size_t position);

    // calls.cpp

    Expression BuiltInCall(const Lexeme& name);
    Expression CallIntoLibrary(const std::string& library, short id, size_t position);
    ArgumentList OpenArguments(Token call, size_t position);
    void BeginArgument(ArgumentList& list, RangeMark range = RangeMark::None);
    Expression ReadArgument();
    void DescribeArgument(const ArgumentList& list, const Expression& argument);
    // Whether a comma ended the argument.
    bool EndArgument();
    void CloseArguments(const ArgumentList& list);

    // ranges.cpp: these answer the arguments that a range adds to its first bound.

    std::vector<Expression> Range(ArgumentList& list, Expression& first, std::optional<short> matchedType);
    std::vector<Expression> FieldRange(ArgumentList& list, const Expression& first, const Lexeme& last);
    void UpperBound(ArgumentList& list, Expression& first, const Lexeme& last, short matchedType);

    xf_entry_state& entry_;
    Formula& formula_;
    std::vector<Token>& tokens_;
    Lexer lexer_;

    short tail_ =
        kNone; // the last token of the chain that is being emitted, or its Argument while it has none
    int depth_ = 0;
    int waitingOperators_ = 0;
    std::optional<size_t> openBracket_; // the innermost parenthesis or call
    bool inLookup_ = false;
    bool inAccumulation_ = false;
    bool byReference_ = false;
};

} // namespace kn::formula
