// Calls of library functions, which take and give typed values.

#include "base/errors.h"
#include "formula/detail/data_access.h"
#include "formula/detail/evaluator/evaluation.h"
#include "formula/functions/detail/evaluator.h"
#include "formula/functions/internal/function.h"
#include "resources/messages/formula.h"

#include <forward_list>

namespace kn::formula {
namespace {

// Hands a call over to a library function's evaluator and brings the result back. Each argument
// runs as a chain, is wrapped in an object chosen by its value's type and is added in order,
// together with the data field it begins with, if any. Records reached through links are put in
// place around the evaluation alone. A type that neither conversion knows ends in Fatal.
std::unique_ptr<knData> Typed(const Value& value)
{
    const x_date_type& date = value.date;
    switch (value.type) {
    case FieldType::Alpha: return std::make_unique<knAlpha>(CString(value.Text()));
    case FieldType::Numeric: return std::make_unique<knDouble>(value.number, value.decimals);
    case FieldType::YesNo: return std::make_unique<knBool>(value.IsYes());
    case FieldType::Time:
        return std::make_unique<knTime>(value.time.hour, value.time.minute, value.time.second, 0);
    case FieldType::Date:
        if (date.month == 0)
            return std::make_unique<knDate>();
        // A date with a month but no day goes over as the first of that month.
        return std::make_unique<knDate>(date.month, std::max<short>(date.day, 1), date.year);
    }
    Fatal(Fault::BadValueConversion);
}

// Anything but a text.
Value Untyped(const knData* data)
{
    const auto narrow = [](unsigned short part) { return static_cast<short>(part); };
    // The amount comes in units of its last decimal: 1234 with 2 decimals is 12.34. The first cast
    // that succeeds decides, so a class must be tested ahead of any that it derives from.
    if (const auto* decimal = dynamic_cast<const knDouble*>(data))
        return Number(decimal->GetVal(true) / PowerOfTen(decimal->Decimal()), narrow(decimal->Decimal()));
    if (const auto* whole = dynamic_cast<const knNumeric*>(data))
        return Number(whole->GetVal());
    if (const auto* time = dynamic_cast<const knTime*>(data))
        return Time({narrow(time->Hour()), narrow(time->Minute()), narrow(time->Second()),
                     narrow(time->Hundredth())});
    if (const auto* date = dynamic_cast<const knDate*>(data))
        return Date({narrow(date->Month()), narrow(date->Day()), narrow(date->Year())});
    if (const auto* choice = dynamic_cast<const knChoice*>(data))
        return {.type = FieldType::Radio, .number = static_cast<double>(choice->GetVal())};
    if (const auto* truth = dynamic_cast<const knBool*>(data))
        return YesNo(truth->GetVal());
    if (const auto* socialSecurity = dynamic_cast<const knSSNum*>(data))
        return Number(socialSecurity->GetVal());
    // A null result fails every cast and ends here as well.
    Fatal(Fault::BadDataConversion);
}

} // namespace

Value Evaluation::Of(const LibraryCall& call)
{
    if (!call.function)
        return Number(0);
    knfFunctionEvaluator& evaluator = call.function->Evaluator();
    // The evaluator belongs to the function, not to this call, so parameters of an earlier call
    // must go before new ones are added.
    evaluator.ClearParms();
    std::vector<const Field*> linked;
    for (Arguments arguments(*this, call.firstArgument); arguments;) {
        // Asked for before Next, which moves on to the following argument.
        const Field* field = arguments.LeadingField();
        const knfDataFieldParm origin =
            field && field->number != 0
                ? knfDataFieldParm(formula_->references[field->reference].file, field->name)
                : knfDataFieldParm();
        if (field && field->number != 0 && field->linkNumber != 0)
            linked.push_back(field);
        evaluator.AddParm(Typed(arguments.Next()), origin);
    }
    // A function may read a data field from its record, as INDEX does: one picked through a link is read from
    // the linked record, which is current only while the function runs. The last kept is given back first.
    std::forward_list<KeptRecord> kept;
    // Waits until all arguments have their values, so that none is read from a record put in place
    // for another. When two fields link into the same record, the second keeps what the first put
    // there, hence the reverse order of giving back.
    for (const Field* field : linked) {
        const xf_group_def& reference = formula_->references[field->reference];
        kept.emplace_front(reference.file, reference.number);
        PutLinkedRecord(*field);
    }
    evaluator.Evaluate();
    kept.clear();
    const auto* text = dynamic_cast<const knString*>(evaluator.Result());
    return text ? Keep(text->GetVal().str()) : Untyped(evaluator.Result());
}

} // namespace kn::formula
