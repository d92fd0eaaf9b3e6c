// The contents of an upgrade: every header and every record of the old file carried into the new one
// field by field by name, with their notes and links, and the application's library called for each.
#include "appframe/application.h"
#include "base/dates.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "datafile/internal/fitted_numbers.h"
#include "datafile/internal/held_values.h"
#include "datafile/internal/one_line_text.h"
#include "datafile/internal/record_move.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/detail/carried_values.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/detail/upgrade_run.h"
#include "folders/control.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using kn::base::InBackground;

namespace kn::check {

using datafile::DateParts;
using datafile::DropParts;
using datafile::FitToNarrowerField;
using datafile::LostDateParts;
using datafile::MayNotHold;

namespace {

constexpr size_t kCompanyWidth = 33;
constexpr size_t kTaskTextWidth = 50;

bool IsAlphaText(short type)
{
    return type == FieldType::Alpha;
}

std::string FieldName(short file, short field)
{
    xio_fld_def definition{};
    knio_get_fld_def(file, field, &definition, kBrief);
    return std::string(TextOf(definition.name));
}

// A value read from an old field, made fit for the new field of the same name.
void Convert(const xio_fld_def& from, const xio_fld_def& to, x_value_def& value)
{
    if (value.num != 0 && from.type == FieldType::Numeric && to.type == FieldType::Numeric &&
        from.decimals != to.decimals) {
        const double scale = std::pow(10, std::abs(from.decimals - to.decimals));
        value.num = from.decimals > to.decimals ? std::floor(value.num / scale) : value.num * scale;
    } else if (IsAlphaText(from.type) && IsAlphaText(to.type) && !from.long_text && to.long_text) {
        value.text = value.alpha;
    } else if (IsAlphaText(from.type) && IsAlphaText(to.type) && from.long_text && !to.long_text) {
        const size_t length = std::min<size_t>(std::max<short>(to.length, 0), kAlphaLength);
        CopyText(std::span(value.alpha, length + 1), datafile::OnOneLine(TextOrEmpty(value.text)));
        value.text = nullptr;
    }
}

bool SameValue(const x_value_def& a, const x_value_def& b, short type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Phone: return std::strcmp(a.alpha, b.alpha) == 0;
    case FieldType::YesNo: return a.yes_no == b.yes_no;
    case FieldType::Date: return xd_compare_dates(&a.date, &b.date) == 0;
    case FieldType::Time: return xd_compare_times(&a.time, &b.time) == 0;
    case FieldType::Numeric:
    case FieldType::SocialSecurity:
    case FieldType::Radio:
    case FieldType::List:
    case FieldType::Combo: return a.num == b.num;
    default: return false;
    }
}

bool IsKeyActive(short file, short key)
{
    xio_key_def definition{};
    return knio_get_key_def(file, key, &definition, kBrief) == Status::Ok && !definition.inactive;
}

// A number that goes to fewer decimals is floored, and loses the digits that went.
bool DropsDecimals(const xio_fld_def& from, const xio_fld_def& to)
{
    return from.type == FieldType::Numeric && to.type == FieldType::Numeric && to.decimals < from.decimals;
}

} // namespace

void UpgradeRun::ReportKeyChanges()
{
    xio_open_dict_def open{.read_only = 1};
    CopyText(open.path, type_);
    if (xio_open_dictionary(&open) != Status::Ok)
        return;
    xio_file_def dictionary{};
    knio_get_def(open.file, &dictionary);
    const short keys = std::min({oldDef_.keys, newDef_.keys, dictionary.keys});
    for (short key = 1; key <= keys; ++key) {
        xio_key_def optional{};
        if (knio_get_key_def(open.file, key, &optional, kBrief) != Status::Ok || !optional.inactive)
            continue;
        const bool now = IsKeyActive(newFile_, key);
        if (IsKeyActive(oldFile_, key) == now)
            continue;
        xio_key_def described{};
        knio_get_key_def(newFile_, key, &described, kFull);
        Line(Format("       The %s key was %s", described.name, now ? "activated" : "deactivated"));
    }
    knio_cls_file(open.file);
}

