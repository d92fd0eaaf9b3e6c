// Formula groups: the public formulas and those of each application, kept to the formulas whose data files
// the list offers, and brought up to date when a formula is saved or removed.
#include "base/errors.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "screen/window.h"
#include "select/detail/condition_set.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

constexpr short kMaxApplicationCodes = 49;
constexpr char kPublicName[] = "Public Formulas";

struct FormulaChange {
    enum : short { Saved = 403, Removed = 407 };
};

std::string FileId(short file)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    return std::string(TextOf(definition.application)) + definition.file_type;
}

std::string ApplicationGroupName(std::string_view code)
{
    return ToUpper(code) + " - Formulas";
}

bool Matched(PickerList& list, const xf_group_def& reference)
{
    const std::string_view fileId = TextOf(reference.file_code);
    for (const auto& group : list.groups) {
        if (group->kind != reference.kind)
            continue;
        if (reference.kind == PickerGroupKind::Header || reference.kind == PickerGroupKind::Record) {
            if (group->file == 0)
                continue;
            const std::string own = FileId(group->file);
            if (EqualNoCase(own, fileId) && (reference.number == 0 || group->subNumber == reference.number))
                return true;
            if (group->recordId != 0 && group->recordId == reference.record_id &&
                EqualNoCase(std::string_view(own).substr(0, 2), fileId.substr(0, 2)))
                return true;
        } else if (group->subNumber == reference.number &&
                   EqualNoCase(TextOf(group->application), TextOf(reference.application))) {
            return true;
        }
    }
    return list.genericReferences && reference.kind == PickerGroupKind::Record && reference.number == 0 &&
           reference.record_id == 0;
}

bool FilterKeeps(PickerList& list, const char* name)
{
    if (!list.def.formula_filter)
        return true;
    const short formula = xf_load_formula(name, nullptr);
    if (formula == 0)
        return false;
    xf_formula_def definition{};
    xf_get_formula_def(formula, &definition);
    const bool keeps = list.def.formula_filter(list.handle, &definition, list.def.user) != 0;
    xf_free_formula(formula);
    return keeps;
}

short StartScan(std::string_view application)
{
    xf_find_def wanted{.list_all = 1, .include_accumulating = 1};
    CopyText(wanted.application, application);
    return xf_init_formula_find(&wanted);
}

Item FormulaItem(std::string_view application)
{
    Item item{.kind = PickerItemKind::Formula};
    CopyText(item.code, application.substr(0, 2));
    return item;
}

// False when the file cannot be scanned, and so gives no group.
bool MakeFormulaGroup(PickerList& list, xle_group_def& definition, short scope, std::string_view application,
                      short fill)
{
    short listing = 0;
    if (fill && (listing = StartScan(application)) <= 0)
        return false;
    xle_group_def made = definition;
    made.sub_number = scope;
    made.sorted = 1;
    CopyText(made.application, application);
    CopyText(made.name, application.empty() ? std::string(kPublicName) : ApplicationGroupName(application));
    auto group = MakeGroup(list, made, PickerGroupKind::Formulas);
    if (fill) {
        xf_formula_def formula{};
        while (xf_find_formula(listing, &formula))
            if (FormulaAccepted(list, listing, formula) && FilterKeeps(list, formula.name))
                InsertItem(*group, static_cast<short>(ItemCount(*group) + 1), formula.name,
                           FormulaItem(application));
        xf_term_formula_find(listing);
        if (ItemCount(*group) > 0)
            SelectItem(*group, 1);
        if (application.empty())
            list.publicFormulas = true;
    }
    definition.number = AddGroupAt(list, std::move(group), definition.number);
    return true;
}

Group* FindFormulaGroup(PickerList& list, std::string_view application)
{
    for (auto& group : list.groups)
        if (group->IsFormulaGroup() &&
            (group->subNumber == FormulaGroupScope::Public ||
             group->subNumber == FormulaGroupScope::Application) &&
            EqualNoCase(TextOf(group->application), application))
            return group.get();
    return nullptr;
}

short FindExactly(Group& group, std::string_view name)
{
    const short count = ItemCount(group);
    for (short position = 1; position <= count; ++position)
        if (ItemText(group, position) == name)
            return position;
    return 0;
}

bool SavedFormulaMatched(PickerList& list, short formula)
{
    xf_formula_def definition{};
    xf_get_formula_def(formula, &definition);
    for (short number = 1; number <= definition.references; ++number) {
        xf_group_def reference{};
        xf_get_group_def(formula, number, &reference);
        bool matched = false;
        for (const auto& group : list.groups) {
            switch (reference.kind) {
            case GroupKind::Header:
            case GroupKind::Record:
                matched = group->kind == reference.kind &&
                          ((group->recordId != 0 && group->recordId == reference.record_id &&
                            EqualNoCase(TextOf(group->application), TextOf(reference.application))) ||
                           (group->subNumber == reference.number && group->file != 0 &&
                            EqualNoCase(FileId(group->file), TextOf(reference.file_code))));
                break;
            case PickerGroupKind::SystemFields: matched = group->kind == PickerGroupKind::SystemFields; break;
            case GroupKind::Items:
                matched = group->subNumber == reference.number &&
                          EqualNoCase(TextOf(group->application), TextOf(reference.application));
                break;
            default: break;
            }
            if (matched)
                break;
        }
        if (!matched)
            return false;
    }
    return true;
}

