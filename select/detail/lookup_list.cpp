// Starting a lookup list: its views, the key that orders it, its extra fields and its columns, and the
// record of the caller that it keeps aside while it reads.

#include "select/detail/lookup_list.h"

#include "base/dates.h"
#include "base/errors.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/kniom.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "select/conditions.h"
#include "select/detail/lookup_values.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {

using namespace lookup;

LookupView::LookupView(const xl_record_def& view)
    : definition(view), display(TextOrEmpty(view.display_fields)), extra(TextOrEmpty(view.extra_fields)),
      title(TextOrEmpty(view.title)), viewTitle(TextOrEmpty(view.view_title))
{
    Point();
}

LookupView::LookupView(const LookupView& other)
    : definition(other.definition), display(other.display), extra(other.extra), title(other.title),
      viewTitle(other.viewTitle)
{
    Point();
}

void LookupView::Point()
{
    definition.display_fields = display.c_str();
    definition.extra_fields = extra.c_str();
    definition.title = title.c_str();
    definition.view_title = viewTitle.c_str();
}

LookupList::LookupList(const xl_record_def& view)
{
    views_.emplace_back(view);
}

short LookupList::AddView(const xl_record_def& view)
{
    views_.emplace_back(view);
    return ViewCount();
}

short LookupList::Read(short (*read)(short, short, short, short))
{
    ++reads_;
    const short status = read(file_, recordType_, key_, kNoLock);
    // A damaged file ends the list where the damage lies, and the user is told so that a short list is not
    // taken for the whole file.
    const bool end = status == Status::Ok || status == Status::AtStart || status == Status::AtEnd ||
                     status == Status::NotFound;
    if (!end && failure_ == 0) {
        failure_ = status;
        xio_io_error(file_, status);
    }
    return status;
}

bool LookupList::Apply(bool startingView)
{
    const xl_record_def& view = View().definition;
    file_ = view.file;
    key_ = view.key;
    conditions_ = view.conditions;
    columns_.clear();
    page_.clear();
    ClearTyped();
    if (!SetUpKey())
        return false;
    SetUpExtras();
    MeasureLine();
    NoteConditions();
    for (int i = 0; i < display_; ++i) {
        x_value_def value{};
        xio_get_field(file_, 0, keyFields_[i].field, &value);
        select::Pack(keyFields_[i], value, prefix_);
    }
    SaveCallerRecord();
    const bool headings = view.headings || columns_.size() > 2;
    firstRow_ = headings ? 5 : 2;
    lastRow_ = static_cast<short>(std::max<int>(view.lines, firstRow_ - 1) + 1);
    if (startingView) {
        // Type-ahead of numbers and keys is filled up to the length of the value in hand.
        const KeyField& shown = keyFields_[display_];
        xio_fld_def definition;
        xio_get_fld_def(file_, shown.field, &definition, kBrief);
        x_value_def value{};
        xio_get_field(file_, 0, shown.field, &value);
        const std::string_view bare = TrimLeft(value.alpha, " ");
        fillLength_ = 0;
        if (IsNumber(definition.type))
            fillLength_ = static_cast<short>(std::max<size_t>(1, Format("%.0f", std::abs(value.num)).size()));
        else if (definition.uses_key_format && IsText(definition.type) &&
                 (xk_multi_section(definition.key_format) || std::ranges::all_of(bare, IsDigit)))
            fillLength_ = static_cast<short>(bare.size());
        strict_ = definition.type == FieldType::Phone || mark::NameFormat(definition) ||
                  (definition.uses_key_format && IsText(definition.type));
    }
    // Another view of a list starts on the record it was on.
    if (!FirstValid(true, !startingView))
        return false;
    FillPage(true);
    return true;
}