short UpgradeRun::Headers()
{
    if (Reporting()) {
        Line(Format("   Upgrading from version %s to version %s", TextOf(oldDef_.version).data(),
                    TextOf(newDef_.version).data()));
        if (move_) {
            target_ = CapitalFirst(target_);
            std::string from = ToUpper(target_);
            from.replace(from.size() - 3, 2, move_->retired);
            Line(Format("   Changing file name from %s", from.c_str()));
            Line(Format("      to %s", ToUpper(target_).c_str()));
        }
        ReportKeyChanges();
    }
    const short headers = std::min(oldDef_.headers, newDef_.headers);
    short status = Status::Ok;
    short header = 1;
    for (; header <= headers && status == Status::Ok && !TerminateRequested(); ++header) {
        xio_head_def definition{};
        status = knio_get_head_def(newFile_, header, &definition, kFull);
        if (status == Status::Ok)
            status = knio_rd_header(oldFile_, header, kNoLock);
        if (status == Status::Ok)
            status = knio_rd_header(newFile_, header, kLock);
        for (short field = definition.first_field;
             status == Status::Ok && field < definition.first_field + definition.field_count; ++field) {
            xio_fld_def to{}, from{};
            short match = 0;
            status = knio_get_fld_def(newFile_, field, &to, kFull);
            if (status == Status::Ok && knio_num(oldFile_, OwnerKind::Any, 0, to.name, &match) != Status::Ok)
                match = 0;
            if (status != Status::Ok || match == 0)
                continue; // a new field keeps its default
            x_value_def value{};
            status = knio_get_fld_def(oldFile_, match, &from, kFull);
            if (status == Status::Ok)
                status = knio_get_field(oldFile_, 0, match, &value);
            const x_value_def old = value;
            if (status == Status::Ok && from.type == FieldType::Date && to.type == FieldType::Date) {
                DateParts lost;
                status = LostDateParts(oldFile_, match, newFile_, field, lost);
                DropParts(lost, value.date);
            }
            if (status == Status::Ok) {
                Convert(from, to, value);
                // A header field is in no key.
                if (FitToNarrowerField(from, old, to, false, value))
                    cut_.insert(field);
                status = PutConverted(field, value, to);
                x_value_def carried{};
                // A field of another kind takes no value of the old kind.
                if (status == Status::Ok &&
                    ((IsTextField(from.type) && IsTextField(to.type)) || from.type != to.type ||
                     DropsDecimals(from, to) || from.type == FieldType::Date) &&
                    !IsEmptyValue(from, old) && knio_get_field(newFile_, 0, field, &carried) == Status::Ok &&
                    !CarriedWhole(from, old, to, carried))
                    cut_.insert(field);
            }
        }
        CountCut();
        if (status == Status::Ok)
            status = FindDroppedFields(OwnerKind::Header, header);
        if (status == Status::Ok)
            status = NoteDroppedValues(0);
        for (const auto& fitted : std::exchange(fitted_, {}))
            if (status == Status::Ok && sink_.IsSet())
                Line(Format("       %s header: %s value cut to fit '.dct' file", definition.name,
                            FieldName(newFile_, fitted.first).c_str()));
        for (const Dropped& field : std::exchange(dropped_, {}))
            if (status == Status::Ok && sink_.IsSet() && field.values > 0)
                Line(Format("       %s header: %s not in '.dct' file, value dropped", definition.name,
                            field.from.name));
        if (status == Status::Ok && call_)
            status = CallLibrary(knUpgradeDllCall::Stage::Header, header);
        knio_free_header(oldFile_, header);
        if (status == Status::Ok) {
            status = knio_wr_header(newFile_, header);
            if (status != Status::Ok && sink_.IsSet())
                Line(Format("   Processing aborted in header: %s", definition.name));
        } else {
            knio_free_header(newFile_, header);
        }
    }
    // Only a walk that reached its end may replace the file.
    if (status == Status::Ok && header <= headers)
        status = Status::Cancelled;
    return status;
}

