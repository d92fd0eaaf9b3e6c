#include "formula/detail/binding.h"

#include "base/internal/hooks.h"
#include "base/values.h"
#include "datafile/kniom.h"
#include "datafile/marks.h"
#include "formula/detail/accumulation_levels.h"
#include "formula/detail/data_access.h"
#include "formula/detail/opened_files.h"
#include "formula/detail/references.h"
#include "formula/formula.h"
#include "platform/sys/text.h"

namespace kn::formula {
namespace {

bool HasKeyPart(short kind, short part)
{
    constexpr int kSectionsOfAnyKind = 3;
    if (kind == kAccountKind)
        return part >= 0 && part <= AccountPart::Levels2To3;
    return part >= 0 && (part <= kSectionsOfAnyKind || part <= xk_num_sections(kind) + 1);
}

// Nothing when a merged set leaves that record type out.
std::optional<xio_rec_def> HeldRecord(short file, short record)
{
    if (!IsMergedSet(file))
        return RecordDef(file, record);
    xio_rec_def definition{};
    return kniom_get_rec_def(file, record, &definition, kBrief) == Status::Ok ? std::optional(definition)
                                                                              : std::nullopt;
}

// The reference as it reads in that file; nothing when the file does not hold its data.
std::optional<xf_group_def> Within(short file, xf_group_def reference)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    const std::string code = FileCode(file);
    const bool isHeader = reference.kind == GroupKind::Header;
    reference.file = file;
    if (EqualNoCase(TextOf(reference.file_code), code) && reference.number >= 1) {
        if (isHeader ? reference.number <= definition.headers && !IsMergedSet(file)
                     : reference.number <= definition.record_types && HeldRecord(file, reference.number))
            return reference;
    }
    if (isHeader || reference.record_id == 0 || !code.starts_with(ApplicationOf(reference)))
        return std::nullopt;
    for (reference.number = 1; reference.number <= definition.record_types; ++reference.number)
        if (const auto record = HeldRecord(file, reference.number);
            record && mark::Identifier(*record) == reference.record_id) {
            CopyText(reference.file_code, code);
            return reference;
        }
    return std::nullopt;
}

bool Fits(const xf_group_def& offer, const xf_group_def& reference)
{
    return offer.kind == GroupKind::None ||
           (offer.kind == reference.kind &&
            (offer.number == 0 || offer.number == reference.number ||
             (offer.record_id != 0 && offer.record_id == reference.record_id)));
}

std::optional<xf_group_def> FindData(xf_group_def reference, const xf_put_file_def& request, short formula)
{
    const std::span offers(request.files, static_cast<size_t>(std::max<short>(request.file_count, 0)));
    if (reference.kind == GroupKind::Items) {
        reference.file = kItemsSupplied;
        const bool offered = std::ranges::any_of(offers, [&](const xf_group_def& offer) {
            return offer.kind == GroupKind::Items && offer.number == reference.number &&
                   EqualNoCase(TextOf(offer.application).substr(0, 2), ApplicationOf(reference));
        });
        return offered ? std::optional(reference) : std::nullopt;
    }

    // What needs no current record is content with any offer of its file.
    std::optional<xf_group_def> fallback;
    for (const xf_group_def& offer : offers) {
        const auto found = offer.file > 0 ? Within(offer.file, reference) : std::nullopt;
        if (found && Fits(offer, *found))
            return found;
        if (!fallback && !reference.required)
            fallback = found;
    }
    if (fallback || !request.may_open)
        return fallback;
    const short opened = OpenFileForFormula(request.task, TextOf(reference.file_code), formula);
    return opened != 0 ? Within(opened, reference) : std::nullopt;
}

bool ResolveFields(Formula& formula)
{
    bool all = true;
    formula.ForEach<Field>([&](Field& field) { all &= ResolveField(formula, field); });
    return all;
}

bool BindReferences(Formula& formula, const xf_put_file_def& request)
{
    bool all = true;
    for (xf_group_def& reference : formula.References()) {
        reference.file = 0;
        const auto found = all ? FindData(reference, request, formula.handle) : std::nullopt;
        reference = found.value_or(reference);
        all = found.has_value();
    }
    return ResolveFields(formula) && all;
}

bool IsBound(Formula& formula)
{
    bool all = std::ranges::count(formula.References(), 0, &xf_group_def::file) == 0;
    formula.ForEach<Field>([&](const Field& field) { all &= field.number != 0; });
    return all;
}

void ShareFiles(const Formula& root, Formula& part)
{
    for (xf_group_def& reference : part.References())
        for (const xf_group_def& held : root.References())
            if (held.file != 0 && SameReference(reference, held))
                reference = held.file > 0 ? Within(held.file, reference).value_or(reference) : held;
    ResolveFields(part);
}

short StatusOf(Formula& root)
{
    if (LacksPart(root))
        return FormulaStatus::PartMissing;
    if (!AssignLevels(root))
        return FormulaStatus::InvalidAccumulation;
    bool allBound = true;
    for (Formula* formula : WithParts(root)) {
        if (formula != &root && !IsBound(*formula))
            ShareFiles(root, *formula);
        formula->status = IsBound(*formula) ? FormulaStatus::Ok : FormulaStatus::FilesNotBound;
        allBound &= formula->status == FormulaStatus::Ok;
    }
    return allBound ? FormulaStatus::Ok : FormulaStatus::FilesNotBound;
}

} // namespace

bool ResolveField(const Formula& formula, Field& field)
{
    const auto find = [](const xf_group_def* owner, const std::string& name) {
        return owner && owner->file > 0 ? xio_num(owner->file, owner->kind, owner->number, name.c_str())
                                        : short{0};
    };
    const xf_group_def& reference = formula.references[field.reference];
    const short number = find(&reference, field.name);
    field.number = 0;
    field.linkNumber =
        field.linkName.empty() || field.inHeader ? short{0} : find(formula.Primary(), field.linkName);
    if (number == 0 || (field.linkNumber == 0 && !field.linkName.empty()))
        return false;

    field.layout = LayoutOf(FieldDef(reference.file, number));
    if (field.layout.sectioned && !HasKeyPart(field.layout.keyFormat, field.keyPart))
        return false;
    field.number = number;
    return true;
}

bool LacksPart(Formula& root)
{
    bool lacks = std::ranges::count(root.parts, 0, &FormulaPart::handle) > 1;
    for (Formula* formula : WithParts(root))
        formula->ForEach<LibraryCall>([&](const LibraryCall& call) { lacks |= !call.function; });
    return lacks;
}

std::string FirstMissingPart(const Formula& root)
{
    const auto missing = std::ranges::find(root.parts.begin() + 1, root.parts.end(), 0, &FormulaPart::handle);
    return missing == root.parts.end() ? "" : missing->name.name;
}

short SettleStatus(Formula& root)
{
    return root.status = StatusOf(root);
}

short Bind(Formula& root, xf_put_file_def& request)
{
    if (request.may_open && (base::InBackground() || request.task == 0)) {
        request.may_open = false;
        request.task = 0;
    }
    const bool bound = std::ranges::all_of(
        WithParts(root), [&](Formula* formula) { return BindReferences(*formula, request); });
    if (SettleStatus(root) == FormulaStatus::Ok)
        root.status = bound ? BindLevels(root, request) : short{FormulaStatus::FilesNotBound};
    xf_set_last_status(root.status);
    return root.status;
}

} // namespace kn::formula
