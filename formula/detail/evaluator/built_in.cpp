// Calls of the built-in functions. Arguments are evaluated from the left, and only when they are needed.

#include "base/text_utilities.h"
#include "base/values.h"
#include "formula/detail/data_access.h"
#include "formula/detail/evaluator/computations.h"
#include "formula/detail/evaluator/evaluation.h"

namespace kn::formula {

// The arguments are a cursor over the tokens after the call: Next evaluates one and moves on, Skip
// moves on without evaluating. IF and TABLE depend on this to leave the branches they do not
// choose unevaluated.
Value Evaluation::Of(const Call& call)
{
    using enum Function;
    Arguments arguments(*this, call.firstArgument);
    switch (call.function) {
    case Avg:
    case Max:
    case Min:
    case NzAvg:
    case Sum: return Aggregate(call.function, arguments);
    // Accumulations are not computed here: the call already holds their running total and count,
    // and their arguments are not touched.
    case ACount:
    case AMax:
    case AMin:
    case ASum: return Number(call.total);
    case AAvg:
    case ANzAvg: return Number(call.count == 0 ? 0 : call.total / call.count);
    // The qualification is needed: `using enum` brings in enumerators named Match and Lookup,
    // which hide the methods of the same names.
    case Match: return this->Match(arguments);
    case Lookup: return this->Lookup(call, arguments);
    case ColHdg: return Heading(arguments);
    case Rand: return Number(RandomNumber());
    case If: {
        // After a yes the cursor stands at the value wanted; after a no that value is skipped and
        // the next one is taken.
        if (!arguments.Next().IsYes())
            arguments.Skip();
        return arguments.NextAs(call.type);
    }
    case Table: {
        int index = Whole(Stored(arguments.NextNumber(), 0));
        // An index of 3 skips two values and evaluates the third. An index below 1 skips none and
        // gives an empty value.
        for (; index > 1 && arguments; --index)
            arguments.Skip();
        return index == 1 ? arguments.NextAs(call.type) : Empty(call.type);
    }
    default: return Compute(call, arguments);
    }
}

// Apart, so that the choices above, IF above all, run without the room that these need.
Value Evaluation::Compute(const Call& call, Arguments arguments)
{
    using enum Function;
    switch (call.function) {
    case Join: {
        std::string joined;
        while (arguments)
            joined += arguments.NextAs(FieldType::Alpha).Text();
        return Keep(std::move(joined));
    }
    case Just: {
        const Value value = arguments.Next();
        // A number is written with the decimals and sign of the last argument, the style or the width.
        const Argument* last = &arguments.Head();
        // The head has to be looked at before Next moves past it, here and again for the width.
        // Without a width argument the setting of the call serves.
        const Value style = arguments.Next();
        int width = call.setting;
        if (arguments) {
            last = &arguments.Head();
            width = Whole(arguments.NextNumber());
        }
        if (value.type == FieldType::Alpha)
            return Keep(Justified(value.Text(), style.Text(), width, false));
        return Keep(Justified(DisplayText(value, last->decimals, last->isSigned), style.Text(), width,
                              value.type == FieldType::Numeric));
    }
    default: break;
    }

    // The rest take all of their few arguments.
    const Value a = arguments.Next();
    // Separate statements keep the evaluation in order from the left, which operands of a single
    // call would not. Functions with fewer arguments ignore the later values.
    const Value b = arguments.Next();
    const Value c = arguments.Next();
    const Value d = arguments.Next();
    switch (call.function) {
    case Abs: return Number(std::abs(a.number), a.decimals);
    case Sqrt: return Number(a.number > 0 ? std::sqrt(a.number) : 0);
    // A base of zero gives 0 instead of a division by zero; 50 of 200 gives 25.
    case Prcnt: return Number(IsZero(b.number) ? 0 : a.number / b.number * 100, a.decimals);
    case Round: return Number(ToPlaces(a.number, b.number, Toward::Nearest));
    case Trunc: return Number(ToPlaces(a.number, b.number, Toward::Zero));
    case Days: return Number(std::abs(xd_compare_dates(&a.date, &b.date)));
    // Years are folded into months: 2 months and 1 year make 14 months, followed by the days.
    case NewDate: return Date(MonthsAndDaysLater(a.date, b.number + 12 * d.number, c.number));
    case TimeDiff: return Time(TimeBetween(a, b, c, d));
    case Format: return Keep(Pictured(a.number, call.setting, b.Text()));
    case Part:
        if (a.type == FieldType::Alpha)
            return Keep(std::string(CharactersOf(a.Text(), Whole(b.number), Whole(c.number))));
        return Number(DigitsOf(a, call.setting, Whole(b.number), Whole(c.number)));
    // One function converts both ways, and the type of its result tells which: to a number from
    // text, or to text from a number.
    case Switch:
        if (call.type == FieldType::Numeric)
            return Number(TextAsNumber(a.Text(), Whole(b.number)));
        return Keep(NumberAsText(a.number, call.setting));
    default: return Empty(call.type);
    }
}

// One pass gathers what all five functions need, and the function only picks the result. MAX and
// MIN need at least one argument, as their starting values lie beyond any real one.
Value Evaluation::Aggregate(Function function, Arguments arguments)
{
    double sum = 0;
    double largest = -kBeyondAnyValue;
    double smallest = kBeyondAnyValue;
    int count = 0;
    while (arguments) {
        const double number = arguments.NextNumber();
        sum += number;
        largest = std::max(largest, number);
        smallest = std::min(smallest, number);
        // Zeros are left out of the count for NZAVG alone: 4, 0 and 8 average 6 there, and 4 with
        // AVG.
        count += function != Function::NzAvg || !IsZero(number);
    }
    switch (function) {
    case Function::Sum: return Number(sum);
    case Function::Max: return Number(largest);
    case Function::Min: return Number(smallest);
    default: return Number(count == 0 ? 0 : sum / count);
    }
}

// Gives the position of the first candidate that fits, counted from 1, or 0 if none does. A range
// kept as both bounds counts as one candidate: 5 among 1..3 and 4..6 gives 2. Candidates after the
// match are not evaluated.
Value Evaluation::Match(Arguments arguments)
{
    const Value wanted = arguments.Next();
    for (int position = 1; arguments; ++position) {
        // A single candidate is a range from itself to itself.
        Value lowest{};
        const Value highest = arguments.Next(&lowest);
        if (Compare(wanted, lowest) >= 0 && Compare(wanted, highest) <= 0)
            return Number(position);
    }
    return Number(0);
}

Value Evaluation::Heading(Arguments arguments)
{
    // The heading belongs to the field and not to its value, so the argument is inspected here and
    // skipped below without being read.
    const Field* field = arguments.LeadingField();
    if (!field || field->number == 0)
        return Empty(FieldType::Alpha);
    xio_fld_def definition = FieldDef(formula_->references[field->reference].file, field->number, kFull);
    if (definition.uses_key_format && field->keyPart != 0)
        x_init_caps(xk_description(definition.key_format, field->keyPart, definition.description));

    arguments.Skip();
    const int line = Whole(arguments.NextNumber());
    // Any other line number asks for the whole description, not split into headings.
    if (line != 1 && line != 2)
        return Keep(definition.description);
    // Each line has room for the whole description, however the split falls.
    char lines[2][sizeof definition.description];
    x_get_headings(definition.description, 0, lines[0], lines[1]);
    return Keep(lines[line - 1]);
}

} // namespace kn::formula
