#include "formula/internal/compiled_formula.h"

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "formula/detail/opened_files.h"
#include "formula/formula.h"
#include "formula/functions/internal/function.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

#include <limits>

std::span<xf_group_def> kn::formula::Formula::References()
{
    return {references.begin(), std::ranges::find(references, kn::GroupKind::None, &xf_group_def::kind)};
}

std::span<const xf_group_def> kn::formula::Formula::References() const
{
    return {references.begin(), std::ranges::find(references, kn::GroupKind::None, &xf_group_def::kind)};
}

const xf_group_def* kn::formula::Formula::Primary() const
{
    return primary > 0 ? &references[primary - 1] : nullptr;
}

namespace kn::formula {
namespace {

HandleTable<Formula> formulas(std::numeric_limits<short>::max(), Fault::BadHandle);

void SetHandle(Formula& formula, short handle)
{
    formula.handle = handle;
    formula.ForEach<LibraryCall>([&](LibraryCall& call) {
        if (call.function)
            call.function->SetFormula(handle);
    });
}

} // namespace

void Discard::operator()(Formula* formula) const
{
    for (const FormulaPart& part : formula->parts)
        if (formulas.Find(part.handle))
            xf_free_formula(part.handle);
    delete formula;
}

void MakeRoot(Formula& formula, std::string_view application)
{
    const short scope = application.empty() ? FormulaScope::Public : FormulaScope::Application;
    formula.parts = {{.name = {scope, std::string(application), formula.name}}};
}

Formula& Register(NewFormula formula)
{
    Formula& added = *formula;
    const short handle = formulas.Add(std::unique_ptr<Formula>(formula.release()));
    if (handle == 0)
        Fatal(Fault::TooManyFormulas);
    SetHandle(added, handle);
    return added;
}

NewFormula Unregister(short handle)
{
    FormulaOf(handle);
    return NewFormula(formulas.Remove(handle).release());
}

void Replace(short handle, NewFormula formula)
{
    FormulaOf(handle);
    SetHandle(*formula, handle);
    const NewFormula old(formulas.Exchange(handle, std::unique_ptr<Formula>(formula.release())).release());
}

void FreeAllFormulas()
{
    for (const short handle : formulas.Numbers())
        formulas.Remove(handle);
}

Formula& FormulaOf(short handle)
{
    return formulas.Checked(handle);
}

Level& LevelOf(Formula& formula, short level)
{
    if (level < 1 || level > std::ssize(formula.root->levels))
        Fatal(Fault::BadLevel);
    return formula.root->levels[level - 1];
}

std::vector<Formula*> WithParts(Formula& formula)
{
    std::vector<Formula*> all{&formula};
    for (const FormulaPart& part : formula.root->parts)
        if (part.handle != 0 && part.handle != formula.handle)
            all.push_back(&FormulaOf(part.handle));
    return all;
}

xf_item_def DescribeItem(const Formula& formula, const Item& item)
{
    const xf_group_def& group = formula.references[item.reference];
    xf_item_def definition{.kind = GroupKind::Items, .group = group.number, .item = item.number};
    CopyText(definition.application, TextOf(group.application));
    CopyText(definition.description, item.description);
    return definition;
}

} // namespace kn::formula

void xf_free_formula(short formula)
{
    kn::formula::Unregister(formula);
    kn::formula::ReleaseOpenedFiles(formula);
}