short UpgradeRun::Records()
{
    int types = 0;
    const short recordTypes = std::min(oldDef_.record_types, newDef_.record_types);
    if (mode_ == RunMode::Window || mode_ == RunMode::InstallWindow)
        for (short type = 1; type <= recordTypes; ++type)
            if (knio_rd_first(oldFile_, type, kPrimaryKey, kNoLock) == Status::Ok)
                ++types;
    short status = Status::Ok;
    int ordinal = 0;
    short type = 1;
    for (; type <= recordTypes && status == Status::Ok && !Cancelled() && !TerminateRequested(); ++type)
        status = RecordType(type, types, ordinal);
    if (status == Status::Ok && type <= recordTypes)
        status = Status::Cancelled;
    if (status == Status::Ok)
        status = TellDroppedTypes();
    return status;
}

// The records of the types beyond the new dictionary's stay behind; the report says how many of each.
short UpgradeRun::TellDroppedTypes()
{
    for (short type = static_cast<short>(newDef_.record_types + 1);
         sink_.IsSet() && type <= oldDef_.record_types; ++type) {
        xio_rec_def definition{};
        if (const short status = knio_get_rec_def(oldFile_, type, &definition, kFull))
            return status;
        long count = 0;
        short status = knio_rd_first(oldFile_, type, kPrimaryKey, kNoLock);
        for (; status == Status::Ok; status = knio_rd_next(oldFile_, type, kPrimaryKey, kNoLock))
            ++count;
        if (status != Status::AtStart && status != Status::AtEnd)
            return status;
        std::string description = TextOf(definition.name).data();
        if (!description.empty())
            description[0] = ToUpper(description[0]);
        if (count > 0)
            Line(Format("%6ld %s %s not in '.dct' file, dropped", count, description.c_str(),
                        count == 1 ? "record" : "records"));
    }
    return Status::Ok;
}

// Field by field by name, for a file that changes module (whose records the data layer does not relate):
// a key field whose name changed takes the old one at its place when both keys have as many fields.
short UpgradeRun::MoveRecordByName(short type)
{
    xio_rec_def to{};
    short status = knio_get_rec_def(newFile_, type, &to, kBrief);
    if (status == Status::Ok)
        status = knio_init_record(newFile_, type);
    for (short field = to.first_field; status == Status::Ok && field < to.first_field + to.field_count;
         ++field) {
        xio_fld_def target{};
        status = knio_get_fld_def(newFile_, field, &target, kBrief);
        if (status != Status::Ok)
            break;
        const short match = datafile::MovedFrom(oldFile_, type, newFile_, type, field);
        if (match == 0)
            continue;
        xio_fld_def source{};
        x_value_def value{};
        status = knio_get_fld_def(oldFile_, match, &source, kBrief);
        if (status == Status::Ok)
            status = knio_get_field(oldFile_, 0, match, &value);
        if (status == Status::Ok) {
            Convert(source, target, value);
            status = PutConverted(field, value, target);
        }
    }
    return status;
}

short UpgradeRun::PutConverted(short field, x_value_def& value, const xio_fld_def& to)
{
    if (datafile::FitNumber(to.type, to.length, to.storage, value.num, datafile::Fit::Digits))
        cut_.insert(field);
    return knio_put_field(newFile_, 0, field, &value);
}

short UpgradeRun::FindNarrowedFields(short type)
{
    narrowed_.clear();
    xio_rec_def definition{};
    short status = knio_get_rec_def(newFile_, type, &definition, kBrief);
    for (short field = definition.first_field;
         status == Status::Ok && field < definition.first_field + definition.field_count; ++field) {
        Narrowed narrowed{.newField = field};
        status = knio_get_fld_def(newFile_, field, &narrowed.to, kFull);
        if (status == Status::Ok)
            narrowed.oldField = datafile::MovedFrom(oldFile_, type, newFile_, type, field);
        if (status != Status::Ok || narrowed.oldField == 0)
            continue;
        status = knio_get_fld_def(oldFile_, narrowed.oldField, &narrowed.from, kFull);
        if (status == Status::Ok && narrowed.from.type == FieldType::Date &&
            narrowed.to.type == FieldType::Date)
            status = LostDateParts(oldFile_, narrowed.oldField, newFile_, field, narrowed.dates);
        narrowed.keyed = datafile::IsUniquelyKeyed(newFile_, field);
        const bool texts = IsTextField(narrowed.from.type) && IsTextField(narrowed.to.type);
        if (status == Status::Ok &&
            (texts ? (narrowed.from.long_text && !narrowed.to.long_text) ||
                         narrowed.to.length < narrowed.from.length
                   : narrowed.from.type != narrowed.to.type || DropsDecimals(narrowed.from, narrowed.to) ||
                         MayNotHold(narrowed.from, narrowed.to, narrowed.keyed) || narrowed.dates.Change()))
            narrowed_.push_back(narrowed);
    }
    return status;
}

