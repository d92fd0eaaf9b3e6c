// Carrying what a company added to a dictionary (user-defined fields with their item lists, and customized
// descriptions of standard fields) into a newer dictionary or a newly made data file, and opening the pairs
// of files that the install upgrade carries between.
#include "filecheck/detail/user_fields.h"
#include "appframe/application.h"
#include "base/internal/library_function.h"
#include "base/path.h"
#include "base/version.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/detail/upgrade_run.h"
#include "filecheck/upgrade.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

using namespace kn;
using namespace kn::check;

namespace {

// The mode decides how far knCarryUserFields goes. Each one adds user fields that the target
// lacks. FromTemplate does no more than that, IntoNewFile also carries descriptions and item lists
// of customizable standard fields, and BetweenDictionaries further updates user fields that the
// target already has.
struct CarryMode {
    enum : short { BetweenDictionaries = 0, FromTemplate = 1, IntoNewFile = 3 };
};

// A failure is kept, and later ones do not hide it.
void Note(short& first, short status)
{
    if (first == Status::Ok)
        first = status;
}

// The destructor ends the wait display on each return path of the carry. Copying is deleted
// because a copy would end it a second time.
class WaitCursor {
public:
    WaitCursor() { xw_start_wait(""); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { xw_stop_wait(); }
};

// The current dictionary of that name, taken for changes, as the second of a pair whose first file is
// open: when it does not open, the first is closed again, and `missing` tells one that is not there.
short PairWithCurrentDictionary(short first, const std::string& name, knDictionaryPair& pair, bool& missing)
{
    // Opened for writing, since the carry changes this file. On failure the first file is closed
    // here and the pair stays as the caller cleared it, so the caller has nothing left to close.
    xio_open_dict_def current{.read_only = 0};
    CopyText(current.path, name);
    const short status = xio_open_dictionary(&current);
    if (status != Status::Ok) {
        knio_cls_file(first);
        missing = status == Status::DriveNotAvailable || status == Status::FileNotFound;
        return status;
    }
    pair = {first, current.file};
    return Status::Ok;
}

} // namespace

namespace kn::check {

// Owner numbers count from 1 and must lie within the file's own headers or record types. With 2
// headers, a marked field of header 3 is not taken as a user field.
bool IsUserField(const xio_fld_def& field, const xio_file_def& file)
{
    if (!mark::UserDefined(field) || field.owner <= 0)
        return false;
    if (field.owner_kind == OwnerKind::Header)
        return field.owner <= file.headers;
    if (field.owner_kind == OwnerKind::Record)
        return field.owner <= file.record_types;
    return false;
}

// The owner must exist in the target and be marked there for custom fields. The range is tested
// before the definition is read, and a failed read counts as a refusal.
bool OwnerTakesUserFields(short target, const xio_file_def& targetDef, const xio_fld_def& field)
{
    if (field.owner_kind == OwnerKind::Header) {
        if (field.owner > targetDef.headers)
            return false;
        xio_head_def header{};
        return knio_get_head_def(target, field.owner, &header, kBrief) == Status::Ok &&
               mark::CustomFields(header) != 0;
    }
    if (field.owner_kind != OwnerKind::Record || field.owner > targetDef.record_types)
        return false;
    xio_rec_def type{};
    return knio_get_rec_def(target, field.owner, &type, kBrief) == Status::Ok &&
           mark::CustomFields(type) != 0;
}

// Looks the field up by owner and name, because its number may differ between the two files. Field
// numbers start at 1, so 0 is free to mean that no such field was found.
short FieldNamed(short target, const xio_fld_def& field)
{
    short number = 0;
    return knio_num(target, field.owner_kind, field.owner, field.name, &number) == Status::Ok ? number
                                                                                              : short{0};
}

// Works on a copy of the definition. The new field's number in the target is looked up by name
// afterwards, as the item list needs it.
short AddUserField(short source, short target, short sourceField, const xio_fld_def& field)
{
    xio_fld_def added = field;
    added.items = 0;   // the list is copied item by item
    added.storage = 0; // the target gives it its place
    short status = knio_add_field(target, &added);
    if (status == Status::Ok && field.type == FieldType::Combo)
        status = CopyItemList(source, target, sourceField, FieldNamed(target, field));
    return status;
}

// Returns true only when the definition was written. A field whose shape differs, say length 30
// against 40, gives false with an Ok status: it is left as it is, and the caller neither copies
// its list nor notes a failure.
bool UpdateUserFieldDef(short target, short number, xio_fld_def source, short& status)
{
    xio_fld_def current{};
    status = knio_get_fld_def(target, number, &current, kFull);
    if (status != Status::Ok)
        return false;
    if (current.owner_kind != source.owner_kind || current.owner != source.owner ||
        mark::KeyField(current) != mark::KeyField(source) || current.type != source.type ||
        current.long_text != source.long_text || current.length != source.length ||
        mark::UserDefined(current) != mark::UserDefined(source))
        return false;
    // The item count must go on describing the list the target holds now; CopyItemList brings the
    // items over afterwards.
    source.items = current.items;
    status = knio_chg_field_def(target, number, &source);
    return status == Status::Ok;
}

// Matches items by position, not by code. With 5 source items and 3 in the target, items 1 to 3
// are compared and changed where they differ, and 4 and 5 are appended. With 3 against 5, the
// target's items 4 and 5 stay. A zero file or field number means there is nothing to copy and
// gives Ok.
short CopyItemList(short source, short target, short sourceField, short targetField)
{
    if (!source || !target || !sourceField || !targetField)
        return Status::Ok;
    xio_fld_def from{}, to{};
    short status = knio_get_fld_def(source, sourceField, &from, kBrief);
    if (status == Status::Ok)
        status = knio_get_fld_def(target, targetField, &to, kBrief);
    if (status != Status::Ok || to.type != FieldType::Combo)
        return status;
    for (short item = 1; item <= from.items && status == Status::Ok; ++item) {
        char code[kItemCodeSize] = {}, text[kItemTextSize] = {};
        status = knio_get_item_alpha(source, sourceField, item, code, text);
        if (status != Status::Ok)
            break;
        // The count read before the loop is enough: items past it are appended in source order, so
        // positions keep in step.
        if (item > to.items) {
            status = knio_add_item_alpha(target, targetField, code, text);
            continue;
        }
        char oldCode[kItemCodeSize] = {}, oldText[kItemTextSize] = {};
        status = knio_get_item_alpha(target, targetField, item, oldCode, oldText);
        if (status == Status::Ok && (std::strcmp(code, oldCode) != 0 || std::strcmp(text, oldText) != 0))
            status = knio_chg_item_alpha(target, targetField, item, code, text);
    }
    return status;
}

} // namespace kn::check

// Goes through the source's fields once. A field that fails does not stop the others, and the
// first failure is returned at the end; only an unreadable file definition ends the carry at once.
short knCarryUserFields(const knDictionaryPair& pair, short mode)
{
    const WaitCursor waiting;
    const short source = pair.from, target = pair.to;
    xio_file_def from{}, to{};
    short status = knio_get_def(source, &from);
    if (status == Status::Ok)
        status = knio_get_def(target, &to);
    if (status != Status::Ok)
        return status;
    // Hidden user fields missing from the target are added only between dictionaries whose
    // versions do not differ. Passing false makes versions that cannot be judged count as not
    // differing.
    const bool hiddenCarried =
        mode == CarryMode::BetweenDictionaries && !knDictionaryVersionsDiffer(from, to, false);

    short first = Status::Ok;
    for (short number = 1; number <= from.fields; ++number) {
        xio_fld_def field{};
        if (const short read = knio_get_fld_def(source, number, &field, kFull)) {
            Note(first, read);
            continue;
        }
        if (IsUserField(field, from)) {
            // This test comes before the lookup, so a user field whose owner takes no custom
            // fields is neither updated nor added.
            if (!OwnerTakesUserFields(target, to, field))
                continue;
            if (const short found = FieldNamed(target, field)) {
                short changed = Status::Ok;
                if (mode == CarryMode::BetweenDictionaries &&
                    UpdateUserFieldDef(target, found, field, changed) && field.type == FieldType::Combo)
                    Note(first, CopyItemList(source, target, number, found));
                // In the other modes this is still Ok, so an existing user field is left untouched
                // and nothing is noted.
                Note(first, changed);
            } else if (!field.hidden || hiddenCarried) {
                Note(first, AddUserField(source, target, number, field));
            }
            continue;
        }
        if (mode == CarryMode::FromTemplate || !mark::Customizable(field))
            continue;
        const short found = FieldNamed(target, field);
        if (!found)
            continue;
        xio_fld_def current{};
        if (const short read = knio_get_fld_def(target, found, &current, kFull)) {
            Note(first, read);
            continue;
        }
        // Only the description is replaced in the target's own definition, which is then written
        // back, so its other settings survive the carry.
        if (mark::Customizable(current) && std::strcmp(current.description, field.description) != 0) {
            CopyText(current.description, field.description);
            Note(first, knio_chg_field_def(target, found, &current));
        }
        if (field.type == FieldType::Combo && current.type == FieldType::Combo)
            Note(first, CopyItemList(source, target, number, found));
    }
    return first;
}

// Each part of a version counts as a number, so that 5.10.0 comes after 5.9.0.
bool knDictionaryVersionsDiffer(const xio_file_def& old, const xio_file_def& current, bool byDefault)
{
    // A missing version, or one starting with 0, cannot be compared, so the caller's default
    // decides.
    const std::string_view from = TextOf(old.version), to = TextOf(current.version);
    if (from.empty() || to.empty() || from[0] == '0' || to[0] == '0')
        return byDefault;
    const knVersion older{CString(from)}, newer{CString(to)};
    // Another major version differs in either direction, so 6.0.0 against 5.9.0 is true. Within
    // one major version, an old file that is newer than the current one gets the default.
    if (older.Major() != newer.Major())
        return true;
    if (older.Eq(newer))
        return false;
    if (older.Gt(newer))
        return byDefault;
    // A library name is made of the application's code only when that is letters and digits.
    const std::string application(TextOf(old.application));
    if (application.empty() || !std::ranges::all_of(application, IsAlnum))
        return byDefault;
    // The application's own library names the oldest data version it accepts. If the library or
    // its function cannot be had, the default decides.
    const kndllFunction1<char*> minimum((application + "common").c_str(), "x_min_data_version");
    if (!minimum)
        return byDefault;
    std::array<char, 41> text{}; // one byte more than the library may fill, which stays zero
    minimum(text.data());
    const std::string least(text.data(), strnlen(text.data(), text.size() - 1));
    if (least.empty() || least.find('.') == std::string::npos)
        return byDefault;
    // With a minimum of 5.8.0 and a current 5.9.0, an old 5.7.0 differs, while an old 5.8.0 does
    // not.
    return knVersion(CString(least)).Gt(older);
}

// The pair and the flag are cleared first, so a failed open leaves zeros that
// knCloseDictionaryPair skips. A template that does not open returns its status with `missing`
// still false; the flag speaks only of the current dictionary.
short knOpenTemplateAndDictionary(const CString& type, knDictionaryPair& pair, bool& missing)
{
    pair = {};
    missing = false;
    // Stays in force until the return, so it spans the opening of the dictionary as well as that
    // of the template.
    const AnyDataVersion anyVersion;
    xio_open_def open{.read_only = 1, .share = Share::Exclusive};
    CopyText(open.path, std::string(knPath::DefaultData(type + ".def")));
    if (const short status = xio_open_file(&open))
        return status;
    return PairWithCurrentDictionary(open.file, std::string(type), pair, missing);
}

short knOpenInstallDictionaries(const CString& name, knDictionaryPair& pair, bool& missing)
{
    return OpenKeptAndCurrentDictionary(std::string(knPath::Install(name)), std::string(name), pair, missing);
}

// The kept dictionary is opened read-only as the source, and the current one for changes as the
// target. On success both stay open until the caller closes the pair.
short kn::check::OpenKeptAndCurrentDictionary(const std::string& kept, const std::string& name,
                                              knDictionaryPair& pair, bool& missing)
{
    pair = {};
    missing = false;
    xio_open_dict_def install{.read_only = 1};
    CopyText(install.path, kept);
    if (const short status = xio_open_dictionary(&install))
        return status;
    return PairWithCurrentDictionary(install.file, name, pair, missing);
}

// Each number is set to zero as its file is closed, so a second call does nothing. The second file
// is closed even when the first close fails, and the first failure is returned.
short knCloseDictionaryPair(knDictionaryPair& pair)
{
    short first = Status::Ok;
    for (short* file : {&pair.from, &pair.to})
        if (*file != 0)
            Note(first, knio_cls_file(std::exchange(*file, 0)));
    return first;
}
