// The operands of a condition as the picker list offers them: its groups, finding a stored operand in it,
// and taking a picked item as an operand.

#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/condition_window_layout.h"
#include "select/detail/condition_windows.h"
#include "select/detail/picker.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace kn::select {

using namespace condition_window;

namespace {

// Only formulas that give one value a record can be compared.
short WithoutAccumulation(short, const xf_formula_def* formula, intptr_t)
{
    // Any accumulation level at all keeps a formula out of the list. TakeOperand tests the same
    // count again once the formula is loaded.
    return formula->accum_levels == 0;
}

} // namespace

// The Add/Change window's list lies below its connector, in the field column; the Item Value window's fills
// that window.
short ConditionWindows::OpenPicker(short owner, short window)
{
    const bool inEditWindow = window == editWindow_;
    xle_init_def definition{.owner = set_.Task(),
                            .owner_window = owner,
                            .index_layout = {.rows = 10,
                                             .columns = 30,
                                             .relative_window = window,
                                             .horizontal_placement = Placement::End,
                                             .input = 1},
                            .group_layout = {.rows = 10,
                                             .columns = inEditWindow ? short{25} : short{23},
                                             .relative_window = window,
                                             .parent = window,
                                             .vertical_placement = Placement::Start,
                                             .horizontal_placement = Placement::Start,
                                             .half_row_offset = inEditWindow ? short{12} : short{0},
                                             .half_column_offset = inEditWindow ? short{2} : short{0},
                                             .related = 1},
                            .primary_record = 1,
                            .formula_filter = WithoutAccumulation,
                            .user = handle_};
    return xle_init_list(&definition);
}

// The order here decides the group numbers that entries keep in leftGroup and rightGroup: the main
// record type when the set does not list it, the listed types, the caller's groups, then the
// formulas.
void ConditionWindows::AddPickerGroups(short list)
{
    const auto add = [&](short file, short type, bool primary) {
        xle_group_def group{.kind = PickerGroupKind::Record,
                            .sub_number = type,
                            .file = file,
                            .primary = static_cast<short>(primary)};
        xle_ins_group(list, &group, 1);
    };
    if (!set_.mainListed_)
        add(set_.mainFile_, set_.mainType_, true);
    // A zero ends each table early: with files 5, 9, 0 the loop visits the first two, and a file's
    // types end at its first zero in the same way.
    for (int f = 0; f < kMaxConditionFiles && set_.files_[f] != 0; ++f)
        for (int t = 0; t < kMaxConditionRecordTypes && set_.types_[f][t] != 0; ++t) {
            const short file = set_.files_[f], type = set_.types_[f][t];
            // A main type that the set lists gets its group here, flagged as primary. One that it
            // does not list was added before the loop, so meeting it again must not offer it
            // twice.
            const bool main = file == set_.mainFile_ && type == set_.mainType_;
            if (main && !set_.mainListed_)
                continue;
            xio_rec_def definition{};
            xio_get_rec_def(file, type, &definition, kFull);
            if (!definition.hidden)
                add(file, type, main);
        }
    // The caller inserts its groups into the list itself, through the handle, so they stand
    // between the record types and the formulas.
    if (set_.groups_)
        set_.groups_(list, set_.user_);
    xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Both};
    xle_ins_group(list, &formulas, 1);
}

// Group and item count from 1. No picker, or a number outside the list, gives an empty text
// instead of an error.
std::string ConditionWindows::ItemText(short group, short item) const
{
    if (!picker_ || group < 1 || item < 1)
        return {};
    PickerList& list = CheckedList(picker_);
    if (group > list.GroupCount())
        return {};
    Group& found = list.At(group);
    // A group may hold just part of its items so far. Item 40 of a group with 25 loaded brings in
    // the rest, and the count is then tested again, since the group may really end before 40.
    if (item > ItemCount(found))
        LoadCompletely(list, found);
    return item <= ItemCount(found) ? select::ItemText(found, item) : std::string();
}

