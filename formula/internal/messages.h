// The one way by which the engine speaks to the user, and the mistakes that it finds in formulas.
#pragma once

#include <functional>
#include <string>

namespace kn::formula {

// The messages of the Formula Entry panel.
enum class Mistake : short {
    None = 0,
    BadCharacter = 1,
    Unexpected = 2,
    BadNumber = 3,
    BadDate = 4,
    BadTime = 5,
    OperandMissing = 6,
    BadOperator = 7,
    WrongType = 8,
    NotACondition = 9,
    NoSuchChoice = 10,
    BadRange = 11,
    RangeOfMixedTypes = 12,
    RangeAcrossRecords = 13,
    RangeTooLong = 14,
    ArgumentMissing = 15,
    TooManyArguments = 16,
    DecimalsNotConstant = 17,
    BadJustification = 18,
    ParenthesisOpen = 19,
    TextOpen = 20,
    LookupNeedsField = 21,
    LookupKeyType = 22,
    TooLong = 23,
    NumberTooLarge = 24,
    NumberOutOfRange = 25,
    TooManyReferences = 26,
    FormulaUnavailable = 27,
    AccumulatesTwoRecords = 28,
    BadLevel = 29,
    NestedAccumulation = 30,
    AccumulatesAccumulation = 31,
    TooDeep = 32,
    TooComplex = 33,
    LookupKeysFromTwoRecords = 34,
    LookupKeyOutsideLevel = 35,
    FormulaOfOtherRecord = 36,
    BadHeadingLine = 37,
    FunctionUnavailable = 38,
    NothingToAccumulate = 39,
    BadLevelFormula = 40,
};

// The kind is a kn::MessageKind, or a message of the window's panel, which without a window is not shown.
// Answers a kn::Answer.
short Tell(short window, short kind, const std::string& text);

// Stands in for the user while it lives.
class ScopedListener {
public:
    using Listener = std::function<short(short kind, const std::string& text)>;

    explicit ScopedListener(Listener listener);
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;
    ~ScopedListener();

private:
    Listener previous_;
};

// Shows a kn::FormulaStatus. The names, of the formula and of the part that it lacks, may be empty.
void ReportStatus(short status, const std::string& formula, const std::string& missingPart);

} // namespace kn::formula
