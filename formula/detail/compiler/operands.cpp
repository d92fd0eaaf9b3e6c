// Constants, and whatever was picked from a list.

#include "formula/detail/accumulation_levels.h"
#include "formula/detail/binding.h"
#include "formula/detail/compiler/compiler.h"
#include "formula/detail/compiler/literals.h"
#include "formula/detail/data_access.h"
#include "formula/detail/references.h"
#include "formula/detail/store/linker.h"
#include "formula/functions/internal/function.h"

namespace kn::formula {
namespace {

constexpr int kFirstYear = 1900;

Shape SystemShape(short number)
{
    switch (number) {
    case SystemField::Name:
    case SystemField::Address1:
    case SystemField::Address2: return ShapeOf(FieldType::Alpha, 33);
    case SystemField::City: return ShapeOf(FieldType::Alpha, 15);
    case SystemField::State: return ShapeOf(FieldType::Alpha, 4);
    case SystemField::Zip: return ShapeOf(FieldType::Alpha, 10);
    case SystemField::Phone: return ShapeOf(FieldType::Alpha, 13);
    case SystemField::Date: return {.type = FieldType::Date, .width = kDateOrTimeWidth};
    case SystemField::Time: return {.type = FieldType::Time, .width = kDateOrTimeWidth};
    default: return ShapeOf(FieldType::Alpha, 8);
    }
}

// Items supplied by the application are known by a fixed file number and carry no record id; every
// other kind of reference takes both from the picked item.
xf_group_def ReferenceOf(const xf_entry_item& item, short kind, bool required)
{
    xf_group_def reference{.file = item.file, .kind = kind, .number = item.number, .required = required};
    if (kind == GroupKind::Items)
        reference.file = kItemsSupplied;
    else
        reference.record_id = item.record_id;
    CopyText(reference.application, TextOf(item.application));
    return reference;
}

} // namespace

// A header field counts as none here, so Range refuses one as its first bound.
const Field* Compiler::SingleRecordField(const Expression& expression)
{
    const Field* field = Single<Field>(expression);
    return field && !field->inHeader ? field : nullptr;
}

Constant* Compiler::SingleText(const Expression& expression)
{
    return expression.shape.type == FieldType::Alpha ? Single<Constant>(expression) : nullptr;
}

// The constant holds the number without its sign, which stays in the expression, so whoever needs
// the value must ask here and not read the token.
std::optional<double> Compiler::SingleNumber(const Expression& expression)
{
    const Constant* constant = expression.token == kNone ? nullptr : tokens_[expression.token].As<Constant>();
    if (!constant || constant->type != FieldType::Numeric)
        return std::nullopt;
    return expression.negated ? -constant->number : constant->number;
}

// Replaces the constant in its token, so nothing is emitted and token indexes stay valid. An
// expression that is not a single number, or a type other than date and time, is left alone.
void Compiler::ReadAs(short type, Expression& expression)
{
    const auto number = SingleNumber(expression);
    if (!number || (type != FieldType::Date && type != FieldType::Time))
        return;
    // The shape remembers how many digits stood before the point, which the number itself has
    // lost: 050101 is held as 50101 but counts as six digits. The kind that is not wanted gets an
    // empty value, so the test below fails only for the wanted one.
    const auto date =
        type == FieldType::Date
            ? DateOfDigits(*number, kFirstYear, expression.shape.length - expression.shape.decimals)
            : x_date_type{};
    const auto time = type == FieldType::Time ? TimeOfDigits(*number) : x_time_type{};
    if (!date || !time || expression.negated)
        throw Refusal{type == FieldType::Date ? Mistake::BadDate : Mistake::BadTime, expression.position};
    tokens_[expression.token].content = Constant{.type = type, .date = *date, .time = *time};
    expression.shape = {.type = type, .width = kDateOrTimeWidth};
}

Expression Compiler::Operand()
{
    EmitLineBreak();
    const Lexeme lexeme = lexer_.Peek();
    // An opening parenthesis is left in the lexer for Parenthesised; the other operands work from
    // the lexeme taken here.
    if (lexeme.kind != Lexeme::Open)
        lexer_.Take();

    Expression operand;
    switch (lexeme.kind) {
    case Lexeme::Open: operand = Parenthesised(); break;
    case Lexeme::Number: operand = NumberConstant(lexeme); break;
    case Lexeme::Text: operand = EmitText(lexeme.text); break;
    case Lexeme::Item: operand = PickedItem(lexeme); break;
    case Lexeme::BuiltIn: operand = BuiltInCall(lexeme); break;
    case Lexeme::LibraryName:
        operand = CallIntoLibrary(std::string(kStandardLibrary), lexeme.id, lexeme.position);
        break;
    case Lexeme::Truth:
        operand = {.shape = ShapeOf(FieldType::YesNo, 1),
                   .token = Emit({Truth{static_cast<TruthWord>(lexeme.id)}})};
        break;
    default: throw Unfinished(lexeme);
    }
    // Set after the switch, so that a later refusal points at the start of the operand whichever
    // branch built it.
    operand.position = lexeme.position;
    return operand;
}

Expression Compiler::NumberConstant(const Lexeme& lexeme)
{
    const std::string& text = lexeme.text;
    // The point is not a digit: 12.50 has four digits, and with the point at index 2 that leaves
    // two decimals. A lone point has no digits and is refused, while "12." passes with no
    // decimals.
    const auto points = std::ranges::count(text, '.');
    const auto digits = static_cast<int>(std::ssize(text) - points);
    if (points > 1 || digits == 0 || digits > kMaxDigits)
        throw Refusal{Mistake::BadNumber, lexeme.position};
    const int decimals = points == 0 ? 0 : digits - static_cast<int>(text.find('.'));

    Expression number = EmitNumber(ParseDouble(text), digits, decimals);
    if (decimals > 0)
        number.fractionPosition = lexeme.position;
    return number;
}

// Type and decimals of the constant are taken from the finished shape and not from the parameters,
// so that the token and the expression agree.
Expression Compiler::EmitNumber(double number, int digits, int decimals)
{
    const Shape shape = ShapeOf(FieldType::Numeric, digits, decimals);
    return {.shape = shape,
            .token = Emit({Constant{.type = shape.type, .number = number, .decimals = shape.decimals}})};
}

Expression Compiler::EmitText(const std::string& text)
{
    Shape shape = ShapeOf(FieldType::Alpha, static_cast<int>(text.size()));
    // Kept whole, as a joined text of that length is.
    shape.longText = shape.length > kAlphaLength;
    return {.shape = shape, .token = Emit({Constant{.type = FieldType::Alpha, .text = text}})};
}

// A marker's id is an index into the items of the entry. It is checked here, for single operands
// and for the upper end of a field range alike, before anything is read through it.
const xf_entry_item& Compiler::ItemOf(const Lexeme& marker) const
{
    if (marker.id < 0 || marker.id >= std::ssize(entry_.items))
        throw Refusal{Mistake::BadCharacter, marker.position};
    return entry_.items[marker.id];
}

// Leaving the switch means refusal: that is where notes without a file and kinds of item not
// listed here end up.
Expression Compiler::PickedItem(const Lexeme& marker)
{
    const xf_entry_item& item = ItemOf(marker);
    switch (item.kind) {
    case EntryItemKind::RecordField:
    case EntryItemKind::HeaderField: return EmitField(item, marker.position);
    case EntryItemKind::SystemField:
        return {.shape = SystemShape(item.number), .token = Emit({SystemValue{item.number}})};
    case EntryItemKind::Formula: return EmitFormulaUse(item, marker.position);
    case EntryItemKind::ApplicationItem: return EmitApplicationItem(item, marker.position);
    case EntryItemKind::LibraryFunction:
        return CallIntoLibrary(std::string(TextOf(item.application)), item.id, marker.position);
    case EntryItemKind::Notes:
        if (item.file <= 0)
            break;
        return {
            .shape = {.type = FieldType::Alpha, .length = kLongestNotes, .width = kTextWidth, .longText = 1},
            .token = Emit({Notes{Refer(ReferenceOf(item, GroupKind::Record, true), marker.position)}})};
    }
    throw Unexpected(marker);
}

Expression Compiler::EmitField(const xf_entry_item& item, size_t position)
{
    const xf_group_def* primary = formula_.Primary();
    // A linked field is reached through a field of the primary record, so without a primary there
    // is nothing to link from.
    if (item.file <= 0 || item.id <= 0 || (item.link_field != 0 && !primary))
        throw Unexpected({.kind = Lexeme::Item, .position = position});

    const xio_fld_def definition = FieldDef(item.file, item.id, kFull);
    Shape shape = ShapeOf(definition);
    if (shape.sectioned)
        shape.keyPart = item.key_part;

    const bool inHeader = item.kind == EntryItemKind::HeaderField;
    const short kind = inHeader ? GroupKind::Header : GroupKind::Record;
    // The record is required only when its field is read for its value; within a lookup, or when
    // passed by reference, the formula can do without it. Refer may still find it required by
    // another use.
    Field field{
        .inHeader = inHeader,
        .type = shape.type,
        .reference = Refer(ReferenceOf(item, kind, !inLookup_ && !byReference_), position),
        .keyPart = item.key_part,
        .byReference = byReference_,
        .name = std::string(TextOf(definition.name)),
        .number = item.id,
        .linkNumber = item.link_field,
        .layout = LayoutOf(definition),
    };
    // The link field is numbered within the primary's file, not within the file of the item.
    if (item.link_field != 0)
        field.linkName = TextOf(FieldDef(primary->file, item.link_field).name);
    // The reference may be another file's record of the same kind, which numbers its fields differently.
    if (formula_.references[field.reference].file != item.file && !ResolveField(formula_, field))
        throw Unexpected({.kind = Lexeme::Item, .position = position});
    return {.shape = shape, .token = Emit({std::move(field)})};
}

Expression Compiler::EmitApplicationItem(const xf_entry_item& item, size_t position)
{
    Shape shape = ShapeOf(ValueTypeOf(item.type), item.length);
    if (shape.type == FieldType::Numeric) {
        shape.isSigned = item.is_signed != 0;
        shape.decimals = item.decimals;
        // The width grows by one place for a sign and one for a decimal point, so a signed item
        // with decimals gets two more.
        shape.width += shape.isSigned + (shape.decimals > 0);
    }
    const short reference = Refer(ReferenceOf(item, GroupKind::Items, true), position);
    return {.shape = shape,
            .token = Emit({Item{shape.type, shape.length, shape.decimals, shape.isSigned, item.id, reference,
                                std::string(TextOf(item.text))}})};
}

Expression Compiler::EmitFormulaUse(const xf_entry_item& item, size_t position)
{
    // The item's texts are cut to what a formula's name holds: two characters of application code,
    // and a name one short of kFormulaNameSize.
    FormulaUse use{.formula = {item.number, std::string(TextOf(item.application).substr(0, 2)),
                               std::string(TextOf(item.text).substr(0, kFormulaNameSize - 1))}};
    // Only the caller of the entry can find a design formula. Without its callback the answer is
    // 0, the handle that stands for no formula.
    Linker(formula_, [&](const std::string& name) {
        return entry_.find_design_formula ? entry_.find_design_formula(name.c_str(), &entry_) : short{0};
    }).Link(use);

    // A formula that names itself has the shape that it had so far.
    const FormulaPart part = formula_.parts[use.index];
    // Part 0 is the formula being compiled. Its handle comes from the entry, that of any other
    // from the part that was just linked.
    const short handle = use.index == 0 ? entry_.formula : part.handle;
    // A load that failed with a status of its own reports that status; otherwise the formula
    // counts as not found.
    if (handle == 0)
        throw Refusal{Mistake::FormulaUnavailable, position, use.formula.name,
                      part.loadStatus ? part.loadStatus : short{FormulaStatus::NotFound}};
    Formula& used = FormulaOf(handle);
    // The type can be filled in only now, since it belongs to the result of the formula that the
    // link found.
    use.type = used.result.type;

    // A formula that uses itself skips these steps: its references are already in the list, and
    // its parts are checked when another formula is used.
    if (use.index != 0) {
        if (LacksPart(formula_))
            throw Refusal{Mistake::FormulaUnavailable, position, use.formula.name, FormulaStatus::PartMissing,
                          FirstMissingPart(formula_)};
        if (inAccumulation_ && HasAccumulation(used))
            throw Refusal{Mistake::AccumulatesAccumulation, position, use.formula.name};
        // The records that the used formula reads become references of this one too. If they no
        // longer fit, the refusal points at the place where the formula is used.
        for (const xf_group_def& reference : used.References())
            Refer(reference, position);
    }
    return {.shape = used.result, .token = Emit({std::move(use)})};
}

// Returns the index under which tokens name the reference. AddReference may answer with an entry
// that is already there, so what this use adds has to be merged into it.
short Compiler::Refer(xf_group_def reference, size_t position)
{
    if (reference.file > 0 && reference.file_code[0] == '\0')
        CopyText(reference.file_code, FileCode(reference.file));
    const short index = AddReference(formula_, reference);
    if (index == kNone)
        throw Refusal{Mistake::TooManyReferences, position};
    xf_group_def& held = formula_.references[index];
    // Once any use requires the record it stays required, whatever later uses say.
    held.required |= reference.required;
    // An entry without a file gives way to the first reference that has one. The merged flag is
    // copied over first, because the assignment replaces the whole entry.
    if (held.file == 0 && reference.file != 0) {
        // It may have named the same kind of record in another file, under another number.
        reference.required = held.required;
        held = reference;
    }
    return index;
}

} // namespace kn::formula