short UpgradeRun::FitToNewFields(short type)
{
    for (const Narrowed& narrowed : narrowed_) {
        const bool narrower = MayNotHold(narrowed.from, narrowed.to, narrowed.keyed);
        if (!narrower && !narrowed.dates.Change())
            continue;
        x_value_def old{}, value{};
        if (const short status = knio_get_field(newFile_, type, narrowed.newField, &value))
            return status;
        if (narrower) {
            if (const short status = knio_get_field(oldFile_, type, narrowed.oldField, &old))
                return status;
            if (!FitToNarrowerField(narrowed.from, old, narrowed.to, narrowed.keyed, value))
                continue;
        }
        DropParts(narrowed.dates, value.date);
        if (const short status = knio_put_field(newFile_, type, narrowed.newField, &value))
            return status;
    }
    return Status::Ok;
}

void UpgradeRun::CountCut()
{
    for (const short field : std::exchange(cut_, {}))
        ++fitted_[field];
}

short UpgradeRun::NoteCutValues(short type)
{
    for (const Narrowed& narrowed : narrowed_) {
        x_value_def old{}, carried{};
        if (const short status = knio_get_field(oldFile_, type, narrowed.oldField, &old))
            return status;
        if (const short status = knio_get_field(newFile_, type, narrowed.newField, &carried))
            return status;
        if (!IsEmptyValue(narrowed.from, old) && !CarriedWhole(narrowed.from, old, narrowed.to, carried))
            cut_.insert(narrowed.newField);
    }
    return Status::Ok;
}

short UpgradeRun::FindDroppedFields(short kind, short owner)
{
    dropped_.clear();
    short first = 0, count = 0;
    xio_rec_def from{}, to{};
    if (kind == OwnerKind::Header) {
        xio_head_def definition{};
        if (const short status = knio_get_head_def(oldFile_, owner, &definition, kBrief))
            return status;
        first = definition.first_field;
        count = definition.field_count;
    } else {
        if (const short status = knio_get_rec_def(oldFile_, owner, &from, kBrief))
            return status;
        if (const short status = knio_get_rec_def(newFile_, owner, &to, kBrief))
            return status;
        first = from.first_field;
        count = from.field_count;
    }
    for (short field = first; field < first + count; ++field) {
        Dropped dropped{.oldField = field, .from = {}, .values = 0};
        if (const short status = knio_get_fld_def(oldFile_, field, &dropped.from, kFull))
            return status;
        short match = 0;
        if (knio_num(newFile_, kind, owner, dropped.from.name, &match) == Status::Ok && match != 0)
            continue;
        // A field renamed in its place, or a renamed key field, goes to the new field at its place as the
        // move takes it; a field the user deleted goes by choice.
        bool byPlace = false;
        if (kind == OwnerKind::Record && field - first < to.field_count) {
            const short place = static_cast<short>(to.first_field + field - first);
            byPlace = datafile::MovedFrom(oldFile_, owner, newFile_, owner, place) == field;
        }
        if (!byPlace && !(mark::UserDefined(dropped.from) && dropped.from.hidden))
            dropped_.push_back(dropped);
    }
    return Status::Ok;
}

