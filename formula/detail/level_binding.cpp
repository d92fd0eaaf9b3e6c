// A level that breaks by a field watches that field and all that come before it in the reading order.

#include "formula/detail/accumulation_levels.h"
#include "formula/detail/data_access.h"
#include "formula/sort.h"

#include <numeric>

namespace kn::formula {
namespace {

Level::Watched WatchField(short file, short field, short keyPart)
{
    const xio_fld_def definition = FieldDef(file, field);
    if (!definition.uses_key_format || keyPart == definition.key_part)
        keyPart = 0;
    return {.field = field,
            .type = definition.type,
            .keyFormat = definition.key_format,
            .heldPart = definition.key_part,
            .keyPart = keyPart};
}

// Whether the break field was among them.
bool WatchUpTo(Level& level, short breakField, std::span<const short> fields)
{
    for (const short field : fields) {
        level.watched.push_back(
            WatchField(level.file, field, field == breakField ? level.keyPart : short{0}));
        if (field == breakField)
            return true;
    }
    return false;
}

short WatchRecordOrder(Level& level, short breakField)
{
    const xio_rec_def record = RecordDef(level.file, level.record);
    std::vector<short> fields(record.field_count);
    std::iota(fields.begin(), fields.end(), record.first_field);
    return WatchUpTo(level, breakField, fields) ? FormulaStatus::Ok : FormulaStatus::InvalidAccumulation;
}

short WatchKeyOrder(Level& level, short breakField)
{
    xio_file_def file{};
    xio_get_def(level.file, &file);
    if (level.key < 1 || level.key > file.keys)
        return FormulaStatus::InvalidAccumulation;
    xio_key_def key{};
    xio_get_key_def(level.file, level.key, &key, kBrief);
    // The file's own key decides, not the company's table: that holds the keys wished for, also where an
    // update of the file's keys was stopped, and a key that the file does not keep finds no record. Nor does
    // one that the file's code leaves out.
    const bool codeKeepsIt =
        key.file_code_mask == 0 || file.file_code == 0 || (key.file_code_mask & file.file_code) != 0;
    if (key.record_type != level.record || key.inactive || !codeKeepsIt)
        return FormulaStatus::InvalidAccumulation;
    if (WatchUpTo(level, breakField, std::span(key.key_fields).first(key.key_field_count)))
        return FormulaStatus::Ok;
    return WatchRecordOrder(level, breakField);
}

// One of the break field and the break formula is given.
short WatchSortOrder(Level& level, short breakField, const Formula* breakFormula, const xs_init_def& sort)
{
    level.bySort = sort.file == level.file && sort.record_type == level.record;
    for (const xs_key_section_def& section :
         std::span(sort.sections).first(level.bySort ? sort.section_count : 0)) {
        if (section.kind == SortBy::Field) {
            if (section.file != level.file || section.record_type != level.record)
                return FormulaStatus::SortSpansRecords;
            level.watched.push_back(WatchField(level.file, section.number, section.key_part));
            if (section.number == breakField && section.key_part == level.keyPart)
                return FormulaStatus::Ok;
        } else if (const Formula& formula = FormulaOf(section.number);
                   breakFormula && formula.name == breakFormula->name &&
                   formula.design == breakFormula->design) {
            level.watched.push_back({.formula = section.number, .type = formula.result.type});
            return FormulaStatus::Ok;
        }
    }
    level.watched.clear();
    return breakFormula ? short{FormulaStatus::InvalidAccumulation} : WatchRecordOrder(level, breakField);
}

short BindLevel(Formula& root, Level& level, const xs_init_def* sort, short key)
{
    const xf_group_def& reference = root.references[level.reference];
    level.file = reference.file;
    level.record = reference.kind == GroupKind::Record ? reference.number : short{0};
    level.key = kPrimaryKey;
    level.bySort = false;
    level.watched.clear();

    if (level.kind == Level::Break::ByFormula) {
        const Formula& formula = FormulaOf(root.parts[level.partIndex].handle);
        return sort ? WatchSortOrder(level, 0, &formula, *sort) : short{FormulaStatus::Ok};
    }
    if (level.kind == Level::Break::Never) {
        level.key = key;
        return FormulaStatus::Ok;
    }
    const short field = xio_num(level.file, OwnerKind::Record, level.record, level.name.c_str());
    if (field == 0)
        return FormulaStatus::FilesNotBound;
    if (sort)
        return WatchSortOrder(level, field, nullptr, *sort);
    level.key = key;
    return key == kPrimaryKey ? WatchRecordOrder(level, field) : WatchKeyOrder(level, field);
}

} // namespace

short BindLevels(Formula& root, const xf_put_file_def& request)
{
    for (short index = 0; index < std::ssize(root.levels); ++index) {
        ClearLevel(root, index + 1);
        if (const short status = BindLevel(root, root.levels[index], request.sort,
                                           request.keys ? request.keys[index] : kPrimaryKey))
            return status;
    }
    return FormulaStatus::Ok;
}

} // namespace kn::formula
