// One evaluation of a formula, or one record's contribution to its totals. A chain is run on a small
// stack of values; a function asks for the arguments that it needs, and each runs as a chain of its own.
// Only texts are allocated, and they live as long as the evaluation.
//
// The class is spread over evaluation.cpp, operands.cpp, built_in.cpp, lookup.cpp and library_call.cpp.
#pragma once

#include "base/internal/moment.h"
#include "formula/internal/compiled_formula.h"

#include <forward_list>
#include <optional>

namespace kn::formula {

struct Callbacks {
    xf_data_fn data = nullptr;
    xf_item_fn item = nullptr;
    void* user = nullptr;
};

class Evaluation {
public:
    // Inline, so that the callbacks are taken where the caller has them rather than copied through memory.
    Evaluation(Formula& formula, const Callbacks& callbacks) : formula_(&formula), callbacks_(callbacks)
    {
        for (FormulaPart& part : formula.root->parts) {
            part.value.reset();
            part.accumulated = part.handle == formula.handle;
        }
    }
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

    Value Result() { return Chain(0); }
    // Adds the current records to the functions of that level, counted from 0, also in the formula's parts.
    void Accumulate(short level);

private:
    // Walks the arguments of one call.
    class Arguments {
    public:
        Arguments(Evaluation& evaluation, short first) : evaluation_(evaluation), head_(first) {}

        explicit operator bool() const { return head_ != kNone; }
        const Argument& Head() const { return *evaluation_.TokenAt(head_).As<Argument>(); }
        // The field that the argument begins with, or null.
        const Field* LeadingField() const;
        void Skip()
        {
            if (*this)
                head_ = evaluation_.TokenAt(head_).next;
        }

        // These evaluate the argument and move on. Past the last they give an empty value.
        Value Next(Value* lowerBound = nullptr)
        {
            const short first = *this ? Head().first : kNone;
            Skip();
            return evaluation_.Chain(first, lowerBound);
        }
        Value NextAs(short type); // a value of another type becomes its text
        double NextNumber() { return Next().number; }

    private:
        Evaluation& evaluation_;
        short head_;
    };

    const Token& TokenAt(short index) const { return formula_->tokens[index]; }
    Value Keep(std::string text);
    Value Chain(short first, Value* lowerBound = nullptr);

    // What each kind of operand comes to.
    Value Of(const Field& field);
    Value Of(const SystemValue& system);
    // The system date and time of this evaluation, read once: read apart, midnight could pass between them.
    const Moment& Clock();
    Value Of(const FormulaUse& use);
    Value Of(const Constant& constant)
    {
        return {constant.type, constant.decimals, constant.date,
                constant.time, constant.number,   constant.text.c_str()};
    }
    Value Of(const Truth& truth) { return YesNo(truth.Holds()); }
    Value Of(const Item& item);
    Value Of(const Notes& notes);
    Value Of(const Call& call);
    [[gnu::noinline]] Value Compute(const Call& call, Arguments arguments);
    Value Of(const LibraryCall& call);

    Value OfRecord(const x_value_def& record, short type, short decimals);
    Value OfFieldValue(const Field& field, x_value_def& record);
    void ReadField(const Field& field, x_value_def& record);
    void ReadLinkedField(const Field& field, x_value_def& record);
    // Makes the record that the field's link points to current, or an empty one when there is none.
    void PutLinkedRecord(const Field& field);

    void Gather(Call& call);
    Value Aggregate(Function function, Arguments arguments);
    Value Match(Arguments arguments);
    Value Heading(Arguments arguments);
    Value Lookup(const Call& call, Arguments arguments);

    Formula* formula_; // or the part of it that is running
    Callbacks callbacks_;
    std::forward_list<std::string> texts_;
    std::optional<Moment> now_;
};

} // namespace kn::formula
