/*
 * Adds, changes, hides and adopts the custom fields of a record type in two files: a write goes to
 * the dictionary first and then to the data file, if target.dataFile is not 0. A field can have
 * different numbers in the two files, so its counterpart is looked up by name. Target carries the
 * shared state: the running record lengths, and awaitsUpgrade, set when the data file could not
 * follow the dictionary. UpgradeReminder later turns that state into advice for the user. Adoption
 * runs the other way, from the data file into the dictionary.
 */
#include "recmaint/detail/custom_definitions.h"

#include "base/text_utilities.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

namespace kn::recmaint::custom {

namespace {

// The position of a letter is the type value, so the order must not change. MakeFieldName clamps
// its index to 0 through 9, the ten letters here, and so stays short of the terminating zero.
constexpr char kTypeLetters[] = "ANCDTPSRLO"; // by field type

// The definition is a copy: edits to it reach the file when it is handed to xio_chg_field_def or
// xio_add_field.
xio_fld_def FieldDef(short file, short field)
{
    xio_fld_def definition{};
    xio_get_fld_def(file, field, &definition, kFull);
    return definition;
}

// The name has to be unused in both files, under whatever owner, because AddDefinition gives both
// the same name and later changes find the data file's copy by it.
bool NameFree(const Target& target, const std::string& name)
{
    return xio_num(target.dictionary, OwnerKind::Any, 0, name.c_str()) == 0 &&
           (target.dataFile == 0 || xio_num(target.dataFile, OwnerKind::Any, 0, name.c_str()) == 0);
}

// Keys made of the same sectioned formats, field for field.
bool SameKeyLayout(short file, const xio_rec_def& a, const xio_rec_def& b)
{
    // Two types without key fields do not match: the loop below would not run for them and would
    // call them equal.
    if (a.key_field_count != b.key_field_count || a.key_field_count == 0)
        return false;
    for (short k = 0; k < a.key_field_count; ++k) {
        xio_fld_def x{}, y{};
        xio_get_fld_def(file, static_cast<short>(a.first_field + k), &x, kBrief);
        xio_get_fld_def(file, static_cast<short>(b.first_field + k), &y, kBrief);
        // A 0 in the format or part rejects the pair even when both sides hold 0, so keys without
        // a format do not count as alike. Testing x for 0 is enough, as y must equal it.
        if (x.key_format == 0 || x.key_part == 0 || x.key_format != y.key_format || x.key_part != y.key_part)
            return false;
    }
    return true;
}

// A description changed by the user is no longer the expanded form of the stored one.
void TakeDescription(xio_fld_def& definition, std::string_view description, std::string_view stored)
{
    // The comparison has to come before the copy, since callers also take stored from
    // definition.description, which the copy overwrites.
    if (description != stored)
        definition.expanded = 0;
    CopyText(definition.description, description);
}

// Appends the items from index from onward and stops at the first failure, leaving those before it
// in the file. With five items and from 3, the fourth and fifth are added; a from past the end
// adds nothing and gives Ok.
short AddItems(short file, short field, const std::vector<std::string>& items, size_t from)
{
    for (size_t i = from; i < items.size(); ++i)
        if (const short status =
                xio_add_item_alpha(file, field, ItemCode(items[i]).c_str(), items[i].c_str()))
            return status;
    return Status::Ok;
}

bool HoldsRecords(short file, short recordType)
{
    // Any status but AtStart counts as holding records, errors included, so that in doubt
    // ChangeDefinition keeps the stored number format.
    return xio_rd_first(file, recordType, kPrimaryKey, kNoLock) != Status::AtStart;
}

} // namespace

xio_rec_def RecordDef(short file, short recordType)
{
    xio_rec_def type{};
    xio_get_rec_def(file, recordType, &type, kFull);
    return type;
}

// The key fields come first in a type, and field numbers run through the whole file: with
// first_field 12 and 3 key fields the result is 15.
short FirstCustomField(const xio_rec_def& type)
{
    return static_cast<short>(type.first_field + type.key_field_count);
}

short CustomFieldCount(const xio_rec_def& type)
{
    return mark::DataFieldCount(type);
}

short RecordLength(short file, short recordType)
{
    const xio_rec_def type = RecordDef(file, recordType);
    // Key fields and hidden fields count too, because a deleted field is only hidden and its
    // definition keeps its storage.
    int length = 0;
    for (short field = type.first_field; field < type.first_field + type.field_count; ++field)
        length += FieldDef(file, field).storage;
    return static_cast<short>(length);
}

bool AtLengthLimit(const Target& target)
{
    // Room is asked for the largest field, whatever type comes next, and one full file is enough
    // to refuse. A length of exactly kMaxRecordLength - kLargestField still passes.
    return target.dictionaryLength > kMaxRecordLength - kLargestField ||
           target.dataFileLength > kMaxRecordLength - kLargestField;
}

// The digits include the decimals. Nine digits with two decimals, commas and a sign take 9 + 2 + 1
// + 1 = 13 places, as in -1,234,567.89.
short NumericWidth(short digits, short decimals, bool commas, bool isSigned)
{
    // For a number of decimals only, (digits - decimals - 1) / 3 is 0: the division truncates toward zero.
    return static_cast<short>(digits + (commas ? (digits - decimals - 1) / 3 : 0) + (decimals > 0) +
                              isSigned);
}

// The code is derived from the text, so an item whose text changes needs its code written again
// with it. Adopt, by contrast, copies the stored code.
std::string ItemCode(std::string_view text)
{
    return Abbreviated(std::string(text), 4, kFixedPitchFont);
}

// Builds a name of at most seven capitals and digits, led by the letter of the type: type 1 and
// "Age" start as NAGE. If the name is taken in either file, its end gives way to a counter.
std::string MakeFieldName(const Target& target, std::string_view description, short type)
{
    std::string name =
        ToUpper(std::string(1, kTypeLetters[std::clamp<int>(type, 0, 9)]) + std::string(description));
    // Spaces and signs are removed after the shortening, so the limit grows by their number, or
    // they would use up places of the seven. "NPAY RATE" has one, which makes the limit 8.
    int others = 0;
    for (const char c : name)
        others += !IsAlnum(c);
    name = Abbreviated(name, 7 + others, kFixedPitchFont);
    std::erase_if(name, [](char c) { return !IsAlnum(c); });
    // The shortening may itself drop some of the signs counted above, so more than seven
    // characters can be left. The min keeps resize from padding a shorter name with zero
    // characters.
    name.resize(std::min<size_t>(name.size(), 7));
    if (NameFree(target, name))
        return name;
    // The padding gives the counter a fixed place at the end: NAGE becomes NAGE000, and the names
    // tried are NAGE001, NAGE002 and, at ten, NAGE010. Longer counters eat into the letters from
    // the right.
    name.resize(7, '0');
    for (long counter = 1;; ++counter) {
        const std::string digits = std::to_string(counter);
        const std::string numbered = name.substr(0, 7 - digits.size()) + digits;
        if (NameFree(target, numbered))
            return numbered;
    }
}

// The field numbered self is passed over, so that an edited field does not clash with itself; the
// editor gives 0 for a new one. Key fields of the types compared count as well.
bool DuplicateDescription(short file, short recordType, std::string_view description, short self)
{
    xio_file_def fileDef{};
    xio_get_def(file, &fileDef);
    const xio_rec_def own = RecordDef(file, recordType);
    for (short type = 1; type <= fileDef.record_types; ++type) {
        const xio_rec_def other = RecordDef(file, type);
        // Another type takes part when its CustomFields mark differs from this type's and both
        // have the same key layout.
        if (type != recordType &&
            (mark::CustomFields(other) == mark::CustomFields(own) || !SameKeyLayout(file, own, other)))
            continue;
        for (short field = other.first_field; field < other.first_field + other.field_count; ++field) {
            if (field == self)
                continue;
            const xio_fld_def definition = FieldDef(file, field);
            // A deleted custom field is still in the file but hidden, and its description may be
            // used again. In a type without the mark, hidden fields still count.
            if (mark::CustomFields(other) && definition.hidden)
                continue;
            if (EqualNoCase(TextOf(definition.description), description))
                return true;
        }
    }
    return false;
}

// Ok produces no message, so callers may pass a status untested. The verb completes the sentence
// for a file in use.
void ReportWrite(short file, short status, const char* verb)
{
    if (status == Status::InUse)
        xw_wr_message(
            0, MessageKind::Warning,
            Format("File is being used by another task or workstation.\rField cannot be %s.", verb).c_str());
    else if (status != Status::Ok)
        xio_io_error(file, status);
}

// Returns the dictionary's field number, 0 when nothing was added, or the negative number when the
// field is in the dictionary but its items or the data file failed. A caller must treat a negative
// result as an existing field.
short AddDefinition(Target& target, xio_fld_def definition, const std::vector<std::string>& items)
{
    CopyText(definition.name, MakeFieldName(target, TextOf(definition.description), definition.type));
    definition.owner_kind = OwnerKind::Record;
    definition.owner = target.recordType;
    definition.items = 0; // the items follow one by one
    short status = xio_add_field(target.dictionary, &definition);
    if (status != Status::Ok) {
        ReportWrite(target.dictionary, status, "added");
        return 0;
    }
    // The add gives back just a status, so the number is found by the name, which MakeFieldName
    // made sure was free.
    const short field = xio_num(target.dictionary, OwnerKind::Record, target.recordType, definition.name);
    status = AddItems(target.dictionary, field, items, 0);
    // The length grows even when an item failed, because the field itself is already in the file.
    target.dictionaryLength =
        static_cast<short>(target.dictionaryLength + FieldDef(target.dictionary, field).storage);
    if (status != Status::Ok) {
        ReportWrite(target.dictionary, status, "added");
        return static_cast<short>(-field);
    }
    if (target.dataFile != 0 &&
        xio_num(target.dataFile, OwnerKind::Record, target.recordType, definition.name) == 0) {
        status = xio_add_field(target.dataFile, &definition);
        if (status == Status::Ok) {
            const short copy =
                xio_num(target.dataFile, OwnerKind::Record, target.recordType, definition.name);
            status = AddItems(target.dataFile, copy, items, 0);
            target.dataFileLength =
                static_cast<short>(target.dataFileLength + FieldDef(target.dataFile, copy).storage);
        }
        if (status != Status::Ok) {
            ReportWrite(target.dataFile, status, "added");
            // The dictionary keeps the field although the data file refused it; the flag makes
            // UpgradeReminder point to Upgrade Files.
            target.awaitsUpgrade = true;
            return static_cast<short>(-field);
        }
    }
    return field;
}

// The list before holds the items as the dictionary has them and is compared with items by
// position; the editor refuses a shorter list. A false result with awaitsUpgrade set can mean that
// the dictionary already has the change.
bool ChangeDefinition(Target& target, short field, xio_fld_def definition,
                      const std::vector<std::string>& items, const std::vector<std::string>& before)
{
    const xio_fld_def current = FieldDef(target.dictionary, field);
    const bool choice = definition.type == FieldType::Combo;
    const bool sameHead = mark::OptionFlags(definition) == mark::OptionFlags(current) &&
                          TextOf(definition.description) == TextOf(current.description);
    // This needs its own storage: TakeDescription writes into definition.description, and the text
    // is used again for the data file.
    const std::string description(TextOf(definition.description));
    // What fixes the storage stays as it is stored; the items follow one by one.
    definition.items = current.items;
    mark::UserDefined(definition) = mark::UserDefined(current);
    TakeDescription(definition, description, TextOf(current.description));
    short status = Status::Ok;
    // A choice whose flags, description and width are unchanged skips this write, as its items
    // have calls of their own. Other types are written whatever changed.
    if (!choice || !sameHead || definition.display_length != current.display_length)
        status = xio_chg_field_def(target.dictionary, field, &definition);
    for (size_t i = 0; status == Status::Ok && choice && i < items.size(); ++i) {
        // AddItems appends all the rest at once, so i is moved to the end to stop the loop. With
        // three earlier items and five now, this happens at i = 3.
        if (i >= before.size())
            status = AddItems(target.dictionary, field, items, i), i = items.size();
        else if (items[i] != before[i])
            status = xio_chg_item_alpha(target.dictionary, field, static_cast<short>(i + 1),
                                        ItemCode(items[i]).c_str(), items[i].c_str());
    }
    if (status != Status::Ok) {
        ReportWrite(target.dictionary, status, "changed");
        return false;
    }

    const short copy = target.dataFile == 0
                           ? short{0}
                           : xio_num(target.dataFile, OwnerKind::Record, target.recordType, current.name);
    // A field known to the dictionary alone has nothing to follow it, and the change counts as
    // done.
    if (copy == 0)
        return true;
    xio_fld_def there = FieldDef(target.dataFile, copy);
    if (there.type != definition.type || there.hidden)
        return true;
    // A choice widened to a longer item is widened here too: formulas and sorts over the file take its width.
    if (!choice || !sameHead || there.display_length < definition.display_length) {
        TakeDescription(there, description, TextOf(there.description));
        there.display_length = definition.display_length;
        mark::OptionFlags(there) = mark::OptionFlags(definition);
        mark::Required(there) = mark::Required(definition);
        switch (definition.type) {
        case FieldType::Alpha:
            there.right_justify = definition.right_justify;
            there.capitals = definition.capitals;
            mark::NameFormat(there) = mark::NameFormat(definition);
            break;
        case FieldType::Numeric: {
            // Numbers are stored in units of their last decimal: a file that holds records keeps its
            // decimals and its sign, and the width they need, until Upgrade Files carries the values over.
            // The sign fixes the storage of one or two digits, which the editor leaves unsigned.
            const bool signChanged = there.length > 2 && there.is_signed != definition.is_signed;
            // With two decimals 12.34 is stored as 1234; read with three decimals, the same record
            // would show 1.234.
            if ((there.decimals != definition.decimals || signChanged) &&
                HoldsRecords(target.dataFile, target.recordType)) {
                // The width follows the digits, decimals and sign that are kept, but the new
                // choice of commas: eight digits, two decimals and commas, unsigned, give 8 + 1 +
                // 1 = 10.
                there.display_length =
                    NumericWidth(there.length, there.decimals, mark::Commas(definition), there.is_signed);
                target.awaitsUpgrade = true;
            } else {
                there.decimals = definition.decimals;
                there.is_signed = signChanged ? definition.is_signed : there.is_signed;
            }
            there.numeric_flags[0] = definition.numeric_flags[0];
            there.numeric_flags[3] = definition.numeric_flags[3];
            mark::Commas(there) = mark::Commas(definition);
            mark::NoZero(there) = mark::NoZero(definition);
            mark::ShowZero(there) = mark::ShowZero(definition);
            break;
        }
        case FieldType::Date: there.month_year = definition.month_year; break;
        case FieldType::Time: there.elapsed = definition.elapsed; break;
        default: break;
        }
        status = xio_chg_field_def(target.dataFile, copy, &there);
    }
    // The data file may hold fewer items than the dictionary, so there.items decides here, not
    // before. The items it has are written again without comparing; the rest are appended.
    for (size_t i = 0; status == Status::Ok && choice && i < items.size(); ++i) {
        if (static_cast<short>(i) >= there.items)
            status = AddItems(target.dataFile, copy, items, i), i = items.size();
        else
            status = xio_chg_item_alpha(target.dataFile, copy, static_cast<short>(i + 1),
                                        ItemCode(items[i]).c_str(), items[i].c_str());
    }
    if (status != Status::Ok) {
        ReportWrite(target.dataFile, status, "changed");
        target.awaitsUpgrade = true;
        return false;
    }
    return true;
}

// An empty text means there is nothing to upgrade, as with one folder and no change waiting. The
// word "other" gives way to "all" once awaitsUpgrade is set, because the current folder then needs
// the upgrade too.
std::string UpgradeReminder(const Target& target, std::string_view of, bool prenamed, short folders)
{
    const std::string type(of);
    if (target.dataFile != 0 && !target.awaitsUpgrade)
        return folders > 1 ? "Custom Fields have been updated for the\r" + type +
                                 " file in the current data folder.\r\rTo update " + type +
                                 " files in other data\rfolders, use Upgrade Files in KN-Main."
                           : "";
    // The current folder's file still holds its records as they were.
    if (target.awaitsUpgrade || folders > 1)
        return "To update Custom Fields for\r" + type + " files in " +
               (prenamed && !target.awaitsUpgrade ? "other " : "all ") +
               "data folders,\ruse Upgrade Files in KN-Main.";
    return "";
}

// Deleting hides the field and clears its option flags. The definition stays in place, so the
// numbers of later fields and the record length do not shift.
bool DeleteDefinition(Target& target, short field)
{
    xio_fld_def definition = FieldDef(target.dictionary, field);
    definition.hidden = 1;
    mark::OptionFlags(definition) = 0;
    if (const short status = xio_chg_field_def(target.dictionary, field, &definition)) {
        ReportWrite(target.dictionary, status, "deleted");
        return false;
    }
    const short copy = target.dataFile == 0
                           ? short{0}
                           : xio_num(target.dataFile, OwnerKind::Record, target.recordType, definition.name);
    if (copy != 0) {
        xio_fld_def there = FieldDef(target.dataFile, copy);
        there.hidden = 1;
        mark::OptionFlags(there) = 0;
        const short status = xio_chg_field_def(target.dataFile, copy, &there);
        ReportWrite(target.dataFile, status, "changed");
        // A refusal by the data file does not undo the deletion in the dictionary: the result is
        // still true and the upgrade is left waiting.
        target.awaitsUpgrade |= status != Status::Ok;
    }
    return true;
}

// Changes one file, the one passed in. The status returned has already been shown by ReportWrite.
short ChangeDescription(short file, short field, std::string_view description, const char* verb)
{
    xio_fld_def definition = FieldDef(file, field);
    TakeDescription(definition, description, TextOf(definition.description));
    const short status = xio_chg_field_def(file, field, &definition);
    ReportWrite(file, status, verb);
    return status;
}

// Collects the visible fields whose names the dictionary's record type lacks. The numbers are
// those of the data file, as Adopt expects.
std::vector<short> FieldsToAdopt(const Target& target)
{
    std::vector<short> fields;
    if (target.dataFile == 0)
        return fields;
    const xio_rec_def type = RecordDef(target.dataFile, target.recordType);
    for (short field = type.first_field; field < type.first_field + type.field_count; ++field) {
        xio_fld_def definition{};
        xio_get_fld_def(target.dataFile, field, &definition, kBrief);
        if (!definition.hidden &&
            xio_num(target.dictionary, OwnerKind::Record, target.recordType, definition.name) == 0)
            fields.push_back(field);
    }
    return fields;
}

bool Adopt(Target& target, const std::vector<short>& fields)
{
    for (const short field : fields) {
        xio_fld_def definition = FieldDef(target.dataFile, field);
        // The sum is an int, so it cannot wrap before the comparison. Fields copied so far stay,
        // and running out of room still returns true; false is kept for write errors.
        if (target.dictionaryLength + definition.storage > kMaxRecordLength) {
            xw_wr_message(0, MessageKind::Error, "Cannot add all custom fields.");
            return true;
        }
        // The count is saved before it is cleared, because the items are added one by one below.
        const short items = definition.items;
        definition.items = 0;
        if (const short status = xio_add_field(target.dictionary, &definition)) {
            xio_io_error(target.dictionary, status);
            return false;
        }
        target.dictionaryLength = static_cast<short>(target.dictionaryLength + definition.storage);
        if (definition.type != FieldType::Combo)
            continue;
        // The new field has its own number in the dictionary: the loop reads items by field and
        // writes them by added.
        const short added = xio_num(target.dictionary, OwnerKind::Record, target.recordType, definition.name);
        for (short item = 1; item <= items; ++item) {
            char code[kItemCodeSize]{}, text[kItemTextSize]{};
            xio_get_item_alpha(target.dataFile, field, item, code, text);
            if (const short status = xio_add_item_alpha(target.dictionary, added, code, text)) {
                xio_io_error(target.dictionary, status);
                return false;
            }
        }
    }
    return true;
}

} // namespace kn::recmaint::custom
