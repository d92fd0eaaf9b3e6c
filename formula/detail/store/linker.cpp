/*
 * Builds the root's list of parts by following the formula names in the tokens. Link looks a name
 * up in the list; a new one is copied from memory or loaded from a file, registered, and has its
 * own uses linked in turn. A use keeps an index into the list, so a formula named twice is fetched
 * once.
 */
#include "formula/detail/store/linker.h"

#include "formula/formula.h"
#include "formula/functions/internal/function.h"

namespace kn::formula {

void Linker::Link(FormulaUse& use, const Formula* original)
{
    // The list grows while a part is linked, so entries are known by their index.
    std::vector<FormulaPart>& parts = root_.parts;
    use.index = static_cast<short>(std::ranges::find(parts, use.formula, &FormulaPart::name) - parts.begin());
    // The entry is added before its formula is fetched and linked. A formula that names itself,
    // even by way of others, then finds the entry, and the recursion ends.
    if (use.index == std::ssize(parts)) {
        parts.push_back({.name = use.formula});
        const Formula* source = FindInMemory(use.formula, original);
        const bool isStored = !source && use.formula.scope != FormulaScope::Design;
        if (NewFormula loaded = source ? CopyOf(*source) : isStored ? Load(use.formula.name) : nullptr) {
            loaded->root = &root_;
            Formula& part = Register(std::move(loaded));
            parts[use.index].handle = part.handle;
            LinkAll(part, source);
        } else {
            // A failure is noted in the part, and linking goes on with the next use.
            parts[use.index].loadStatus = isStored ? xf_last_status() : short{FormulaStatus::NotFound};
        }
    }
    if (const short handle = parts[use.index].handle)
        use.type = FormulaOf(handle).result.type;
}

void Linker::LinkAll(Formula& formula, const Formula* original)
{
    formula.ForEach<FormulaUse>([&](FormulaUse& use) { Link(use, original); });
}

const Formula* Linker::FindInMemory(const FormulaName& name, const Formula* original) const
{
    if (name.scope == FormulaScope::Design && findDesign_)
        if (const short handle = findDesign_(name.name); handle > 0)
            return &FormulaOf(handle);
    // In the original's list, a first entry without a handle stands for the root itself. A later
    // one without a handle has no formula to copy and gives null.
    if (original)
        for (const FormulaPart& part : original->root->parts)
            if (part.name == name)
                return part.handle != 0                     ? &FormulaOf(part.handle)
                       : &part == &original->root->parts[0] ? original->root
                                                            : nullptr;
    return nullptr;
}

NewFormula Linker::Load(const std::string& name)
{
    if (const std::string_view application = ApplicationOfName(name); !application.empty()) {
        const auto file = FormulaFile::Read(application);
        return file ? file->Load(name) : nullptr;
    }
    // Read once and kept for later names; after a failure, the next name tries again.
    if (!home_)
        home_ = FormulaFile::Read("");
    return home_ ? home_->Load(name) : nullptr;
}

NewFormula CopyOf(const Formula& original)
{
    NewFormula copy(new Formula);
    copy->application = original.application;
    copy->name = original.name;
    copy->result = original.result;
    copy->references = original.references;
    copy->primary = original.primary;
    copy->tokens = original.tokens;
    copy->status = original.status;
    copy->design = original.design;
    copy->isCopy = true;
    copy->changeCounter = 1;
    // Has to follow the copying of the tokens, since it replaces the function in each copied call.
    copy->ForEach<LibraryCall>(
        [](LibraryCall& call) { call.function = CreateLibraryFunction(call.library, call.id); });
    return copy;
}

} // namespace kn::formula
