/*
 * Keeps a formula's fixed table of references free of duplicates, and works out which of them need
 * a current record from the tokens of the formula and its parts.
 */
#include "formula/detail/references.h"

#include "formula/functions/internal/function.h"
#include "platform/sys/text.h"

namespace kn::formula {

std::string_view ApplicationOf(const xf_group_def& reference)
{
    // A file code of "ABCD" gives "AB", whatever the application member holds.
    return TextOf(reference.file_code[0] ? reference.file_code : reference.application).substr(0, 2);
}

bool SameReference(const xf_group_def& a, const xf_group_def& b)
{
    if (a.kind != b.kind || ApplicationOf(a) != ApplicationOf(b))
        return false;
    if (TextOf(a.file_code) == TextOf(b.file_code))
        return a.number == b.number;
    // Under different file codes the numbers are not compared; only records match, by a shared
    // identifier other than 0.
    return a.kind == GroupKind::Record && a.record_id != 0 && a.record_id == b.record_id;
}

short AddReference(Formula& formula, const xf_group_def& reference)
{
    for (short index = 0; index < kMaxFormulaReferences; ++index) {
        xf_group_def& held = formula.references[index];
        // A free slot takes the reference and then passes the test below, so finding and adding
        // return the same way.
        if (held.kind == GroupKind::None)
            held = reference;
        if (SameReference(held, reference))
            return index;
    }
    return kNone;
}

void MarkRequiredReferences(Formula& root)
{
    // One use that needs the record is enough. The flags are written back at the end, which also
    // clears outdated ones.
    std::array<bool, kMaxFormulaReferences> required{};
    const auto add = [&](const xf_group_def& reference, bool isRequired) {
        if (const short index = AddReference(root, reference); index != kNone)
            required[index] |= isRequired;
    };
    for (const Formula* formula : WithParts(root)) {
        for (short index = 0; index < std::ssize(formula->tokens); ++index) {
            const Token& token = formula->tokens[index];
            // A token's index refers to its own part's table, so the reference is looked up there
            // before it joins the root's.
            if (const auto* field = token.As<Field>())
                add(formula->references[field->reference], NeedsItsRecord(formula->tokens, index));
            else if (const auto* notes = token.As<Notes>())
                add(formula->references[notes->reference], true);
            else if (const auto* call = token.As<LibraryCall>(); call && call->function)
                for (const InfoCategory& needed : call->function->Descriptor().Categories())
                    add(needed.AsReference(), needed.AsReference().required);
        }
    }
    for (int index = 0; index < kMaxFormulaReferences; ++index)
        root.references[index].required = required[index];
}

} // namespace kn::formula
