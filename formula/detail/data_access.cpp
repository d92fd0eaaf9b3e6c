/*
 * Wraps the data-file calls that fill a caller's structure into functions that return one, and
 * builds on these to walk the fields of a record and to search the items of a choice field.
 * Definitions are asked for anew at each call, so nothing here can go stale. The only state is in
 * KeptRecord, whose snapshot is used up either by its destructor or by Forget.
 */
#include "formula/detail/data_access.h"

#include "datafile/marks.h"
#include "formula/detail/value.h"
#include "platform/sys/text.h"

namespace kn::formula {

xio_fld_def FieldDef(short file, short field, short full)
{
    xio_fld_def definition{};
    xio_get_fld_def(file, field, &definition, full);
    return definition;
}

xio_rec_def RecordDef(short file, short record, short full)
{
    xio_rec_def definition{};
    xio_get_rec_def(file, record, &definition, full);
    return definition;
}

FieldLayout LayoutOf(const xio_fld_def& field)
{
    return {field.type,       field.decimals, mark::Percent(field) != 0, field.uses_key_format != 0,
            field.key_format, field.key_part};
}

std::string FileCode(short file)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    return std::string(TextOf(definition.application).substr(0, 2)) + definition.file_type;
}

bool OrderedByALanguage(short file)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    return definition.locale != 0;
}

void PutSmallestNumbers(short file, short record)
{
    const xio_rec_def definition = RecordDef(file, record);
    for (short field = definition.first_field; field < definition.first_field + definition.field_count;
         ++field) {
        const xio_fld_def number = FieldDef(file, field);
        if (number.type != FieldType::Numeric || !number.is_signed)
            continue;
        // A length of 3 gives 1 - 1000 = -999. Unsigned fields were passed over above, since a
        // cleared buffer already holds their smallest value.
        const x_value_def smallest{.num = 1 - PowerOfTen(number.length)};
        xio_put_field(file, record, field, &smallest);
    }
}

std::vector<short> LookupFields(short file, short record)
{
    const xio_rec_def definition = RecordDef(file, record);
    std::vector<short> fields;
    for (short field = definition.first_field; field < definition.first_field + definition.field_count;
         ++field)
        if (!FieldDef(file, field).hidden)
            fields.push_back(field);
    return fields;
}

// Items are numbered from 1. The number 0 in the result means that there is none, and FindItem
// relies on it to know where the items end.
ChoiceItem ItemOf(short file, short field, int number)
{
    ChoiceItem item;
    if (number >= 1 && number <= FieldDef(file, field).items) {
        item.number = static_cast<short>(number);
        xio_get_item_alpha(file, field, item.number, item.code, item.description);
    }
    return item;
}

ChoiceItem FindItem(short file, short field, std::string_view text)
{
    // Items may differ only in capitals: the one spelt as the text comes before one that reads alike.
    ChoiceItem alike;
    for (int number = 1;; ++number) {
        const ChoiceItem item = ItemOf(file, field, number);
        if (item.number == 0)
            return alike;
        if (std::string_view(item.code) == text || std::string_view(item.description) == text)
            return item;
        // Only the first item that reads alike is remembered, and the search goes on, as an exact
        // match may still follow.
        if (alike.number == 0 && (EqualNoCase(item.code, text) || EqualNoCase(item.description, text)))
            alike = item;
    }
}

KeptRecord::~KeptRecord()
{
    if (!held_)
        return;
    // Both ways bring the record back; only the first also restores its places in the keys.
    if (reposition_)
        datafile::GiveBackPlace(file_, snapshot_);
    else
        xio_restore_record(file_, snapshot_, 0, 0);
}

// For a caller that wants to stay on the record it has moved to. Clearing `held_` keeps the
// destructor from using a snapshot that has been released.
void KeptRecord::Forget()
{
    xio_unsave_record(file_, snapshot_);
    held_ = false;
}

} // namespace kn::formula
