#include "select/detail/lookup_list.h"

#include "base/abort.h"
#include "base/dates.h"
#include "base/text_utilities.h"
#include "base/values/display.h"
#include "base/values/key_format.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/bytes.h"
#include "resources/messages/select.h"
#include "select/conditions.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {
namespace {

constexpr short kDefaultWidth = 74;
constexpr int kMatchScore = 20;
constexpr int kNoScore = -9999;

bool IsText(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
}

bool IsNumber(short type)
{
    return type == FieldType::Numeric || type == FieldType::SocialSecurity;
}

bool EmptyValue(short type, const x_value_def& value)
{
    if (IsText(type))
        return TextOf(value.alpha).find_first_not_of(' ') == std::string_view::npos;
    if (type == FieldType::YesNo)
        return value.yes_no == 0;
    if (type == FieldType::Date)
        return value.date.month == 0;
    if (type == FieldType::Time)
        return value.time.hour == 0 && value.time.minute == 0 && value.time.second == 0 &&
               value.time.hundredths == 0;
    return value.num == 0;
}

std::string Digits(std::string_view text)
{
    std::string digits;
    for (const char c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

} // namespace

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
    return read(file_, recordType_, key_, kNoLock);
}

bool LookupList::Apply(bool startingView)
{
    const xl_record_def& view = View().definition;
    file_ = view.file;
    key_ = view.key;
    conditions_ = view.conditions;
    columns_.clear();
    page_.clear();
    typed_.clear();
    if (!SetUpKey())
        return false;
    SetUpExtras();
    MeasureLine();
    hasConditions_ = conditions_ != 0 && xc_conditions_exist(conditions_, file_, recordType_);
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
    if (!FirstValid(true))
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
    const auto found = std::ranges::find(keyFields_, displayFields[0], &KeyField::field);
    if (found == keyFields_.end())
        Fatal(Fault::DisplayFieldNotInKey);
    display_ = static_cast<int>(found - keyFields_.begin());
    displayCount_ = std::clamp<int>(static_cast<int>(displayFields.size()), 1,
                                    static_cast<int>(keyFields_.size()) - display_);
    eachLineOneRecord_ = display_ + displayCount_ >= static_cast<int>(keyFields_.size()) || display_ > 0;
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

short LookupList::ColumnWidth(const xio_fld_def& field) const
{
    switch (field.type) {
    case FieldType::Alpha: return std::clamp<short>(field.long_text ? 30 : field.length, 1, kAlphaLength);
    case FieldType::Phone: return 13;
    case FieldType::SocialSecurity: return 11;
    case FieldType::Numeric: {
        const short whole = static_cast<short>(std::max(1, field.length - field.decimals));
        return static_cast<short>(whole + (mark::Commas(field) ? (whole - 1) / 3 : 0) +
                                  (field.decimals ? field.decimals + 1 : 0) + (field.is_signed ? 1 : 0));
    }
    default: break;
    }
    if (IsChoice(field.type)) {
        const short number = xio_num(file_, OwnerKind::Any, 0, field.name);
        short widest = 1;
        for (short item = 1; item <= field.items; ++item) {
            char code[kItemCodeSize]{};
            char description[kItemTextSize]{};
            xio_get_item_alpha(file_, number, item, code, description);
            widest = std::max<short>(
                widest, static_cast<short>(std::strlen(View().definition.choice_mode ? code : description)));
        }
        return widest;
    }
    xp_field_def sample{.type = field.type, .sample = 1};
    x_value_def value{};
    return std::max<short>(3, xe_edit_field(&sample, &value));
}

void LookupList::MeasureLine()
{
    lineWidth_ = 2;
    for (ListColumn& column : columns_) {
        column.width = ColumnWidth(column.definition);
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

bool LookupList::InPrefix() const
{
    for (int i = 0; i < display_; ++i) {
        Comparable record;
        Comparable kept;
        FromRecord(file_, keyFields_[i], record);
        FromBlock(keyFields_[i], prefix_, kept);
        if (Compare(keyFields_[i], record, kept) != 0)
            return false;
    }
    return true;
}

bool LookupList::AllDisplayEmpty() const
{
    for (int i = display_; i < display_ + displayCount_; ++i) {
        x_value_def value{};
        xio_get_field(file_, 0, keyFields_[i].field, &value);
        if (!EmptyValue(keyFields_[i].type, value))
            return false;
    }
    return true;
}

bool LookupList::SameAsLastListed() const
{
    return anyListed_ && keyFields_.size() >= 2 &&
           RecordMatches(lastListed_, display_, display_ + displayCount_);
}

bool LookupList::RecordMatches(const uint8_t* block, int first, int end) const
{
    for (int i = first; i < end; ++i) {
        Comparable record;
        Comparable kept;
        FromRecord(file_, keyFields_[i], record);
        FromBlock(keyFields_[i], block, kept);
        if (Compare(keyFields_[i], record, kept) != 0)
            return false;
    }
    return true;
}

void LookupList::PackRecordKey(uint8_t* block) const
{
    for (const KeyField& field : keyFields_) {
        x_value_def value{};
        xio_get_field(file_, 0, field.field, &value);
        select::Pack(field, value, block);
    }
}

bool LookupList::Listable()
{
    outside_ = !InPrefix();
    if (outside_ || AllDisplayEmpty() || SameAsLastListed())
        return false;
    if (hasConditions_ && eachLineOneRecord_ &&
        !xc_meets_conditions(conditions_, file_, recordType_, 0, 1, 0))
        return false;
    const xl_record_def& view = View().definition;
    lastFilter_ = view.filter ? view.filter(view.user_data, keyFields_[display_].field) : short{1};
    return lastFilter_ != 0;
}

void LookupList::Remember()
{
    PackRecordKey(lastListed_);
    anyListed_ = true;
}

// Past every record with the display values in hand. A text from 0x80 up sorts after the largest values
// put behind them, so a read that lands on the same values reads on.
bool LookupList::StepForward()
{
    if (eachLineOneRecord_)
        return Read(xio_rd_next) == Status::Ok;
    uint8_t from[kKeyBlockSize]{};
    PackRecordKey(from);
    for (size_t i = display_ + displayCount_; i < keyFields_.size(); ++i)
        PutLargest(file_, keyFields_[i]);
    short status = Read(xio_rd_gt);
    while (status == Status::Ok && RecordMatches(from, 0, display_ + displayCount_))
        status = Read(xio_rd_next);
    return status == Status::Ok;
}

bool LookupList::StepBackward()
{
    if (eachLineOneRecord_)
        return Read(xio_rd_previous) == Status::Ok;
    uint8_t from[kKeyBlockSize]{};
    PackRecordKey(from);
    for (size_t i = display_ + displayCount_; i < keyFields_.size(); ++i)
        PutSmallest(file_, keyFields_[i]);
    short status = Read(xio_rd_ge);
    if (status == Status::Ok || status == Status::AtEnd)
        status = status == Status::Ok ? Read(xio_rd_previous) : Read(xio_rd_last);
    while (status == Status::Ok && RecordMatches(from, 0, display_ + displayCount_))
        status = Read(xio_rd_previous);
    return status == Status::Ok;
}

bool LookupList::NextValid()
{
    while (StepForward()) {
        if (Listable()) {
            Remember();
            return true;
        }
        if (outside_)
            return false;
    }
    return false;
}

bool LookupList::PreviousValid()
{
    while (StepBackward()) {
        if (Listable()) {
            Remember();
            return true;
        }
        if (outside_)
            return false;
    }
    return false;
}

void LookupList::PutPrefix()
{
    xio_clr_record(file_, recordType_);
    for (int i = 0; i < display_; ++i)
        select::PutField(file_, keyFields_[i], prefix_);
}

// From the record buffer's key, or from the start of the list; backward when nothing follows.
bool LookupList::FirstValid(bool fromBuffer)
{
    anyListed_ = false;
    if (!fromBuffer) {
        PutPrefix();
        for (size_t i = display_; i < keyFields_.size(); ++i) // negative numbers lie below zero
            PutSmallest(file_, keyFields_[i]);
    }
    short status = Read(xio_rd_ge);
    if (status != Status::Ok && display_ == 0 && !fromBuffer)
        status = Read(xio_rd_first);
    if (status == Status::Ok) {
        if (Listable()) {
            Remember();
            return true;
        }
        if (!outside_ && NextValid())
            return true;
    }
    return LastValid();
}

bool LookupList::LastValid()
{
    anyListed_ = false;
    short status;
    if (display_ == 0) {
        status = Read(xio_rd_last);
    } else {
        PutPrefix();
        for (size_t i = display_; i < keyFields_.size(); ++i)
            PutLargest(file_, keyFields_[i]);
        status = Read(xio_rd_gt);
        while (status == Status::Ok && InPrefix())
            status = Read(xio_rd_next);
        status = status == Status::Ok ? Read(xio_rd_previous) : Read(xio_rd_last);
    }
    if (status != Status::Ok)
        return false;
    if (Listable()) {
        Remember();
        return true;
    }
    return !outside_ && PreviousValid();
}

PageLine LookupList::MakeLine()
{
    PageLine line;
    for (const KeyField& field : keyFields_) {
        x_value_def value{};
        xio_get_field(file_, 0, field.field, &value);
        select::Pack(field, value, line.key);
    }
    line.text = LineText();
    line.filter = lastFilter_;
    return line;
}

std::string LookupList::LineText()
{
    std::string text;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const ListColumn& column = columns_[c];
        std::string value = ColumnText(column, static_cast<int>(c));
        value.resize(std::min<size_t>(value.size(), column.width));
        const size_t pad = column.width - value.size();
        text += column.right ? std::string(pad, ' ') + value : value + std::string(pad, ' ');
        text += ' ';
    }
    return text;
}

std::string LookupList::ColumnText(const ListColumn& column, int index)
{
    if (column.recordType != recordType_ || column.file != file_) {
        xio_clr_record(column.file, column.recordType);
        xio_rec_def owner;
        xio_get_rec_def(column.file, column.recordType, &owner, kBrief);
        for (short k = 0; k < column.mappedCount; ++k) {
            x_value_def value{};
            xio_get_field(file_, 0, column.mapped[k], &value);
            xio_put_field(column.file, 0, static_cast<short>(owner.first_field + k), &value);
        }
        if (xio_rd_record(column.file, column.recordType, kPrimaryKey, kNoLock) != Status::Ok)
            return "";
    }
    x_value_def value{};
    xio_get_field(column.file, 0, column.field, &value);
    const xio_fld_def& field = column.definition;
    if (IsChoice(field.type)) {
        char code[kItemCodeSize]{};
        char description[kItemTextSize]{};
        if (value.num >= 1 && value.num <= field.items)
            xio_get_item_alpha(column.file, column.field, static_cast<short>(value.num), code, description);
        return View().definition.choice_mode ? code : description;
    }
    if (field.type == FieldType::Alpha && field.long_text)
        return std::string(TextOrEmpty(value.text).substr(0, 30));
    if (field.type == FieldType::Alpha && mark::NameFormat(field) && index != 0) {
        xe_edit_name(value.alpha, NameForm::Full);
        return value.alpha;
    }
    xp_field_def shown{.type = field.type,
                       .width = column.width,
                       .is_key = field.uses_key_format,
                       .key_kind = field.key_format,
                       .key_part = field.key_part,
                       .decimals = field.decimals,
                       .sign = field.is_signed,
                       .commas = mark::Commas(field),
                       .right_justify = column.right};
    xe_edit_field(&shown, &value);
    return std::string(TrimRight(value.alpha, " ").substr(0, column.width));
}

void LookupList::FillPage(bool backFill)
{
    page_.clear();
    page_.push_back(MakeLine());
    current_line_ = 0;
    fileAt_ = At::Back;
    while (static_cast<int>(page_.size()) < Rows() && Forward())
        ;
    if (backFill)
        while (static_cast<int>(page_.size()) < Rows() && Backward())
            ++current_line_;
}

// The file on a line's record, and that record the last one listed.
void LookupList::PositionAt(const PageLine& line)
{
    xio_clr_record(file_, recordType_);
    for (const KeyField& field : keyFields_)
        select::PutField(file_, field, line.key);
    Read(xio_rd_ge);
    std::memcpy(lastListed_, line.key, kKeyBlockSize);
    anyListed_ = true;
}

bool LookupList::Forward()
{
    if (fileAt_ != At::Back)
        PositionAt(page_.back());
    if (!NextValid()) {
        fileAt_ = At::Elsewhere;
        return false;
    }
    page_.push_back(MakeLine());
    fileAt_ = At::Back;
    return true;
}

bool LookupList::Backward()
{
    if (fileAt_ != At::Front)
        PositionAt(page_.front());
    if (!PreviousValid()) {
        fileAt_ = At::Elsewhere;
        return false;
    }
    page_.push_front(MakeLine());
    fileAt_ = At::Front;
    return true;
}

bool LookupList::Down()
{
    if (current_line_ + 1 < static_cast<int>(page_.size())) {
        ++current_line_;
        return true;
    }
    if (!Forward())
        return false;
    if (static_cast<int>(page_.size()) > Rows())
        page_.pop_front();
    current_line_ = static_cast<int>(page_.size()) - 1;
    return true;
}

bool LookupList::Up()
{
    if (current_line_ > 0) {
        --current_line_;
        return true;
    }
    if (!Backward())
        return false;
    if (static_cast<int>(page_.size()) > Rows()) {
        page_.pop_back();
        if (fileAt_ == At::Back)
            fileAt_ = At::Elsewhere;
    }
    current_line_ = 0;
    return true;
}

bool LookupList::Scroll(bool down)
{
    if (!(down ? Forward() : Backward()))
        return false;
    if (static_cast<int>(page_.size()) > Rows()) {
        if (down) {
            page_.pop_front();
        } else {
            page_.pop_back();
            fileAt_ = At::Front;
        }
    }
    return true;
}

bool LookupList::PageDown()
{
    int moved = 0;
    while (moved < Rows() && Forward()) {
        if (static_cast<int>(page_.size()) > Rows())
            page_.pop_front();
        ++moved;
    }
    if (moved > 0)
        return true;
    if (current_line_ + 1 < static_cast<int>(page_.size())) {
        current_line_ = static_cast<int>(page_.size()) - 1;
        return true;
    }
    return false;
}

bool LookupList::PageUp()
{
    int moved = 0;
    while (moved < Rows() && Backward()) {
        if (static_cast<int>(page_.size()) > Rows()) {
            page_.pop_back();
            fileAt_ = At::Front;
        }
        ++moved;
    }
    if (moved > 0)
        return true;
    if (current_line_ > 0) {
        current_line_ = 0;
        return true;
    }
    return false;
}

bool LookupList::Home(bool farthest)
{
    if (!farthest && current_line_ != 0) {
        current_line_ = 0;
        return true;
    }
    if (!FirstValid(false))
        return false;
    FillPage(false);
    return true;
}

bool LookupList::End(bool farthest)
{
    if (!farthest && current_line_ + 1 != static_cast<int>(page_.size())) {
        current_line_ = static_cast<int>(page_.size()) - 1;
        return true;
    }
    if (!LastValid())
        return false;
    page_.clear();
    page_.push_back(MakeLine());
    fileAt_ = At::Front;
    while (static_cast<int>(page_.size()) < Rows() && Backward())
        ;
    current_line_ = static_cast<int>(page_.size()) - 1;
    return true;
}

void LookupList::JumpTo(short percent)
{
    ++reads_;
    if (xio_set_relative_position(file_, recordType_, key_, std::clamp<short>(percent, 0, 100)) ==
        Status::Ok) {
        anyListed_ = false;
        if (Listable() || (!outside_ && NextValid())) {
            Remember();
            FillPage(true);
            return;
        }
    }
    End(true);
}

short LookupList::RelativePosition()
{
    if (!page_.empty())
        PositionAt(page_[current_line_]);
    fileAt_ = At::Elsewhere;
    return xio_get_relative_position(file_, recordType_, key_);
}

void LookupList::GotoCurrent()
{
    if (page_.empty())
        return;
    PositionAt(page_[current_line_]);
    fileAt_ = At::Elsewhere;
}

bool LookupList::NeighbourKey(bool after, uint8_t* key)
{
    const int other = current_line_ + (after ? 1 : -1);
    if (other >= 0 && other < static_cast<int>(page_.size())) {
        std::memcpy(key, page_[other].key, kKeyBlockSize);
        return true;
    }
    PositionAt(page_[current_line_]);
    fileAt_ = At::Elsewhere;
    if (!(after ? NextValid() : PreviousValid()))
        return false;
    std::memcpy(key, MakeLine().key, kKeyBlockSize);
    return true;
}

bool LookupList::ShowKey(const uint8_t* key)
{
    for (size_t n = 0; n < page_.size(); ++n)
        if (std::memcmp(page_[n].key, key, kKeyBlockSize) == 0) {
            current_line_ = static_cast<int>(n);
            return true;
        }
    xio_clr_record(file_, recordType_);
    for (const KeyField& field : keyFields_)
        select::PutField(file_, field, key);
    if (!FirstValid(true))
        return false;
    FillPage(true);
    return true;
}

bool LookupList::ListEnds(uint8_t* first, uint8_t* last)
{
    if (!End(true))
        return false;
    std::memcpy(last, CurrentKey(), kKeyBlockSize);
    Home(true);
    std::memcpy(first, CurrentKey(), kKeyBlockSize);
    return true;
}

bool LookupList::Refill()
{
    hasConditions_ = conditions_ != 0 && xc_conditions_exist(conditions_, file_, recordType_);
    const int line = current_line_;
    if (!page_.empty()) {
        PositionAt(page_.front());
        anyListed_ = false;
        if (Listable() || (!outside_ && NextValid())) {
            Remember();
            FillPage(false);
            Select(line);
            return true;
        }
    }
    if (!FirstValid(false))
        return false;
    FillPage(true);
    return true;
}

void LookupList::PutBackCallerRecord()
{
    if (callerSnapshot_ == 0)
        return;
    xio_restore_record(file_, callerSnapshot_, 1, 1);
    xio_lock_record(file_, recordType_);
    fileAt_ = At::Elsewhere;
}

void LookupList::SaveCallerRecord()
{
    if (callerSnapshot_ == 0)
        callerSnapshot_ = xio_save_record(file_, recordType_);
}

void LookupList::RestoreCallerRecord()
{
    if (callerSnapshot_ != 0)
        xio_restore_record(file_, std::exchange(callerSnapshot_, 0), 1, 0);
}

void LookupList::ReleaseCallerRecord()
{
    if (callerSnapshot_ != 0)
        xio_unsave_record(file_, std::exchange(callerSnapshot_, 0));
}

// Type-ahead.

std::string LookupList::DisplayedText() const
{
    const KeyField& shown = keyFields_[display_];
    x_value_def value{};
    xio_get_field(file_, 0, shown.field, &value);
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    if (IsChoice(field.type)) {
        char description[kItemTextSize]{};
        if (value.num >= 1 && value.num <= field.items)
            xio_get_item_alpha(file_, shown.field, static_cast<short>(value.num), nullptr, description);
        return description;
    }
    if (IsNumber(field.type))
        return Format("%.0f", std::abs(value.num));
    if (field.type == FieldType::Alpha || field.type == FieldType::Phone)
        return std::string(TrimLeft(value.alpha, " "));
    xp_field_def shownAs{.type = field.type};
    xe_edit_field(&shownAs, &value);
    return std::string(Trim(value.alpha, " "));
}

bool LookupList::Matches(const std::string& typed) const
{
    const std::string shown = DisplayedText();
    const short type = keyFields_[display_].type;
    if (type == FieldType::Phone)
        return shown.starts_with(typed);
    if (type == FieldType::Alpha && fillLength_ == 0 && !strict_)
        return shown.starts_with(typed);
    size_t s = 0;
    for (const char c : typed) {
        if (!IsAlnum(c))
            continue;
        while (s < shown.size() && !IsAlnum(shown[s]))
            ++s;
        if (s == shown.size() || AsciiLower(shown[s]) != AsciiLower(c))
            return false;
        ++s;
    }
    return true;
}

bool LookupList::ValueFromTyped(const std::string& typed, x_value_def& value) const
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    value = {};
    switch (field.type) {
    case FieldType::YesNo: value.yes_no = AsciiUpper(typed[0]) == 'X'; return true;
    case FieldType::Date: {
        // Parts not typed yet: the first month or day, and the year of the line in hand.
        x_value_def here{};
        if (!page_.empty())
            Unpack(shown, page_[current_line_].key, here);
        const std::string digits = Digits(typed);
        const bool shortFirst = typed.size() > 1 && !IsDigit(typed[1]);
        const int style = xd_date_format();
        const bool dayFirst = style == DateStyle::DayMonthYear || style == DateStyle::DayMonthYearSlash;
        const bool yearFirst = style == DateStyle::YearMonthDay || style == DateStyle::YearMonthDaySlash;
        // The largest value of each part in typing order; 0 for a year.
        const short largest[3] = {static_cast<short>(yearFirst  ? 0
                                                     : dayFirst ? 31
                                                                : 12),
                                  static_cast<short>(yearFirst  ? 12
                                                     : dayFirst ? 12
                                                                : 31),
                                  static_cast<short>(yearFirst ? 31 : 0)};
        short parts[3] = {0, 0, -1};
        if (yearFirst)
            parts[0] = -1, parts[2] = 0;
        size_t at = 0;
        for (int p = 0; p < 3 && at < digits.size(); ++p) {
            const size_t width =
                p == 0 && shortFirst ? 1 : (largest[p] == 0 && digits.size() - at >= 4 ? 4 : 2);
            // A part begun is read as its first digits ("1" of a day stands for 10), unless that is too much.
            const std::string part = digits.substr(at, width);
            std::string padded = part;
            padded.resize(width, '0');
            short number = static_cast<short>(ParseInt(padded));
            if (largest[p] != 0 && number > largest[p])
                number = static_cast<short>(ParseInt(part));
            if (largest[p] == 0 && width == 2)
                number = static_cast<short>(number + 1900);
            parts[p] = number;
            at += width;
        }
        short month = dayFirst ? parts[1] : yearFirst ? parts[1] : parts[0];
        short day = dayFirst ? parts[0] : yearFirst ? parts[2] : parts[1];
        const short year = yearFirst ? parts[0] : parts[2];
        value.date = {std::max<short>(month, 1), std::max<short>(day, 1), year >= 0 ? year : here.date.year};
        return true;
    }
    case FieldType::Time: {
        const std::string digits = Digits(typed);
        const bool shortFirst = typed.size() > 1 && !IsDigit(typed[1]);
        short parts[4]{};
        size_t at = 0;
        for (int p = 0; p < 4 && at < digits.size(); ++p) {
            const size_t width = p == 0 && shortFirst ? 1 : 2;
            parts[p] = static_cast<short>(ParseInt(digits.substr(at, width)));
            at += width;
        }
        value.time = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    case FieldType::Phone: {
        std::string digits = Digits(typed);
        const bool local = !typed.starts_with('(') && digits.size() <= 7;
        digits.resize(local ? 7 : 10, '0');
        CopyText(value.alpha, local ? Format("%s-%s", digits.substr(0, 3).c_str(), digits.substr(3).c_str())
                                    : Format("(%s)%s-%s", digits.substr(0, 3).c_str(),
                                             digits.substr(3, 3).c_str(), digits.substr(6).c_str()));
        return true;
    }
    default: break;
    }
    if (IsChoice(field.type)) {
        for (short item = 1; item <= field.items; ++item) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(file_, shown.field, item, nullptr, description);
            if (CompareBlind(std::string(description).substr(0, typed.size()).c_str(), typed.c_str()) == 0) {
                value.num = item;
                return true;
            }
        }
        return false;
    }
    std::string text = typed;
    const bool letterFirst = IsAlpha(typed[0]);
    const bool ignoreFill = letterFirst && (!field.uses_key_format || !xk_multi_section(field.key_format));
    if (fillLength_ > 0 && !ignoreFill && static_cast<int>(text.size()) < fillLength_)
        text.resize(fillLength_, '0');
    if (IsNumber(field.type))
        value.num = ParseDouble(text);
    else
        CopyText(value.alpha, text);
    return true;
}

void LookupList::ShowFound()
{
    PageLine found = MakeLine();
    for (size_t n = 0; n < page_.size(); ++n)
        if (std::memcmp(page_[n].key, found.key, kKeyBlockSize) == 0) {
            current_line_ = static_cast<int>(n);
            return;
        }
    FillPage(true);
}

bool LookupList::DirectSearch(const std::string& typed)
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    std::vector<short> fills{fillLength_};
    if (fillLength_ > 0 && (IsNumber(field.type) || field.uses_key_format)) {
        const short longest =
            IsNumber(field.type) ? field.length : xk_width(field.key_format, field.key_part);
        for (short fill = static_cast<short>(fillLength_ + 1); fill <= longest; ++fill)
            fills.push_back(fill);
        for (short fill = 1; fill < fillLength_; ++fill)
            fills.push_back(fill);
    }
    const short kept = fillLength_;
    for (const short fill : fills) {
        fillLength_ = fill;
        for (const bool switched : {false, true}) {
            std::string attempt = typed;
            if (switched) {
                char& last = attempt.back();
                if (!IsAlpha(last))
                    continue;
                last = IsUpper(last) ? AsciiLower(last) : AsciiUpper(last);
            }
            x_value_def value{};
            if (!ValueFromTyped(attempt, value))
                continue;
            PutPrefix();
            xio_put_field(file_, 0, shown.field, &value);
            if (FirstValid(true) && Matches(attempt)) {
                fillLength_ = kept;
                ShowFound();
                return true;
            }
        }
    }
    fillLength_ = kept;
    return false;
}

// The record among those that start with the first character that the typed text fits best.
bool LookupList::FitSearch()
{
    const KeyField& shown = keyFields_[display_];
    x_value_def start{};
    start.alpha[0] = typed_[0];
    PutPrefix();
    xio_put_field(file_, 0, shown.field, &start);
    int best = kNoScore;
    uint8_t bestKey[kKeyBlockSize]{};
    const std::string candidate = typed_;
    for (bool found = FirstValid(true); found; found = NextValid()) {
        const std::string text = DisplayedText();
        if (text.empty() || AsciiLower(text[0]) != AsciiLower(typed_[0]))
            break;
        const int score = x_fit_score(candidate.c_str(), text.c_str(), 1);
        if (score > best) {
            best = score;
            for (const KeyField& field : keyFields_) {
                x_value_def value{};
                xio_get_field(file_, 0, field.field, &value);
                select::Pack(field, value, bestKey);
            }
        }
    }
    if (best == kNoScore || best < bestScore_)
        return false;
    bestScore_ = best;
    PageLine line;
    std::memcpy(line.key, bestKey, kKeyBlockSize);
    PositionAt(line);
    anyListed_ = false;
    Listable();
    ShowFound();
    return true;
}

bool LookupList::TypeCharacter(char character)
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    if (View().definition.hide_key_columns || typed_.size() >= kMaxTyped)
        return false;
    if (field.uses_key_format && xk_multi_section(field.key_format) && !IsAlnum(character))
        return true;
    const std::deque<PageLine> page = page_;
    const int line = current_line_;
    typed_ += character;
    if (field.type == FieldType::Phone) {
        const std::string digits = Digits(typed_);
        if (typed_.starts_with('(') || digits.size() > 7 || (digits.size() == 1 && typed_.size() == 1)) {
            std::string punctuated = "(" + digits.substr(0, 3);
            if (digits.size() > 3)
                punctuated += ")" + digits.substr(3, 3);
            if (digits.size() > 6)
                punctuated += "-" + digits.substr(6);
            typed_ = punctuated;
        }
    }
    if (IsChoice(field.type)) {
        // The item that the typed text fits best, among those with its first letter.
        int best = kNoScore;
        std::string bestText;
        for (short item = 1; item <= field.items; ++item) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(file_, shown.field, item, nullptr, description);
            const int score = x_fit_score(typed_.c_str(), description, 1);
            if (AsciiLower(description[0]) == AsciiLower(typed_[0]) && score > best) {
                best = score;
                bestText = description;
            }
        }
        if (!bestText.empty())
            typed_ = bestText.substr(0, std::max(typed_.size(), size_t{1}));
    }
    const bool fill = fillLength_ > 0 && !(IsAlpha(typed_[0]) &&
                                           (!field.uses_key_format || !xk_multi_section(field.key_format)));
    const bool direct = typed_.size() == 1 || fill || strict_ || field.type != FieldType::Alpha;
    const bool found = direct ? DirectSearch(typed_) : FitSearch();
    if (found) {
        if (direct)
            bestScore_ = kMatchScore;
        return true;
    }
    typed_.pop_back();
    page_ = page;
    current_line_ = line;
    fileAt_ = At::Elsewhere;
    return false;
}

bool LookupList::Backspace()
{
    if (typed_.empty())
        return false;
    typed_.pop_back();
    return true;
}

} // namespace kn::select
