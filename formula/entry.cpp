/*
 * Compiles the text of an entry into a formula and turns a formula back into entry text. Compile
 * builds the new formula apart from the old one, registers it, and lets the owner window accept or
 * refuse it. Only then does it take the old one's place. A mistake arrives as a thrown Refusal,
 * which Report turns into a position, a number and a message.
 */
#include "formula/entry.h"

#include "formula/detail/binding.h"
#include "formula/detail/compiler/compiler.h"
#include "formula/detail/formula_text.h"
#include "formula/formula.h"
#include "formula/internal/hooks.h"
#include "formula/picker_list.h"
#include "screen/message_box.h"
#include "screen/window.h"

namespace kn::formula {
namespace {

// Gives the first primary group as the record that the formula runs on. Groups are numbered from
// 1, and list 0 has none.
std::optional<xf_group_def> MainGroup(short list)
{
    for (short number = 1; list != 0 && number <= selectionHooks.pickerGroupCount(list); ++number) {
        xle_group_def group{};
        selectionHooks.pickerGroup(list, number, &group);
        if (!group.primary)
            continue;
        xf_group_def reference{.file = group.file,
                               .kind = group.kind,
                               .number = group.sub_number,
                               .record_id = group.record_id,
                               .required = 1};
        CopyText(reference.application, TextOf(group.application));
        return reference;
    }
    return std::nullopt;
}

void Report(const Refusal& refusal, xf_entry_state& entry)
{
    const std::string_view text = TextOf(entry.text);
    // Moves the mistake past blanks to the next character. When only blanks are left, the search
    // gives npos and the text's size is used instead.
    entry.error_position =
        static_cast<short>(std::min(text.find_first_not_of(' ', refusal.position), text.size()));
    entry.error_number = static_cast<short>(refusal.mistake);
    if (refusal.mistake == Mistake::FormulaUnavailable)
        ReportStatus(refusal.status, refusal.text, refusal.missingPart);
    else if (refusal.mistake == Mistake::None)
        Tell(entry.entry_window, MessageKind::Warning, refusal.text);
    else
        Tell(entry.entry_window, entry.error_number, refusal.text);
}

bool Compile(xf_entry_state& entry)
{
    const auto primary = MainGroup(entry.pick_list);
    NewFormula formula(new Formula);
    formula->name = TextOf(entry.name).substr(0, kFormulaNameSize - 1);
    MakeRoot(*formula, TextOf(entry.application));
    // A replacement carries on the change counter of the formula it replaces.
    if (entry.formula != 0)
        formula->changeCounter = FormulaOf(entry.formula).changeCounter;

    entry.error_number = 0;
    try {
        Compiler(entry, *formula).Run(primary ? &*primary : nullptr);
    } catch (const Refusal& refusal) {
        // The entry still has its old formula, as the new one was never registered.
        Report(refusal, entry);
        return false;
    }
    formula->levels.clear();
    SettleStatus(*formula);

    // The owner gets handles in its message, so the new formula needs one before it is accepted.
    const short handle = Register(std::move(formula)).handle;
    if (entry.owner_window != 0 &&
        !xw_send_message(entry.owner_window, kFormulaCompiled, 0, 0, handle, entry.formula, 0)) {
        // Refused: only the new formula goes, and the old handle stays as it was.
        xf_free_formula(handle);
        entry.error_position = 1;
        return false;
    }
    if (entry.formula != 0)
        Replace(entry.formula, Unregister(handle));
    else
        entry.formula = handle;
    return true;
}

} // namespace
} // namespace kn::formula

using namespace kn;
using namespace kn::formula;

short xf_compile_formula(xf_entry_state* state)
{
    return Compile(*state);
}

short xf_build_formula_text(xf_entry_state* state, short qualified)
{
    // The state must hold a formula's handle here, not the 0 of a new entry.
    const Formula& formula = FormulaOf(state->formula);
    CopyText(state->name, formula.name);
    CopyText(state->text, EntryText(formula, qualified != 0, state->items));
    // Measured on the copied text, so it is the length of what the buffer really holds.
    return static_cast<short>(TextOf(state->text).size());
}
