// The names under which fields, formulas, items, notes and library functions appear in a formula's text.

#include "base/text_utilities.h"
#include "base/values.h"
#include "formula/detail/data_access.h"
#include "formula/detail/formula_text.h"
#include "formula/detail/references.h"
#include "formula/functions/internal/function.h"
#include "platform/sys/text.h"

namespace kn::formula {
namespace {

constexpr char kUnknown[] = "###ERROR###";

struct OwnerKindOfItem {
    enum : short { Formulas = 3, SystemFields = 4 };
};

// The length is measured in the item after the copy and not in `text`, so it counts what the
// item's buffer really holds.
xf_entry_item Named(xf_entry_item item, const std::string& text, std::string_view application)
{
    CopyText(item.text, text);
    CopyText(item.application, application);
    item.text_length = static_cast<short>(TextOf(item.text).size());
    return item;
}

// The part that record fields, header fields and notes have in common. Text and application are
// still blank and are filled in by Named.
xf_entry_item Within(const xf_group_def& reference, short kind)
{
    return {.kind = kind,
            .file = reference.file,
            .owner_kind = reference.kind,
            .number = reference.number,
            .record_id = reference.record_id};
}

// Headers have definitions of their own; any other kind of reference is looked up as a record. The
// capitals are changed in place, within the string's own buffer.
std::string OwnerName(const xf_group_def& reference)
{
    std::string name;
    if (reference.kind == GroupKind::Header) {
        xio_head_def header{};
        xio_get_head_def(reference.file, reference.number, &header, kFull);
        name = header.name;
    } else {
        name = RecordDef(reference.file, reference.number, kFull).name;
    }
    x_init_caps(name.data());
    return name;
}

// For a record named Customer in application AB this gives " (AB Customer)", with the leading
// space, so that it can be appended as it is. Unqualified names get nothing.
std::string Origin(const xf_group_def& reference, bool qualified)
{
    return qualified ? " (" + std::string(ApplicationOf(reference)) + ' ' + OwnerName(reference) + ')' : "";
}

xf_entry_item ItemOfField(const Field& field, const xf_group_def& reference, bool qualified)
{
    xf_entry_item item =
        Within(reference, field.inHeader ? EntryItemKind::HeaderField : EntryItemKind::RecordField);
    item.id = field.number;
    item.link_field = field.linkNumber;
    item.key_part = field.keyPart;
    // Without a file or a field number there is no definition to look up. The item still carries
    // the numbers set above, and only its text shows the error.
    if (reference.file <= 0 || field.number == 0)
        return Named(item, kUnknown, ApplicationOf(reference));

    xio_fld_def definition = FieldDef(reference.file, field.number, kFull);
    // When the field stands for one part of a formatted key, the description of that part takes
    // the place of the field's own.
    if (definition.uses_key_format && field.keyPart != 0)
        xk_description(definition.key_format, field.keyPart, definition.description);
    return Named(item, definition.description + Origin(reference, qualified), ApplicationOf(reference));
}

// The position in the list is the number of the system field, counted from 1: 1 is "Company Name"
// and 10 is "Operator". A number outside the list gives the error text.
std::string SystemName(short number)
{
    static constexpr const char* kNames[] = {
        "Company Name", "Company Address 1", "Company Address 2", "Company City", "Company State",
        "Company Zip",  "Company Phone",     "System date",       "System time",  "Operator"};
    return number >= 1 && number <= std::ssize(kNames) ? kNames[number - 1] : kUnknown;
}

std::string ScopeName(const FormulaName& formula)
{
    switch (formula.scope) {
    case FormulaScope::Application: return formula.application;
    case FormulaScope::Design: return "Design";
    default: return "Public";
    }
}

} // namespace

// Goes the opposite way to Compiler::PickedItem: from an emitted token back to the item that would
// be picked for it. What is stored in each item must therefore match what the compiler reads from
// an item of that kind.
xf_entry_item EntryItemOf(const Formula& formula, const Token& token, bool qualified)
{
    if (const auto* field = token.As<Field>())
        return ItemOfField(*field, formula.references[field->reference], qualified);

    if (const auto* system = token.As<SystemValue>())
        return Named({.kind = EntryItemKind::SystemField,
                      .owner_kind = OwnerKindOfItem::SystemFields,
                      .number = system->number},
                     SystemName(system->number), {});

    if (const auto* use = token.As<FormulaUse>()) {
        const FormulaName& name = use->formula;
        // The scope travels in `number`, from which EmitFormulaUse takes it back. Only the
        // unqualified text is the bare name that it expects.
        return Named(
            {.kind = EntryItemKind::Formula, .owner_kind = OwnerKindOfItem::Formulas, .number = name.scope},
            name.name + (qualified ? " (" + ScopeName(name) + " Formula)" : ""), name.application);
    }

    if (const auto* supplied = token.As<Item>()) {
        const xf_group_def& reference = formula.references[supplied->reference];
        // The compiler has no definition to consult for a supplied item and builds its shape from
        // the item alone, so type, length, decimals and sign all go along.
        return Named({.kind = EntryItemKind::ApplicationItem,
                      .owner_kind = GroupKind::Items,
                      .number = reference.number,
                      .id = supplied->number,
                      .type = supplied->type,
                      .decimals = supplied->decimals,
                      .is_signed = supplied->isSigned,
                      .length = supplied->length},
                     supplied->description, ApplicationOf(reference));
    }

    if (const auto* notes = token.As<Notes>()) {
        const xf_group_def& reference = formula.references[notes->reference];
        xf_entry_item item = Within(reference, EntryItemKind::Notes);
        // Within has set the kind of the record that the notes belong to, but notes are listed
        // among the supplied items.
        item.owner_kind = GroupKind::Items;
        return Named(item,
                     reference.file > 0 ? OwnerName(reference) + " Notes" + Origin(reference, qualified)
                                        : kUnknown,
                     ApplicationOf(reference));
    }

    // The token must be a library call if it was none of the kinds above; callers may not pass
    // operators or constants.
    const LibraryCall& call = *token.As<LibraryCall>();
    // A call whose function was not found names its library even when unqualified, so that the
    // reader of the error text can see where the function was expected.
    const std::string name = call.function ? call.function->Descriptor().Name().str() : kUnknown;
    return Named({.kind = EntryItemKind::LibraryFunction, .id = call.id},
                 name + (qualified || !call.function ? " (" + call.library + " Function)" : ""),
                 call.library);
}

} // namespace kn::formula
