// Writing the definitions of custom fields: each add, change and delete goes at once to the dictionary of the
// data-file type and to the dictionary copy in the current folder's data file of that type, when one is open.
// Storage is never taken back: a deleted field is only hidden.
#pragma once

#include "datafile/definitions.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn::recmaint::custom {

inline constexpr short kMaxRecordLength = 16000;
inline constexpr short kLargestField = 80;
inline constexpr short kMaxVisibleFields = 250;
inline constexpr short kMaxDigits = 15;
inline constexpr short kMaxAlphaLength = 80;
inline constexpr short kMaxShownAlpha = 31;
inline constexpr short kMaxItems = 200;
inline constexpr short kItemLength = 20;

// The two files that one custom-fields record type is changed in.
struct Target {
    short dictionary = 0;
    short dataFile = 0; // 0 when the folder has none open
    short recordType = 0;
    short dictionaryLength = 0; // bytes of the record type's fields
    short dataFileLength = 0;
    // The data file did not take every change, as one that refused a write or whose stored records keep their
    // decimals: Upgrade Files brings it up to date.
    bool awaitsUpgrade = false;
};

// The record type's definition, read in full, and its first custom field.
xio_rec_def RecordDef(short file, short recordType);
short FirstCustomField(const xio_rec_def& type);
short CustomFieldCount(const xio_rec_def& type);
// The sum of the byte widths of the record type's fields.
short RecordLength(short file, short recordType);
// Whether one more field of the largest kind would pass the record's limit in either file.
bool AtLengthLimit(const Target& target);

// What a field of these digits shows, with its separators, its point and its sign.
short NumericWidth(short digits, short decimals, bool commas, bool isSigned);
// The item's code: its text shortened to four cells.
std::string ItemCode(std::string_view text);
// A name of up to 7 letters and digits, starting with the type's letter, free in both files.
std::string MakeFieldName(const Target& target, std::string_view description, short type);
// Whether another field of the record type, or of a record type with the same key layout, has that
// description, ignoring case. `self` (a field number, or 0) is passed over.
bool DuplicateDescription(short file, short recordType, std::string_view description, short self);

// Adds the field to both files; on success the field is the dictionary's new one (number in `storage`'s
// sense: answered) and the lengths grow. Answers the dictionary's field number, or 0 after a failure that
// was reported. A failure in the data file after the dictionary took the field answers its number negated.
short AddDefinition(Target& target, xio_fld_def definition, const std::vector<std::string>& items);
// Changes field `field` of the dictionary, and the same field of the data file. `before` are the item texts
// as they were when the editor opened. False after a failure, which was reported.
bool ChangeDefinition(Target& target, short field, xio_fld_def definition,
                      const std::vector<std::string>& items, const std::vector<std::string>& before);
// Hides the field in both files. False when the dictionary refused, which was reported.
bool DeleteDefinition(Target& target, short field);
// Renames a field's description in a file. Answers the status, after reporting a failure.
short ChangeDescription(short file, short field, std::string_view description, const char* verb);

// The data file's fields of the record type that the dictionary lacks, in field order.
std::vector<short> FieldsToAdopt(const Target& target);
// Copies them from the data file into the dictionary. Answers false when the run must end.
bool Adopt(Target& target, const std::vector<short>& fields);

// What the user is told once definitions were changed: which data files Upgrade Files still has to bring up
// to date, with `folders` folders in the list. Empty when nothing is left to it. `of` names the type ("EX
// Grant"); a type of fixed name leaves the current folder's file out when its file was not there to change.
std::string UpgradeReminder(const Target& target, std::string_view of, bool prenamed, short folders);

// Tells the user that the file is in use, or passes the status to the layer's report.
void ReportWrite(short file, short status, const char* verb);

} // namespace kn::recmaint::custom
