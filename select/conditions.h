// Condition sets: what a record must be like to be selected. A set is an ordered list of conditions, each
// comparing a field, a formula or a value of the caller with a literal or another of those, joined from
// left to right by AND or OR. docs/record-selection.md has the records and how macro steps keep them.
#pragma once

#include "appframe/macros.h"

#include <cstdint>
#include <string>
#include <vector>

struct x_value_def;
struct xw_field_def;

namespace kn {

inline constexpr short kMaxConditionSets = 50;
inline constexpr int kMaxConditionFiles = 10;
inline constexpr int kMaxConditionRecordTypes = 20;
inline constexpr int kConditionTextLength = 50; // of the value text that a set keeps

struct OperandKind {
    enum : short { None = 0, Field = 2, Formula = 3, Caller = 5 };
};

// The sub-kind of a formula operand.
struct FormulaOrigin {
    enum : short { Public = 1, Application = 2, Caller = 3 };
};

struct ConditionOperator {
    enum : short { Equal = 1, AtLeast = 2, AtMost = 3, Above = 4, Below = 5, NotEqual = 6 };
};

struct Connector {
    enum : short { None = 0, And = 1, Or = 2 };
};

} // namespace kn

// The callbacks through which a set reaches the caller's own operands. User data may carry a pointer.
using xc_groups_fn = void (*)(short list, intptr_t user);
// Stores the operand's number, 0 when there is none of that name.
using xc_resolve_fn = void (*)(short kind, short sub_kind, const char* name, short* number, intptr_t user);
// Fills the definition by which a value of the operand is typed; its type is the operand's value type.
using xc_define_fn = void (*)(short kind, short sub_kind, short number, intptr_t user, xw_field_def* field);
using xc_value_field_fn = void (*)(short kind, short sub_kind, short number, short window, short field,
                                   intptr_t user);
using xc_value_fn = void (*)(short kind, short sub_kind, short number, x_value_def* value, intptr_t user);

struct xc_init_def {
    short task_id; // also that of the macro step
    short main_file;
    short main_record_type;
    short files[kn::kMaxConditionFiles]; // up to the first 0
    // For each file, up to the first 0; none offers every record type that can be linked.
    short record_types[kn::kMaxConditionFiles][kn::kMaxConditionRecordTypes];
    intptr_t user_data;
    xc_groups_fn groups_fn;
    xc_resolve_fn resolve_fn;
    xc_define_fn define_fn;
    xc_value_field_fn value_field_fn;
    xc_value_fn value_fn;
};

short xc_init_conditions(const xc_init_def* init);
// 1 when stored; 0 when an operand is not known, and nothing is stored. What resolving finds is written back.
short xc_put_condition(short conditions, xc_cond_def* condition);
// Both read at the read position and move it on; 0 past the last.
short xc_get_condition(short conditions, xc_cond_def* condition);
void xc_reset_conditions(short conditions);
// 1 when the text is not empty. It is cut to the buffer's size.
short xc_get_alpha_condition(short conditions, char* text, short size, short detail);
// With record type 0 whether there are any; else whether any operand uses that record type, a formula as it
// is evaluated: as last saved (docs/record-selection.md).
short xc_conditions_exist(short conditions, short file, short record_type);
short xc_changed_conditions(short conditions);
// Takes the user data and callbacks of the block; its lists are not looked at.
void xc_change_condition(short conditions, const xc_init_def* init);
// Opens the Condition Selection window, which the caller's reading of its windows runs. When it closes the
// caller's window (0: the one active now) is sent kn::WindowMessage::ChildAccepted (205) after OK or
// ChildCancelled (206) after Cancel. The heading reads "<verb> <record type, plural> where:".
void xc_select_conditions(short conditions, short reserved, short placement, const char* verb, short caller);
// Records them in the task's macro step when it asks for that, and ends the set.
void xc_term_conditions(short conditions);

// Condition records of versions "1.0" to "1.3". Another version is fatal.
short xc_def_size(const char* version);
void xc_convert_condition(const void* old_record, xc_cond_def* out, const char* version);

// 1 when the record in the buffer meets them.
short xc_meets_conditions(short conditions, short file, short record_type, short reserved,
                          short skip_unlinked, short read_related);

namespace kn::select {

// The conditions of the macro step that the set could not put (a field that its dictionary no longer has, a
// formula that no longer compiles, a file that is no longer among the set's), as the Condition Selection
// window shows them, fields the set no longer knows by their names. A run without them would choose more
// records than the step did.
std::vector<std::string> StepConditionsNotTaken(short conditions);
// Puts a condition that a macro step holds, as the set does with those of its own step: one that cannot be
// put is kept among those not taken. False then.
bool PutStepCondition(short conditions, const xc_cond_def& condition);
// Takes the formulas saved in this program since the set was last evaluated on the primary thread, as its
// next evaluation there would. For a set that is handed to a worker, which does not take them itself.
void TakeSavedFormulas(short conditions);

} // namespace kn::select