// Where a picker offers a stored operand; a warning when it does not.
void ConditionWindows::Locate(short in, ConditionEntry& entry, bool warn)
{
    PickerList& list = CheckedList(in);
    // Formula names differ by case alone: one of the operand's own case goes before one alike but for case.
    const auto find = [&](const xc_operand_def& operand, short groupNumber) -> short {
        Group& group = list.At(groupNumber);
        // A match may stand anywhere in the group, so all its items must be there before the
        // search. The result is an item number from 1, or 0 for none.
        LoadCompletely(list, group);
        short alike = 0;
        for (short i = 1; i <= ItemCount(group); ++i) {
            const Item& item = ItemAt(group, i);
            std::string name;
            if (item.kind == PickerItemKind::RecordField || item.kind == PickerItemKind::HeaderField) {
                xio_fld_def field{};
                xio_get_fld_def(group.file, item.number, &field, kBrief);
                // Sections of a key share the field's name, so the name alone cannot tell them
                // apart: an operand with key_section 2 matches only the item whose section is 2.
                if (operand.kind != OperandKind::Field || item.section != operand.key_section)
                    continue;
                // TakeOperand stores the name from the field's definition, not the text that the
                // list shows, so the comparison uses the definition too.
                name = TextOf(field.name);
            } else if (operand.kind != OperandKind::Field) {
                name = Trim(select::ItemText(group, i), " ");
            } else {
                continue;
            }
            // A longer text is in the operand as far as its name holds it, as when it was picked.
            const std::string_view held = std::string_view(name).substr(0, kOperandNameSize - 1);
            if (held == TextOf(operand.name))
                return i;
            // The first item alike is remembered while the search goes on. For "Total", with
            // "TOTAL" as item 1 and "Total" as item 4, the answer is 4; without item 4 it is 1.
            if (alike == 0 && EqualNoCase(held, operand.name))
                alike = i;
        }
        return alike;
    };
    const auto locate = [&](const xc_operand_def& operand, short& groupNumber, short& itemNumber) {
        // An item number already set is trusted as it stands, which is why Relocate zeroes it to
        // force a search. An empty name is a literal and has no place in the list.
        if (itemNumber != 0 || operand.name[0] == '\0')
            return;
        // Group 1 stands when no group fits, because the search after the loop needs a group to
        // look in.
        groupNumber = 1;
        // Groups of one kind and scope, such as the formulas of each application, are told apart by what
        // they hold: the last of them that offers the operand, else the last of them.
        short holding = 0;
        for (short g = 1; g <= list.GroupCount(); ++g) {
            const Group& group = list.At(g);
            // A field's group is settled by file and record type, so the first fit ends the loop.
            // The other kinds go on through all groups, since several may fit.
            if (operand.kind == OperandKind::Field) {
                if (group.IsFileGroup() && group.file == operand.file &&
                    group.subNumber == operand.record_type) {
                    groupNumber = g;
                    break;
                }
            } else if (group.kind == (operand.kind == OperandKind::Caller ? short{PickerGroupKind::Items}
                                                                          : operand.kind) &&
                       group.subNumber == operand.sub_kind) {
                groupNumber = g;
                // groupNumber moves on with each group that fits, while holding and itemNumber
                // move only when the operand is found. If groups 3, 5 and 6 fit and only 5 offers
                // it, groupNumber ends at 6 and holding at 5.
                if (const short found = find(operand, g)) {
                    holding = g;
                    itemNumber = found;
                }
            }
        }
        // This brings groupNumber back to the group that itemNumber belongs to. Otherwise, for a
        // field, the search below is the first one, as the loop merely chose its group.
        if (holding != 0)
            groupNumber = holding;
        else
            itemNumber = find(operand, groupNumber);
        if (itemNumber == 0 && warn) {
            const std::string what = operand.kind == OperandKind::Field ? "Field" : std::string(operand.name);
            xw_wr_message(
                0, MessageKind::Warning,
                Format("%s not found.\rChange or delete the condition containing '**Error**'.", what.c_str())
                    .c_str());
        }
    };
    locate(entry.left, entry.leftGroup, entry.leftItem);
    // An empty right name means a literal held in entry.value. For a choice type the value itself
    // is the item number: 3.0 gives 3, -1.0 gives 0 and 40000.0 gives 32767, as a double beyond a
    // short's range must not be cast to one.
    if (entry.right.name[0] != '\0') {
        locate(entry.right, entry.rightGroup, entry.rightItem);
    } else if (IsChoice(entry.right.value_type) && entry.rightItem == 0) {
        // Any item that a short holds: the value's field keeps it within the items that it offers.
        entry.rightItem = static_cast<short>(
            std::clamp(Load<double>(entry.value), 0.0, double{std::numeric_limits<short>::max()}));
    }
}