bool LookupList::SetUpKey()
{
    const xl_record_def& view = View().definition;
    std::vector<short> displayFields;
    for (const std::string_view name : Split(View().display, ',')) {
        const short field = xio_num(file_, OwnerKind::Any, 0, std::string(Trim(name)).c_str());
        if (field == 0)
            Fatal(Fault::DisplayFieldNotInKey);
        displayFields.push_back(field);
    }
    recordType_ = view.record_type;
    if (recordType_ == 0) {
        xio_fld_def first;
        xio_get_fld_def(file_, displayFields[0], &first, kBrief);
        recordType_ = first.owner;
    }
    keyFields_ = KeyFieldsOf(file_, recordType_, key_);
    primaryFields_ =
        key_ == kPrimaryKey ? std::vector<KeyField>{} : KeyFieldsOf(file_, recordType_, kPrimaryKey);
    const auto found = std::ranges::find(keyFields_, displayFields[0], &KeyField::field);
    if (found == keyFields_.end())
        Fatal(Fault::DisplayFieldNotInKey);
    display_ = static_cast<int>(found - keyFields_.begin());
    displayCount_ = std::clamp<int>(static_cast<int>(displayFields.size()), 1,
                                    static_cast<int>(keyFields_.size()) - display_);
    eachLineOneRecord_ = display_ + displayCount_ >= static_cast<int>(keyFields_.size()) || display_ > 0;
    stretched_ = false; // a merged set meets its books' records by their bytes
    for (int i = 0; i < display_ + displayCount_ && !IsMergedSet(file_); ++i)
        stretched_ |= IsText(keyFields_[i].type) && keyFields_[i].collated && keyFields_[i].followed;
    if (!view.hide_key_columns)
        for (int i = display_; i < display_ + displayCount_; ++i) {
            ListColumn column{.file = file_, .recordType = recordType_, .field = keyFields_[i].field};
            xio_get_fld_def(file_, column.field, &column.definition, kFull);
            columns_.push_back(column);
        }
    displayColumns_ = static_cast<short>(columns_.size());
    return !keyFields_.empty();
}

// An extra field of another record type is shown when this record holds that record's primary key.
void LookupList::SetUpExtras()
{
    const xl_record_def& view = View().definition;
    if (View().extra.empty())
        return;
    std::vector<short> files{file_};
    for (const short other : view.other_files) {
        if (other == 0)
            break;
        if (other != file_)
            files.push_back(other);
    }
    xio_rec_def mine;
    xio_get_rec_def(file_, recordType_, &mine, kBrief);
    for (const std::string_view name : Split(View().extra, ',')) {
        bool usable = false;
        for (const short file : files) {
            ListColumn column{.file = file,
                              .field = xio_num(file, OwnerKind::Any, 0, std::string(Trim(name)).c_str())};
            if (column.field == 0)
                continue;
            xio_get_fld_def(file, column.field, &column.definition, kFull);
            column.recordType = column.definition.owner;
            if (file == file_ && column.recordType == recordType_) {
                columns_.push_back(column);
                usable = true;
                break;
            }
            xio_rec_def owner;
            xio_get_rec_def(file, column.recordType, &owner, kBrief);
            bool reachable = column.definition.owner_kind == OwnerKind::Record &&
                             owner.key_field_count >= 1 && owner.key_field_count <= kMaxMappedFields;
            for (short k = 0; reachable && k < owner.key_field_count; ++k) {
                xio_fld_def key;
                xio_get_fld_def(file, static_cast<short>(owner.first_field + k), &key, kBrief);
                short match = 0;
                for (short f = 0; match == 0 && f < mine.field_count; ++f) {
                    xio_fld_def candidate;
                    const auto number = static_cast<short>(mine.first_field + f);
                    xio_get_fld_def(file_, number, &candidate, kBrief);
                    if (candidate.uses_key_format && key.uses_key_format &&
                        candidate.key_format == key.key_format && candidate.key_part == key.key_part)
                        match = number;
                }
                column.mapped[k] = match;
                reachable = match != 0;
            }
            if (reachable) {
                column.mappedCount = owner.key_field_count;
                columns_.push_back(column);
                usable = true;
                break;
            }
        }
        if (!usable)
            Fatal(Fault::UnknownExtraField);
    }
}

