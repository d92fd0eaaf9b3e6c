// The table of condition sets, and the calls that reach a set through its handle.

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "resources/messages/select.h"
#include "select/conditions.h"
#include "select/detail/condition_set.h"
#include "select/detail/condition_windows.h"
#include "select/detail/macro_rules.h"

using namespace kn;
using namespace kn::select;

namespace {

HandleTable<ConditionSet>& Sets()
{
    // Never destroyed: a set that is still open at exit must not call into what has ended before it.
    static auto* sets = new HandleTable<ConditionSet>(kMaxConditionSets, Fault::BadConditionSet);
    return *sets;
}

ConditionSet& Checked(short handle)
{
    return Sets().Checked(handle);
}

} // namespace

ConditionSet* kn::select::FindConditionSet(short handle)
{
    return Sets().Find(handle);
}

std::vector<std::string> kn::select::StepConditionsNotTaken(short conditions)
{
    return Checked(conditions).NotTaken();
}

bool kn::select::PutStepCondition(short conditions, const xc_cond_def& condition)
{
    return Checked(conditions).PutFromStep(condition);
}

void kn::select::TakeSavedFormulas(short conditions)
{
    Checked(conditions).TakeSavedFormulas();
}

void kn::select::KeepLinkedRecords(short conditions)
{
    Checked(conditions).KeepLinked();
}

void kn::select::GiveBackLinkedRecords(short conditions)
{
    Checked(conditions).GiveBackLinked();
}

short xc_init_conditions(const xc_init_def* init)
{
    const short handle = Sets().NextFree();
    if (handle == 0)
        Fatal(Fault::TooManyConditionSets);
    // Made in its slot first: reading the macro step puts conditions through the handle's own checks.
    return Sets().Add(std::make_unique<ConditionSet>(handle, *init));
}

short xc_put_condition(short conditions, xc_cond_def* condition)
{
    return Checked(conditions).Put(*condition);
}

short xc_get_condition(short conditions, xc_cond_def* condition)
{
    return Checked(conditions).Get(*condition);
}

void xc_reset_conditions(short conditions)
{
    Checked(conditions).Reset();
}

short xc_get_alpha_condition(short conditions, char* text, short size, short detail)
{
    return Checked(conditions).AlphaCondition(text, size, detail != 0);
}

short xc_conditions_exist(short conditions, short file, short record_type)
{
    return Checked(conditions).Uses(file, record_type);
}

short xc_changed_conditions(short conditions)
{
    return Checked(conditions).Changed();
}

void xc_change_condition(short conditions, const xc_init_def* init)
{
    Checked(conditions).ChangeCallbacks(*init);
}

void xc_term_conditions(short conditions)
{
    ConditionSet& set = Checked(conditions);
    if (GivesToStep(set.Task())) {
        set.Reset();
        bool append = false;
        for (xc_cond_def condition; set.Get(condition); append = true)
            xm_put_condition(set.Task(), &condition, append);
    }
    Sets().Remove(conditions);
}

void xc_select_conditions(short conditions, short, short placement, const char* verb, short caller)
{
    Checked(conditions).OpenWindows(placement, verb, caller);
}

short xc_meets_conditions(short conditions, short file, short record_type, short, short skip_unlinked,
                          short read_related)
{
    return Checked(conditions).Meets(file, record_type, skip_unlinked != 0, read_related != 0);
}