// Zeroing an item makes Locate search for it again. The right one is kept for a literal, whose
// item comes from its value and not from the list.
void ConditionWindows::Relocate(ConditionEntry& entry)
{
    entry.leftItem = 0;
    if (entry.right.name[0] != '\0')
        entry.rightItem = 0;
    Locate(picker_, entry, false);
}

// Turns a picked item into an operand. After false the operand may be partly filled and must not
// be used. After true, a formula operand carries a number of its own, which has to be released
// through ReleaseUnlessHeld when the operand is dropped.
bool ConditionWindows::TakeOperand(short list, short group, short item, xc_operand_def& operand) const
{
    if (group < 1 || group > xle_num_groups(list) || item < 1 || item > xle_num_items(list, group))
        return false;
    xle_group_def groupDefinition{};
    xle_get_group_def(list, group, &groupDefinition);
    xle_item_def itemDefinition{};
    xle_get_item_def(list, group, item, &itemDefinition);
    PickerList& picker = CheckedList(list);
    const std::string text(Trim(select::ItemText(picker.At(group), item), " "));
    // Clearing first matters because the branches below fill different members; whatever a branch
    // leaves out stays zero.
    operand = {};
    if (itemDefinition.kind == PickerItemKind::RecordField ||
        itemDefinition.kind == PickerItemKind::HeaderField) {
        xio_fld_def field{};
        xio_get_fld_def(itemDefinition.file, itemDefinition.number, &field, kBrief);
        xio_file_def file{};
        xio_get_def(itemDefinition.file, &file);
        operand.kind = OperandKind::Field;
        operand.sub_kind = groupDefinition.sub_number;
        CopyText(operand.name, TextOf(field.name));
        operand.number = itemDefinition.number;
        CopyText(operand.application, TextOf(file.application));
        operand.file_type = file.file_type;
        operand.file_code = file.file_code;
        operand.file = itemDefinition.file;
        operand.record_type = field.owner;
        operand.value_type = field.type;
        // A section other than zero makes Evaluate cut that part out of the key before comparing;
        // zero compares the field whole.
        operand.key_section = itemDefinition.key_section;
        return true;
    }
    CopyText(operand.name, text);
    std::copy_n(itemDefinition.code, 2, operand.application);
    if (itemDefinition.kind == PickerItemKind::Formula &&
        groupDefinition.sub_number == FormulaGroupScope::Empty) {
        // One of the caller's own, which it finds by name.
        operand.kind = OperandKind::Formula;
        operand.sub_kind = FormulaOrigin::Caller;
        short number = 0;
        if (set_.resolve_)
            set_.resolve_(OperandKind::Formula, FormulaOrigin::Caller, operand.name, &number, set_.user_);
        // The operand takes a copy, so releasing it later leaves the caller's own formula alone.
        // Without a resolver, or when it gives no number, formula is 0 and the pick is refused.
        const short formula = number > 0 ? xf_copy_formula(number) : short{0};
        if (formula < 1) {
            xw_wr_message(0, MessageKind::Warning, "Invalid formula");
            return false;
        }
        xf_formula_def definition{};
        xf_get_formula_def(formula, &definition);
        operand.number = formula;
        operand.value_type = definition.type;
        return true;
    }
    if (itemDefinition.kind == PickerItemKind::Formula) {
        operand.kind = OperandKind::Formula;
        operand.sub_kind = groupDefinition.sub_number == FormulaGroupScope::Application
                               ? FormulaOrigin::Application
                               : FormulaOrigin::Public;
        short formula = xf_load_formula(operand.name, nullptr);
        const short status = formula ? xf_status(formula) : short{FormulaStatus::NotFound};
        xf_formula_def definition{};
        // FilesNotBound is accepted because EvaluateFormula binds the files before the formula
        // first runs. With any other status the formula is freed at once, as no operand holds its
        // number yet.
        if (formula && status != FormulaStatus::Ok && status != FormulaStatus::FilesNotBound) {
            xf_free_formula(formula);
            formula = 0;
        }
        if (formula > 0) {
            xf_get_formula_def(formula, &definition);
            if (definition.accum_levels > 0) {
                xf_free_formula(formula);
                formula = 0;
            }
        }
        // A formula refused above has been freed and its number set to 0, so nothing is left to
        // release on this path.
        if (formula < 1) {
            xw_wr_message(0, MessageKind::Warning, "Invalid formula");
            return false;
        }
        operand.number = formula;
        operand.value_type = definition.type;
        return true;
    }
    // Items groups become Caller operands, and other group kinds are taken over unchanged. Locate
    // makes the same translation in reverse, so the two must change together.
    operand.kind =
        groupDefinition.kind == PickerGroupKind::Items ? short{OperandKind::Caller} : groupDefinition.kind;
    operand.sub_kind = groupDefinition.sub_number;
    short number = itemDefinition.number;
    if (set_.resolve_) {
        // With a resolver the list's own item number is dropped: the name decides, and the number
        // stays 0 unless the resolver sets one.
        number = 0;
        set_.resolve_(operand.kind, operand.sub_kind, operand.name, &number, set_.user_);
    }
    if (number != 0 && set_.define_) {
        xw_field_def field{};
        set_.define_(operand.kind, operand.sub_kind, number, set_.user_, &field);
        operand.value_type = field.type;
    }
    operand.number = number;
    return true;
}