void FormulaSaved(PickerList& list, short formula)
{
    xf_formula_def definition{};
    xf_get_formula_def(formula, &definition);
    const std::string name = definition.name;
    const bool passes = SavedFormulaMatched(list, formula);
    Group* group = FindFormulaGroup(list, "");
    if (!group) {
        if (!passes)
            return;
        xle_group_def made{};
        MakeFormulaGroup(list, made, FormulaGroupScope::Public, "", 0);
        group = FindFormulaGroup(list, "");
    }
    const short present = FindExactly(*group, name);
    if (passes && present == 0) {
        InsertItem(*group, NameOrderPosition(*group, name), name, FormulaItem(""));
        if (ItemCount(*group) == 1)
            SelectItem(*group, 1);
    } else if (!passes && present != 0) {
        xle_del_item(list.handle, group->number, present);
    }
}

void FormulaRemoved(PickerList& list, const char* name)
{
    Group* group = FindFormulaGroup(list, "");
    if (!group)
        return;
    const short present = FindExactly(*group, TextOrEmpty(name));
    if (present == 0)
        return;
    xle_del_item(list.handle, group->number, present);
    if (ItemCount(*group) > 0 || list.GroupCount() == 1)
        return;
    RemoveGroup(list, group->number);
    if (!list.hidden && list.Active())
        xw_show_window(list.Active()->window);
}

} // namespace

std::vector<std::string> ApplicationCodes(const PickerList& list)
{
    std::vector<std::string> codes;
    for (const auto& group : list.groups) {
        if (group->file == 0 || codes.size() >= kMaxApplicationCodes)
            continue;
        const std::string code = ToUpper(TextOf(group->application));
        if (!code.empty() && std::ranges::find(codes, code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

bool FormulaAccepted(PickerList& list, short listing, const xf_formula_def&)
{
    xf_group_def reference{};
    while (xf_find_formula_file(listing, &reference))
        if (!Matched(list, reference))
            return false;
    return true;
}

short InsertFormulaGroups(PickerList& list, xle_group_def& definition, short fill)
{
    if (definition.kind == PickerGroupKind::GenericFormulas)
        list.genericReferences = true;
    const short scope = definition.sub_number;
    if (scope < FormulaGroupScope::Both || scope > FormulaGroupScope::Empty)
        list.Fatal(Fault::BadFormulaScope);
    if (scope == FormulaGroupScope::Empty) {
        xle_group_def made = definition;
        made.sorted = 1;
        definition.number =
            AddGroupAt(list, MakeGroup(list, made, PickerGroupKind::Formulas), definition.number);
        return 0;
    }
    const short asked = definition.number;
    if (scope == FormulaGroupScope::Both || scope == FormulaGroupScope::Public)
        MakeFormulaGroup(list, definition, FormulaGroupScope::Public, "", fill);
    if (scope == FormulaGroupScope::Public)
        return 0;
    if (asked == 0)
        definition.number = 0;
    if (definition.application[0] != 0)
        MakeFormulaGroup(list, definition, FormulaGroupScope::Application,
                         ToUpper(TextOf(definition.application)), fill);
    else
        for (const std::string& code : ApplicationCodes(list))
            MakeFormulaGroup(list, definition, FormulaGroupScope::Application, code, fill);
    return 0;
}

void UpdateApplicationFormulas(PickerList& list)
{
    for (const std::string& code : ApplicationCodes(list)) {
        const short listing = StartScan(code);
        if (listing <= 0)
            continue;
        Group* group = FindFormulaGroup(list, code);
        bool made = false;
        xf_formula_def formula{};
        while (xf_find_formula(listing, &formula)) {
            if (group && FindExactly(*group, formula.name))
                continue;
            if (!FormulaAccepted(list, listing, formula) || !FilterKeeps(list, formula.name))
                continue;
            if (!group) {
                xle_group_def definition{.kind = PickerGroupKind::Formulas,
                                         .sub_number = FormulaGroupScope::Application,
                                         .sorted = 1};
                CopyText(definition.application, code);
                CopyText(definition.name, ApplicationGroupName(code));
                AddGroupAt(list, MakeGroup(list, definition, PickerGroupKind::Formulas), 0);
                group = FindFormulaGroup(list, code);
                made = true;
            }
            InsertItem(*group, NameOrderPosition(*group, formula.name), formula.name, FormulaItem(code));
        }
        xf_term_formula_find(listing);
        if (made)
            SelectItem(*group, 1);
    }
}

} // namespace kn::select

using namespace kn::select;

void xle_formula_changed(short code, short formula, const char* name)
{
    if (code != FormulaChange::Saved && code != FormulaChange::Removed)
        kn::Fatal(Fault::BadFormulaChange);
    if (code == FormulaChange::Saved)
        NoteFormulaSaved();
    for (PickerList* list : OpenLists()) {
        if (!list->publicFormulas)
            continue;
        if (code == FormulaChange::Saved)
            FormulaSaved(*list, formula);
        else
            FormulaRemoved(*list, name);
    }
}
