// Stored formulas as a test keeps them: one saved as Formula Setup saves it, and a condition on one.
#pragma once

#include "formula/entry.h"
#include "formula/formula.h"
#include "formula/picker_list.h"
#include "platform/sys/text.h"
#include "select/conditions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kn::test {

// As Change and OK in Formula Setup: over the version last saved, and the lists and conditions told. The
// text names the items picked by kItemMarker and the item's number from 1.
inline void SaveFormula(const char* name, const std::string& source, std::vector<xf_entry_item> items = {})
{
    xf_entry_state entry{.formula = xf_load_formula(name, nullptr), .items = std::move(items)};
    CopyText(entry.text, source.c_str());
    CopyText(entry.name, name);
    ASSERT_EQ(xf_compile_formula(&entry), 1) << source;
    ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, entry.formula), 1) << source;
    xle_formula_changed(kFormulaCompiled, entry.formula, nullptr);
    xf_free_formula(entry.formula);
}

// A public formula's result compared with a literal of its type.
inline xc_cond_def FormulaCondition(const char* name, short type, short op, double number,
                                    short connector = 0)
{
    xc_cond_def condition{
        .left = {.kind = OperandKind::Formula, .sub_kind = FormulaOrigin::Public, .value_type = type},
        .op = op,
        .connector = connector};
    CopyText(condition.left.name, name);
    condition.right.value_type = type;
    Store<double>(condition.value, number);
    return condition;
}

} // namespace kn::test