short LookupList::ColumnWidth(const ListColumn& column) const
{
    const xio_fld_def& field = column.definition;
    switch (field.type) {
    case FieldType::Alpha: {
        // A code of sections is shown with its separators, wider than it is stored.
        const short shown = field.uses_key_format && xk_multi_section(field.key_format)
                                ? xk_width(field.key_format, field.key_part)
                                : short{0};
        return std::clamp<short>(field.long_text ? 30 : std::max(field.length, shown), 1, kAlphaLength);
    }
    // As wide as "(123)456-7890", or as the field shows a number typed as it stands, when that is wider.
    case FieldType::Phone: return std::clamp<short>(field.display_length, 13, kAlphaLength);
    case FieldType::SocialSecurity: return 11;
    case FieldType::Numeric: {
        const short whole = static_cast<short>(std::max(1, field.length - field.decimals));
        return static_cast<short>(whole + (mark::Commas(field) ? (whole - 1) / 3 : 0) +
                                  (field.decimals ? field.decimals + 1 : 0) + (field.is_signed ? 1 : 0));
    }
    default: break;
    }
    if (IsChoice(field.type)) {
        // By the items of the column's own file, which may be another than the list's.
        short widest = 1;
        for (short item = 1; item <= field.items; ++item) {
            char code[kItemCodeSize]{};
            char description[kItemTextSize]{};
            xio_get_item_alpha(column.file, column.field, item, code, description);
            widest = std::max<short>(
                widest, static_cast<short>(std::strlen(View().definition.choice_mode ? code : description)));
        }
        return widest;
    }
    // A date is as wide as with its whole year, which a year outside the years of two digits is shown with.
    xp_field_def sample{.type = field.type, .four_digit_year = field.type == FieldType::Date, .sample = 1};
    x_value_def value{};
    return std::max<short>(3, xe_edit_field(&sample, &value));
}

void LookupList::MeasureLine()
{
    lineWidth_ = 2;
    for (ListColumn& column : columns_) {
        column.width = ColumnWidth(column);
        const short type = column.definition.type;
        column.right = IsNumber(type) || type == FieldType::Date || type == FieldType::Time ||
                       type == FieldType::Phone ||
                       (type == FieldType::Alpha && column.definition.right_justify);
        lineWidth_ = static_cast<short>(lineWidth_ + column.width + 1);
    }
}

std::string LookupList::Title() const
{
    if (!View().title.empty())
        return View().title;
    xio_rec_def type;
    xio_get_rec_def(file_, recordType_, &type, kFull);
    std::string title;
    if (type.key_field_count == 1 || View().definition.hide_key_columns || columns_.empty()) {
        title = TextOf(type.name);
    } else {
        title = TextOf(columns_[0].definition.description);
    }
    if (!title.empty())
        title[0] = ToUpper(title[0]);
    return title + " List";
}

void LookupList::PutBackCallerRecord()
{
    if (callerSnapshot_ == 0)
        return;
    // The records of a merged set take no locks, so its caller holds none to be given back. Nor is a record
    // held again that another user has changed since the caller read it, nor one that is gone.
    if (xio_restore_record(callerFile_, callerSnapshot_, 1, 1) == Status::Ok && !IsMergedSet(callerFile_))
        xio_lock_record(callerFile_, callerRecordType_);
    fileAt_ = At::Elsewhere;
}

void LookupList::SaveCallerRecord()
{
    // Kept across views, which may list another file: Cancel gives back what the caller held.
    if (callerSnapshot_ == 0) {
        callerSnapshot_ = xio_save_record(file_, recordType_);
        callerFile_ = file_;
        callerRecordType_ = recordType_;
    }
}

void LookupList::RestoreCallerRecord()
{
    if (callerSnapshot_ != 0)
        xio_restore_record(callerFile_, std::exchange(callerSnapshot_, 0), 1, 0);
}

void LookupList::ReleaseCallerRecord()
{
    if (callerSnapshot_ != 0)
        xio_unsave_record(callerFile_, std::exchange(callerSnapshot_, 0));
}

} // namespace kn::select