// The working entry's formulas are its own until it is stored; those of the set's conditions, and of the
// copy that Cancel puts back, stay.
void ConditionWindows::ReleaseUnlessHeld(short formula) const
{
    if (formula <= 0)
        return;
    // The kind is tested along with the number, because number means something else for other
    // operands: field 7 does not hold formula 7.
    const auto holds = [formula](const ConditionEntry& entry) {
        return (entry.left.kind == OperandKind::Formula && entry.left.number == formula) ||
               (entry.right.kind == OperandKind::Formula && entry.right.number == formula);
    };
    if (std::ranges::none_of(set_.entries_, holds) && std::ranges::none_of(saved_, holds))
        xf_free_formula(formula);
}

bool ConditionWindows::TakeLeft(short group, short item)
{
    // The pick is read into a local operand, so a refused one cannot leave the working entry half
    // changed.
    xc_operand_def operand{};
    if (!TakeOperand(picker_, group, item, operand)) {
        // The field compared shows again, where the picker now holds it.
        Relocate(working_);
        if (working_.leftItem)
            xle_show_list(picker_, working_.leftGroup, working_.leftItem);
        return false;
    }
    // The old entry is copied before it is overwritten, so that its formula can be compared with
    // the new one afterwards. If both have the same number, nothing is freed, since the new
    // operand uses it.
    ConditionEntry before = working_;
    working_.left = operand;
    // The place just picked is stored with the operand, so Locate has no need to search for it.
    working_.leftGroup = group;
    working_.leftItem = item;
    operandsChanged_ = true;
    // The formula that the entry held before goes, unless a condition of the set holds it still.
    if (before.left.kind == OperandKind::Formula && before.left.number != operand.number)
        ReleaseUnlessHeld(before.left.number);
    BuildValue(true, false);
    return true;
}

} // namespace kn::select
