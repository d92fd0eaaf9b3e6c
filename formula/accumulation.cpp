#include "formula/formula.h"

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "formula/detail/accumulation_levels.h"
#include "formula/detail/evaluator/evaluation.h"
#include "formula/detail/group_scan.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

using namespace kn;
using namespace kn::formula;

namespace {

constexpr short kMaxAccumulations = 64;

struct LevelOfFormula {
    Level& Get() const { return LevelOf(FormulaOf(formula), level); }

    short formula;
    short level;
};

// The levels of several formulas that run over the same records with the same break. The first speaks for
// all.
using xf_break_group = std::vector<LevelOfFormula>;

struct xf_multi_accum {
    std::vector<xf_break_group> groups;
    xf_item_fn item;
    void* user;
};

HandleTable<xf_multi_accum> accumulations(kMaxAccumulations, Fault::BadAccumulation);

void Join(std::vector<xf_break_group>& groups, LevelOfFormula joining)
{
    const auto identity = [](const Level& level) {
        return std::tie(level.kind, level.name, level.keyPart, level.file, level.record);
    };
    const auto same = std::ranges::find(groups, identity(joining.Get()), [&](const xf_break_group& group) {
        return identity(group[0].Get());
    });
    (same == groups.end() ? groups.emplace_back() : *same).push_back(joining);
}

// With `afresh`, every group is read again at the first record: a new printout must not start from the totals
// and breaks that the last one left, whose records or selection may have changed since. One formula's
// accumulation for each record of the caller's loop keeps them, so that a group is read once for all its
// records.
short StartAccumulation(short count, const short* formulas, xf_item_fn item, void* user, bool afresh)
{
    std::vector<xf_break_group> groups;
    for (int index = 0; index < count; ++index) {
        const Formula& formula = FormulaOf(formulas[index]);
        // One that is listed twice must not count every record twice.
        if (formula.status != FormulaStatus::Ok ||
            std::count(formulas, formulas + index, formulas[index]) > 0)
            continue;
        for (short level = 1; level <= std::ssize(formula.root->levels); ++level)
            Join(groups, {formula.handle, level});
    }
    if (groups.empty())
        return 0;
    if (afresh)
        for (const xf_break_group& group : groups)
            for (const LevelOfFormula& level : group)
                level.Get().mustRestart = true;
    const short handle = accumulations.Add(std::make_unique<xf_multi_accum>(std::move(groups), item, user));
    if (handle == 0)
        Fatal(Fault::BadAccumulation);
    return handle;
}

} // namespace

void xf_get_accum_level(short handle, short number, xf_accum_level_info* info)
{
    Formula& formula = FormulaOf(handle);
    const Level& level = LevelOf(formula, number);
    *info = {.reference = static_cast<short>(level.reference + 1), .key_part = level.keyPart};
    if (level.kind == Level::Break::ByFormula)
        info->formula = formula.root->parts[level.partIndex].handle;
    else
        CopyText(info->field, level.name);
}

void xf_clr_accum_level(short formula, short level)
{
    ClearLevel(FormulaOf(formula), level);
}

void xf_accum_level(short handle, short level, xf_data_fn data, xf_item_fn item, void* user)
{
    Formula& formula = FormulaOf(handle);
    LevelOf(formula, level);
    if (formula.status != FormulaStatus::Ok)
        return xf_set_last_status(formula.status);
    Evaluation(formula, {data, item, user}).Accumulate(level - 1);
}

short xf_init_multiple_accum(short count, const short* formulas, xf_item_fn item, void* user)
{
    return StartAccumulation(count, formulas, item, user, true);
}

void xf_accum_multiple(short handle, const xf_accum_def* selection)
{
    const xf_multi_accum& accumulation = accumulations.Checked(handle);
    for (const xf_break_group& group : accumulation.groups) {
        Level& level = group[0].Get();
        if (level.record == 0 || (!level.mustRestart && !HasLeftGroup(level)))
            continue;
        for (const auto [formula, number] : group)
            xf_clr_accum_level(formula, number);
        ScanGroup(level, *selection, [&] {
            for (const auto [formula, number] : group)
                xf_accum_level(formula, number, nullptr, accumulation.item, accumulation.user);
        });
    }
}

void xf_term_multiple_accum(short accumulation)
{
    accumulations.Checked(accumulation);
    accumulations.Remove(accumulation);
}

void xf_accum_formula(const xf_accum_def* selection)
{
    if (const short accumulation = StartAccumulation(1, &selection->formula, nullptr, nullptr, false)) {
        xf_accum_multiple(accumulation, selection);
        xf_term_multiple_accum(accumulation);
    }
    xf_set_last_status(FormulaOf(selection->formula).status);
}
