// What each built-in function asks of its arguments, and the shape of the result that follows from them.
#pragma once

#include "formula/detail/compiler/compiler.h"

namespace kn::formula {

// For one call. Its arguments are handed over as they are read.
class CallRules {
public:
    CallRules(Compiler& compiler, Function function);

    // About the next argument.
    bool MayBeEmpty() const;
    bool MayBeRange() const;
    bool IsJustification() const { return function_ == Function::Just && count_ == 1; }
    // What a candidate of MATCH is compared with; nothing for any other function.
    std::optional<short> MatchedType() const;

    // Throws a Refusal.
    void Accept(Expression& argument);
    // After the arguments that a range stands for; `wasLongText` tells whether the result was one before
    // them.
    void EndRange(bool wasLongText);

    bool IsComplete() const { return count_ >= least_; }
    bool IsFull() const { return count_ >= most_; }
    Shape Result() const;
    short Setting() const { return setting_; }

private:
    static void Require(bool condition, Mistake mistake, const Expression& argument);
    void RequireType(short type, Expression& argument);
    void RefuseFraction(const Expression& argument) const;
    std::optional<int> WholeConstant(const Expression& argument);

    void AcceptLevel(const Expression& argument);
    void AcceptAlternative(const Expression& argument);
    void AcceptFormat(Expression& argument);
    void AcceptJust(Expression& argument);
    void AcceptLookup(Expression& argument);
    void AcceptPart(Expression& argument);
    void AcceptRounding(Expression& argument);
    void AcceptSwitch(Expression& argument);
    void AcceptHeading(const Expression& argument);

    Compiler& compiler_;
    Function function_;
    int least_;
    int most_;
    int count_ = 0;
    Shape result_;
    short setting_ = 0;

    short matchedType_ = 0;
    int partStart_ = 1;
    std::vector<short> keyTypes_; // of the fields that LOOKUP's keys stand for
};

} // namespace kn::formula
