#include "formula/formula.h"

#include "formula/detail/binding.h"
#include "formula/detail/evaluator/evaluation.h"
#include "formula/detail/formula_text.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::formula;

namespace {

// Calls the function with each application item and the formula that it stands in.
void ForEachItem(Formula& formula, auto&& function)
{
    for (Formula* each : WithParts(formula))
        each->ForEach<Item>([&](Item& item) { function(*each, item); });
}

} // namespace

short xf_put_file_info(xf_put_file_def* request)
{
    return Bind(*FormulaOf(request->formula).root, *request);
}

void xf_eval_formula(short handle, xf_data_fn data, xf_item_fn item, void* user, x_value_def* result,
                     short round)
{
    Formula& formula = FormulaOf(handle);
    if (formula.status != FormulaStatus::Ok)
        return xf_set_last_status(formula.status);

    Evaluation evaluation(formula, {data, item, user});
    const Value value = evaluation.Result();
    if (formula.result.type == FieldType::Alpha && formula.result.longText)
        result->text = formula.longResult.assign(value.Text()).data();
    else
        ToRecord(value, *result);
    if (round && formula.result.type == FieldType::Numeric)
        xf_adjust_number(&result->num, formula.result.decimals);
}

void xf_get_formula_def(short handle, xf_formula_def* definition)
{
    Formula& formula = FormulaOf(handle);
    const Shape& result = formula.result;
    *definition = {
        .references = static_cast<short>(formula.References().size()),
        .primary = formula.primary,
        .design = formula.design,
        .type = result.type,
        .length = result.length,
        .key_format = result.keyFormat,
        .sectioned = result.sectioned,
        .key_part = result.keyPart,
        .width = result.width,
        .long_text = result.longText,
        .right_justify = result.rightJustify,
        .capitals = result.capitals,
        .name_format = result.nameFormat,
        .decimals = result.decimals,
        .no_zero = result.noZero,
        .is_signed = result.isSigned,
        .percent = result.percent,
        .numeric_flags = {result.numericFlags[0], result.numericFlags[1], result.numericFlags[2]},
        .month_year = result.monthYear,
        .elapsed = result.elapsed,
        .is_copy = formula.isCopy,
        .accum_levels = static_cast<short>(formula.root->levels.size()),
    };
    CopyText(definition->application, formula.application);
    CopyText(definition->name, formula.name);
    ForEachItem(formula, [&](const Formula&, const Item&) { ++definition->items; });
}

void xf_get_group_def(short handle, short reference, xf_group_def* definition)
{
    const Formula& formula = FormulaOf(handle);
    *definition = reference >= 1 && reference <= kMaxFormulaReferences ? formula.references[reference - 1]
                                                                       : xf_group_def{};
}

const char* xf_get_formula_text(short handle, short qualified)
{
    Formula& formula = FormulaOf(handle);
    const bool bound = std::ranges::all_of(formula.References(), [](const xf_group_def& reference) {
        return reference.kind == GroupKind::Items || reference.file != 0;
    });
    if (bound && (!formula.text || formula.textIsQualified != (qualified != 0))) {
        formula.textIsQualified = qualified != 0;
        formula.text = PlainText(formula, formula.textIsQualified);
    }
    return formula.text ? formula.text->c_str() : nullptr;
}

void xf_get_item_def(short formula, short number, xf_item_def* definition)
{
    *definition = {};
    int count = 0;
    ForEachItem(FormulaOf(formula), [&](const Formula& holder, const Item& item) {
        if (++count == number)
            *definition = DescribeItem(holder, item);
    });
}

void xf_chg_item_desc(short formula, const xf_item_def* changed)
{
    ForEachItem(FormulaOf(formula), [&](Formula& holder, Item& item) {
        const xf_item_def held = DescribeItem(holder, item);
        if (held.group == changed->group && held.item == changed->item &&
            TextOf(held.application) == TextOf(changed->application)) {
            item.description = TextOf(changed->description);
            holder.text.reset();
        }
    });
}
