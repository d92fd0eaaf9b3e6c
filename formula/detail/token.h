// A compiled formula is an array of tokens, which `next` chains in postfix order from token 0.
// A call is one operand of its chain. Its arguments hang off it, each with a chain of its own:
//
//     Call -> Argument -> Argument
//                |           |
//                1 -> 2 -> +   x
//
// Parentheses and line breaks stay in the chains, because the formula's text is rebuilt from them.
// The numbers of the enumerations are stored in formula files.
#pragma once

#include "base/values.h"

#include <memory>
#include <span>
#include <string>
#include <variant>

class knfFunction;

namespace kn::formula {

inline constexpr short kNone = -1;
inline constexpr int kMaxTokens = 1630;
// How deep parentheses, calls and conditions nest, and how many operators wait for their right side.
inline constexpr int kMaxNesting = 20;
inline constexpr int kMaxWaitingOperators = 20;
inline constexpr int kMaxWaitingValues = kMaxWaitingOperators + 2;
inline constexpr int kMaxLookupKeys = 10;
inline constexpr short kLongestNotes = 1023;

// clang-format off
enum class Op : short {
    Greater = 1, Less, Equal, GreaterOrEqual, LessOrEqual, NotEqual, And, Or, Not,
    Multiply, Add, Subtract, Divide, Negate, Power,
};

enum class TruthWord : short { True = 10, False, Yes, No, Y, N };

enum class Function : short {
    Abs = 16, Avg, Days, Format, AAvg, ACount, AMax, AMin, ANzAvg, ASum, If, Join, Just, Lookup, Match, Max, Min,
    NewDate, NzAvg, Part, Prcnt, Round, Sqrt, Sum, Switch, Table, Trunc, Rand, TimeDiff, ColHdg,
};
// clang-format on

constexpr bool IsUnary(Op op)
{
    return op == Op::Not || op == Op::Negate;
}
constexpr bool Accumulates(Function function)
{
    return function >= Function::AAvg && function <= Function::ASum;
}

// What MAX and AMAX start from, negated; and MIN and AMIN.
inline constexpr double kBeyondAnyValue = 1e16;

// As much of a field's definition as reading it needs.
struct FieldLayout {
    short type = 0;
    short decimals = 0;
    bool percent = false;
    bool sectioned = false;
    short keyFormat = 0;
    short keyPart = 0;
};

struct Field {
    bool inHeader = false;
    short type = 0;
    short reference = 0;
    short keyPart = 0;        // of a choice field, a kn::ChoiceText
    bool byReference = false; // a library function wants the field, not its value
    std::string name;
    std::string linkName; // the primary record's field that holds the key of this one's record

    // Known while the formula is bound.
    short number = 0;
    short linkNumber = 0;
    FieldLayout layout;
};

struct SystemValue {
    short number = 0; // kn::SystemField
};

// How one formula names another.
struct FormulaName {
    short scope = 0;
    std::string application;
    std::string name;

    bool operator==(const FormulaName&) const = default;
};

struct FormulaUse {
    FormulaName formula;
    short type = 0;
    short index = 0; // among the root's parts
};

struct Operator {
    Op op{};
};

struct Constant {
    short type = 0;
    double number = 0;
    short decimals = 0; // as typed
    x_date_type date{};
    x_time_type time{};
    std::string text;
};

struct Call {
    Function function{};
    short type = 0;
    short setting = 0; // the first argument's decimals for FORMAT, PART and SWITCH; the width for JUST
    short firstArgument = kNone;

    // Of an accumulation function.
    short level = 0; // from 0
    short reference = 0;
    double total = 0;
    double count = 0;

    void ClearTotal();
};

struct Parenthesis {
    bool open = false;
};

struct Truth {
    TruthWord word{};

    bool Holds() const { return word == TruthWord::True || word == TruthWord::Yes || word == TruthWord::Y; }
};

enum class RangeMark : short {
    None,
    BothBounds, // in one chain; only in MATCH
    Bound,      // the first or last of the arguments that a range stands for
    Between,
};

struct Argument {
    RangeMark range = RangeMark::None;
    short first = kNone; // none for an empty argument
    short decimals = 0;
    bool isSigned = false;
};

struct LineBreak {};

struct Item {
    short type = 0;
    short length = 0;
    short decimals = 0;
    bool isSigned = false;
    short number = 0;
    short reference = 0;
    std::string description;
};

struct Notes {
    short reference = 0;
};

struct LibraryCall {
    short id = 0;
    std::string library;
    short firstArgument = kNone;
    std::shared_ptr<knfFunction> function; // null when the library is missing
};

struct Token {
    template <class Kind>
    Kind* As()
    {
        return std::get_if<Kind>(&content);
    }
    template <class Kind>
    const Kind* As() const
    {
        return std::get_if<Kind>(&content);
    }

    std::variant<kn::formula::Field, kn::formula::SystemValue, kn::formula::FormulaUse, kn::formula::Operator,
                 kn::formula::Constant, kn::formula::Call, kn::formula::Parenthesis, kn::formula::Truth,
                 kn::formula::Argument, kn::formula::LineBreak, kn::formula::Item, kn::formula::Notes,
                 kn::formula::LibraryCall>
        content;
    short next = kn::formula::kNone;
};

using TokenView = std::span<const Token>;

// kNone unless it is a call with arguments.
short FirstArgumentOf(const Token& token);
// The first token of an argument's chain that is not a line break; kNone for an empty argument.
short FirstOfArgument(TokenView tokens, short argument);
// That token, when it is of this kind.
template <class Kind>
const Kind* LeadingToken(TokenView tokens, short argument)
{
    const short first = FirstOfArgument(tokens, argument);
    return first == kNone ? nullptr : tokens[first].As<Kind>();
}
// The index after the last token of a call's arguments, which follow it in the array.
short EndOfCall(TokenView tokens, short call);
// Whether a field's record must be current. Not so for what LOOKUP finds, or a field passed by reference.
bool NeedsItsRecord(TokenView tokens, short field);

// The keywords are numbered like Op up to NOT, then like TruthWord and Function. 0 for any other word.
short KeywordNumber(std::string_view capitals);
std::string_view Keyword(Function function);

} // namespace kn::formula