short UpgradeRun::NoteDroppedValues(short type)
{
    for (Dropped& field : dropped_) {
        x_value_def old{};
        if (const short status = knio_get_field(oldFile_, type, field.oldField, &old))
            return status;
        if (!IsEmptyValue(field.from, old))
            ++field.values;
    }
    return Status::Ok;
}

short UpgradeRun::CopyRecord(short type)
{
    short status = move_ ? MoveRecordByName(type) : knio_move_record(oldFile_, type, newFile_, type);
    if (!move_ && status == Status::Ok) {
        datafile::FitMovedToDigits(newFile_, type);
        const std::vector<short>& fitted = datafile::FieldsFittedInMove(newFile_);
        cut_.insert(fitted.begin(), fitted.end());
    }
    if (status == Status::Ok)
        status = FitToNewFields(type);
    if (status == Status::Ok)
        status = NoteCutValues(type);
    CountCut();
    if (status == Status::Ok)
        status = NoteDroppedValues(type);
    if (status == Status::Ok && call_)
        status = CallLibrary(knUpgradeDllCall::Stage::Record, type);
    short failedKey = 0;
    if (status == Status::Ok)
        status = knio_wr_record(newFile_, type, &failedKey);
    if (status != Status::Ok)
        return status;
    // A record without notes or links answers "not found", which is no failure.
    for (const auto move : {xio_move_notes, xio_move_file_links}) {
        const short moved = move(oldFile_, newFile_, type);
        if (moved != Status::Ok && moved != Status::NotFound)
            return moved;
    }
    return Status::Ok;
}

// Ok when the walk by the primary key saw the type's last record. Otherwise it stopped short of the end of a
// damaged file, and the new file would lack what lies beyond: Corrupt. A read that fails tells neither, and
// is the answer.
short UpgradeRun::CheckWalkEnd(short type, int count, short saved)
{
    const short last = knio_rd_last(oldFile_, type, kPrimaryKey, kNoLock);
    if (last == Status::AtEnd || last == Status::AtStart)
        return count == 0 ? +Status::Ok : +Status::Corrupt;
    if (last != Status::Ok)
        return last;
    if (saved == 0)
        return Status::Corrupt;
    xio_rec_def definition{};
    if (const short status = knio_get_rec_def(oldFile_, type, &definition, kBrief))
        return status;
    short current = 0;
    if (const short status = knio_save_record(oldFile_, type, &current))
        return status;
    short status = Status::Ok;
    bool same = true;
    for (short field = definition.first_field;
         same && status == Status::Ok && field < definition.first_field + definition.key_field_count;
         ++field) {
        x_value_def now{}, then{};
        xio_fld_def kind{};
        status = knio_get_field(oldFile_, 0, field, &now);
        if (status == Status::Ok)
            status = knio_restore_record(oldFile_, saved, 0, 1);
        if (status == Status::Ok)
            status = knio_get_field(oldFile_, 0, field, &then);
        if (status == Status::Ok)
            status = knio_restore_record(oldFile_, current, 0, 1);
        if (status == Status::Ok)
            status = knio_get_fld_def(oldFile_, field, &kind, kBrief);
        if (status == Status::Ok)
            same = SameValue(now, then, kind.type);
    }
    knio_unsave_record(oldFile_, current);
    return status != Status::Ok ? status : same ? +Status::Ok : +Status::Corrupt;
}

