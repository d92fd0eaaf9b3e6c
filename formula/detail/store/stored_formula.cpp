/*
 * Turns a formula into its directory entry and body, and back. EntryOf and BodyOf write the two
 * halves; ReadFormula needs both, because the result type, the name and the references are in the
 * entry, while the rest of the result's shape and the tokens are in the body. Writer and reader go
 * through the same two lists of pointers, so the order in those lists is the file format.
 */
#include "formula/detail/store/stored_formula.h"

#include "formula/detail/store/soundness.h"
#include "formula/functions/internal/function.h"

namespace kn::formula {
namespace {

// The count, seven numbers and the flags take 2 + 14 + 2 = 18 bytes; the tokens begin at 24 all
// the same.
constexpr size_t kBodyHeaderSize = 24;

// The pointers lead into shape, which has to outlive them. Moving one changes what existing files
// mean.
std::array<short*, 7> NumbersOf(Shape& shape)
{
    return {&shape.length, &shape.decimals, &shape.keyFormat, &shape.keyPart,
            &shape.width,  &shape.longText, &shape.noZero};
}

// From the lowest bit; the second is not used.
std::array<bool*, 12> FlagsOf(Shape& shape)
{
    // The position is the bit number: sectioned and capitals together give 1 + 8 = 9. The null
    // keeps its bit free, so the later flags do not slide down.
    return {&shape.sectioned,       nullptr,
            &shape.rightJustify,    &shape.capitals,
            &shape.nameFormat,      &shape.isSigned,
            &shape.percent,         &shape.numericFlags[0],
            &shape.numericFlags[1], &shape.numericFlags[2],
            &shape.monthYear,       &shape.elapsed};
}

} // namespace

Entry EntryOf(const Formula& formula)
{
    // Zeroed, so that unused space goes to disk as zeros and a short name is padded. The offset
    // and length of the body are left for FormulaFile::Store to fill in.
    Entry entry{};
    entry.type = formula.result.type;
    entry.levels = static_cast<int16_t>(formula.root->levels.size());
    entry.primary = formula.primary;
    entry.changeCounter = formula.changeCounter;
    formula.name.copy(entry.name, sizeof entry.name);
    // The flag is stored the other way round, so a zero byte means required. The code field serves
    // two purposes, and the kind tells which: an application for an item group, otherwise a file.
    for (GroupReference* stored = entry.references; const xf_group_def& reference : formula.References()) {
        *stored = {reference.kind,
                   reference.number,
                   static_cast<uint8_t>(reference.record_id),
                   reference.required ? uint8_t{0} : GroupReference::kNotRequired,
                   {}};
        CopyText(stored++->code,
                 TextOf(reference.kind == GroupKind::Items ? reference.application : reference.file_code));
    }
    return entry;
}

Bytes BodyOf(const Formula& formula)
{
    ByteWriter writer;
    // A copy, because NumbersOf and FlagsOf hand out pointers that can be written through.
    Shape shape = formula.result;
    writer.Write<int16_t>(static_cast<int16_t>(formula.tokens.size()));
    for (const short* number : NumbersOf(shape))
        writer.Write<int16_t>(*number);
    uint16_t flags = 0;
    // The bit number also advances past the null, as it does in ReadFormula.
    for (int bit = 0; const bool* flag : FlagsOf(shape))
        flags |= (flag && *flag) << bit++;
    writer.Write<uint16_t>(flags);
    WriteTokens(writer.Seek(kBodyHeaderSize), formula.tokens);
    return writer.Finish();
}

std::vector<xf_group_def> ReferencesOf(const Entry& entry)
{
    std::vector<xf_group_def> references;
    for (const GroupReference& stored : entry.references) {
        // The first empty slot ends the list, and slots after it are not looked at.
        if (stored.kind == GroupKind::None)
            break;
        xf_group_def reference{.kind = stored.kind,
                               .number = stored.number,
                               .record_id = stored.recordId,
                               .required = !(stored.flags & GroupReference::kNotRequired)};
        if (stored.kind != GroupKind::Items)
            CopyText(reference.file_code, TextOf(stored.code));
        // A record other than 0 also gets its application, from the first two characters of the
        // file code: "AB01" gives AB.
        if (stored.kind == GroupKind::Items || stored.recordId != 0)
            CopyText(reference.application, TextOf(stored.code).substr(0, 2));
        references.push_back(reference);
    }
    return references;
}

NewFormula ReadFormula(const Entry& entry, const ByteSource& body)
{
    NewFormula formula(new Formula);
    formula->name = entry.Name();
    formula->result.type = ValueTypeOf(entry.type);
    formula->primary = entry.primary;
    formula->changeCounter = entry.changeCounter;
    // The references have to be in place before IsSound, which checks the tokens against them.
    std::ranges::copy(ReferencesOf(entry), formula->references.begin());

    const Bytes header = body(kBodyHeaderSize);
    ByteReader reader(header);
    const int count = reader.Read<int16_t>();
    for (short* number : NumbersOf(formula->result))
        *number = reader.Read<int16_t>();
    for (int flags = reader.Read<uint16_t>(); bool* flag : FlagsOf(formula->result)) {
        if (flag)
            *flag = flags & 1;
        flags >>= 1;
    }
    // The count is checked before it controls how much is read, and soundness once the tokens are
    // there.
    if (count < 1 || count > kMaxTokens || !ReadTokens(body, count, formula->tokens) || !IsSound(*formula))
        return nullptr;

    // What follows relies on a sound formula. Field numbers and totals start out cleared, and
    // library calls get their function objects from the stored library and id.
    formula->ForEach<Field>([](Field& field) { field.number = field.linkNumber = 0; });
    formula->ForEach<Call>([](Call& call) { call.ClearTotal(); });
    formula->ForEach<LibraryCall>(
        [](LibraryCall& call) { call.function = CreateLibraryFunction(call.library, call.id); });
    return formula;
}

} // namespace kn::formula
