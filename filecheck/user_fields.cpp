// Carrying what a company added to a dictionary (user-defined fields with their item lists, and customized
// descriptions of standard fields) into a newer dictionary or a newly made data file, and opening the pairs
// of files that the install upgrade carries between.
#include "appframe/application.h"
#include "base/library_function.h"
#include "base/path.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/upgrade.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

using namespace kn;

namespace {

struct CarryMode {
    enum : short { BetweenDictionaries = 0, FromTemplate = 1, IntoNewFile = 3 };
};

// A failure is kept, and later ones do not hide it.
void Note(short& first, short status)
{
    if (first == Status::Ok)
        first = status;
}

// For the open of a file of any data version; set back whatever happens.
class AnyDataVersion {
public:
    AnyDataVersion()
    {
        if (knApplication* application = KNGetApplication()) {
            kept_ = application->MinDataVersion();
            application->SetMinDataVersion(knVersion("0.0.1"));
        }
    }
    AnyDataVersion(const AnyDataVersion&) = delete;
    AnyDataVersion& operator=(const AnyDataVersion&) = delete;
    ~AnyDataVersion()
    {
        if (knApplication* application = KNGetApplication())
            application->SetMinDataVersion(kept_);
    }

private:
    knVersion kept_;
};

class WaitCursor {
public:
    WaitCursor() { xw_start_wait(""); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { xw_stop_wait(); }
};

std::string PaddedVersion(std::string_view version)
{
    std::string padded(version);
    if (padded.size() == 5)
        padded.insert(4, "0");
    return padded;
}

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

// Whether the target has the field's owner, and lets fields be added to it.
bool OwnerTakesFields(short target, const xio_file_def& targetDef, const xio_fld_def& field)
{
    if (field.owner_kind == OwnerKind::Header) {
        if (field.owner > targetDef.headers)
            return false;
        xio_head_def header{};
        return knio_get_head_def(target, field.owner, &header, kBrief) == Status::Ok &&
               mark::CustomFields(header) != 0;
    }
    if (field.owner > targetDef.record_types)
        return false;
    xio_rec_def type{};
    return knio_get_rec_def(target, field.owner, &type, kBrief) == Status::Ok &&
           mark::CustomFields(type) != 0;
}

short FieldNamed(short file, const xio_fld_def& field)
{
    short number = 0;
    return knio_num(file, field.owner_kind, field.owner, field.name, &number) == Status::Ok ? number
                                                                                            : short{0};
}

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

// Replaces the target's definition by the source's when the two are the same field; 1 when it did.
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
    source.items = current.items;
    status = knio_chg_field_def(target, number, &source);
    return status == Status::Ok;
}

} // namespace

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
            if (!OwnerTakesFields(target, to, field))
                continue;
            if (const short found = FieldNamed(target, field)) {
                short changed = Status::Ok;
                if (mode == CarryMode::BetweenDictionaries &&
                    UpdateUserFieldDef(target, found, field, changed) && field.type == FieldType::Combo)
                    Note(first, CopyItemList(source, target, number, found));
                Note(first, changed);
            } else if (!field.hidden || hiddenCarried) {
                xio_fld_def added = field;
                added.items = 0;
                added.storage = 0;
                const short add = knio_add_field(target, &added);
                Note(first, add);
                if (add == Status::Ok && field.type == FieldType::Combo) {
                    // The fields of the target behind the new one have moved up: what it has now is read
                    // again.
                    knio_get_def(target, &to);
                    Note(first, CopyItemList(source, target, number, FieldNamed(target, field)));
                } else if (add == Status::Ok) {
                    knio_get_def(target, &to);
                }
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
        if (mark::Customizable(current) && std::strcmp(current.description, field.description) != 0) {
            CopyText(current.description, field.description);
            Note(first, knio_chg_field_def(target, found, &current));
        }
        if (field.type == FieldType::Combo && current.type == FieldType::Combo)
            Note(first, CopyItemList(source, target, number, found));
    }
    return first;
}

bool knDictionaryVersionsDiffer(const xio_file_def& old, const xio_file_def& current, bool byDefault)
{
    std::string from(TextOf(old.version)), to(TextOf(current.version));
    if (from.empty() || to.empty() || from[0] == '0' || to[0] == '0')
        return byDefault;
    if (from[0] != to[0])
        return true;
    from = PaddedVersion(from);
    to = PaddedVersion(to);
    if (from == to)
        return false;
    if (from > to)
        return byDefault;
    // A library name is made of the application's code only when that is letters and digits.
    const std::string application(TextOf(old.application));
    if (application.empty() || !std::ranges::all_of(application, IsAlnum))
        return byDefault;
    const kndllFunction1<char*> minimum((application + "common").c_str(), "x_min_data_version");
    if (!minimum)
        return byDefault;
    std::array<char, 41> text{}; // one byte more than the library may fill, which stays zero
    minimum(text.data());
    const std::string least(text.data(), strnlen(text.data(), text.size() - 1));
    if (least.empty() || least.find('.') == std::string::npos)
        return byDefault;
    return !(PaddedVersion(least) <= from);
}

short knOpenTemplateAndDictionary(const CString& type, knDictionaryPair& pair, bool& missing)
{
    pair = {};
    missing = false;
    const AnyDataVersion anyVersion;
    xio_open_def open{.read_only = 1, .share = Share::Exclusive};
    CopyText(open.path, std::string(knPath::DefaultData(type + ".def")));
    short status = xio_open_file(&open);
    if (status != Status::Ok)
        return status;
    xio_open_dict_def dictionary{.read_only = 0}; // taken for changes
    CopyText(dictionary.path, std::string(type));
    status = xio_open_dictionary(&dictionary);
    if (status != Status::Ok) {
        knio_cls_file(open.file);
        missing = status == Status::DriveNotAvailable || status == Status::FileNotFound;
        return status;
    }
    pair = {open.file, dictionary.file};
    return Status::Ok;
}

short knOpenInstallDictionaries(const CString& name, knDictionaryPair& pair, bool& missing)
{
    pair = {};
    missing = false;
    xio_open_dict_def install{.read_only = 1};
    CopyText(install.path, std::string(knPath::Install(name)));
    short status = xio_open_dictionary(&install);
    if (status != Status::Ok)
        return status;
    xio_open_dict_def current{.read_only = 0}; // taken for changes
    CopyText(current.path, std::string(name));
    status = xio_open_dictionary(&current);
    if (status != Status::Ok) {
        knio_cls_file(install.file);
        missing = status == Status::DriveNotAvailable || status == Status::FileNotFound;
        return status;
    }
    pair = {install.file, current.file};
    return Status::Ok;
}

short knCloseDictionaryPair(knDictionaryPair& pair)
{
    short first = Status::Ok;
    for (short* file : {&pair.from, &pair.to})
        if (*file != 0)
            Note(first, knio_cls_file(std::exchange(*file, 0)));
    return first;
}