short UpgradeRun::RecordType(short type, int& types, int& ordinal)
{
    xio_rec_def definition{};
    short status = knio_get_rec_def(newFile_, type, &definition, kFull);
    if (status != Status::Ok)
        return status;
    std::string description = TextOf(definition.name).data();
    if (!description.empty())
        description[0] = ToUpper(description[0]);
    xio_rec_def oldType{};
    status = knio_get_rec_def(oldFile_, type, &oldType, kBrief);
    if (status != Status::Ok)
        return status;

    status = knio_rd_first(oldFile_, type, kPrimaryKey, kNoLock);
    const bool hasRecords = status == Status::Ok;
    // An empty type answers "at the start" or "at the end"; both are its normal end.
    if (status == Status::AtStart)
        status = Status::AtEnd;
    if (const short initialised = knio_init_record(newFile_, type))
        status = initialised;
    if (const short found = FindNarrowedFields(type))
        status = found;
    if (const short found = FindDroppedFields(OwnerKind::Record, type))
        status = found;
    if (hasRecords && HasWindow() && !Cancelled())
        Progress(Format("%s records (%d of %d)...", description.c_str(), ++ordinal, types), 0, true);
    const bool background = InBackground();
    std::string taskText;
    if (background) {
        xc_control_def company{};
        xc_get_control_def(&company);
        const std::string file = CapitalFirst(knPathFileName(path_)) + " - " +
                                 std::string(TextOf(company.name)).substr(0, kCompanyWidth);
        taskText = Format("%s records - %s", description.c_str(), file.c_str()).substr(0, kTaskTextWidth);
        if (hasRecords && !TerminateRequested())
            x_update_task(0, taskText.c_str());
    }

    // A user-defined record type without data fields holds nothing to carry.
    const bool empty = mark::CustomFields(oldType) && oldType.field_count == oldType.key_field_count;
    int count = 0;
    short saved = 0;
    bool terminated = false;
    while (status == Status::Ok && !Cancelled()) {
        if (TerminateRequested()) {
            terminated = true;
            break;
        }
        if (!empty) {
            ++count;
            status = CopyRecord(type);
            if (status != Status::Ok) {
                --count;
                break;
            }
        }
        if (saved != 0)
            knio_unsave_record(oldFile_, saved);
        saved = 0;
        if (const short kept = knio_save_record(oldFile_, type, &saved)) {
            status = kept;
            break;
        }
        if (background || HasWindow()) {
            short position = 0;
            knio_get_relative_position(oldFile_, type, kPrimaryKey, &position);
            if (background && !TerminateRequested())
                x_update_task(position, taskText.c_str());
            if (HasWindow() && !Cancelled() && position > 0 && position < 100)
                StatusWindow::Current()->Refresh(position);
        }
        status = knio_rd_next(oldFile_, type, kPrimaryKey, kNoLock);
    }
    const bool cancelled = Cancelled() || terminated;
    if (HasWindow() && status == Status::AtEnd && !cancelled) {
        StatusWindow::Current()->Data().pending = 1;
        StatusWindow::Current()->Refresh(100);
    }
    if (!cancelled && status == Status::AtEnd)
        if (const short end = CheckWalkEnd(type, count, saved))
            status = end;
    if (saved != 0)
        knio_unsave_record(oldFile_, saved);

    const char* noun = count == 1 ? "record" : "records";
    const std::map<short, long> fitted = std::exchange(fitted_, {});
    if (sink_.IsSet() && !TerminateRequested()) {
        if (status == Status::AtEnd) {
            if (count > 0 || !definition.hidden)
                Line(Format("%6d %s %s successfully %s", count, description.c_str(), noun,
                            mode_ == RunMode::Compact ? "compacted" : "upgraded"));
            for (const auto& [field, cut] : fitted)
                Line(Format("%6ld %s %s: %s value cut to fit '.dct' file", cut, description.c_str(),
                            cut == 1 ? "record" : "records", FieldName(newFile_, field).c_str()));
            for (const Dropped& field : dropped_)
                if (field.values > 0)
                    Line(Format("%6ld %s %s: %s not in '.dct' file, value dropped", field.values,
                                description.c_str(), field.values == 1 ? "record" : "records",
                                field.from.name));
        } else if (!cancelled) {
            Line(Format("   %s failed after %d %s %s. No changes made to file.",
                        mode_ == RunMode::Compact ? "Compact" : "Upgrade", count, description.c_str(), noun));
            if (status == Status::Corrupt)
                Line("   ERROR -- File may be corrupt - use Vavo Vedavu.");
        }
    }
    if (background && status == Status::AtEnd && count > 0)
        x_update_task(100, taskText.c_str());
    if (cancelled && (status == Status::Ok || status == Status::AtEnd))
        return Status::Cancelled;
    return status == Status::AtEnd ? +Status::Ok : status;
}

} // namespace kn::check
