// Filling a lookup list: which records it lists, stepping past those that share the display values, and
// the text of each line on the page.

#include "select/detail/lookup_list.h"

#include "base/dates.h"
#include "base/errors.h"
#include "base/internal/two_digit_years.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/kniom.h"
#include "datafile/marks.h"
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

bool LookupList::InPrefix() const
{
    return RecordHoldsBlock(file_, std::span(keyFields_).first(static_cast<size_t>(display_)), prefix_);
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

// Members of a merged set may hold records of one key. Where the shown values are the whole key, each is
// listed on a line of its own; a line of the values of a part of the key stands for them in every member.
bool LookupList::SameAsLastListed() const
{
    const bool wholeKeyShown = display_ + displayCount_ >= static_cast<int>(keyFields_.size());
    return anyListed_ && keyFields_.size() >= 2 &&
           RecordMatches(lastListed_, display_, display_ + displayCount_) &&
           (!wholeKeyShown || lastListedMember_ == MemberInHand());
}

// The file of the merged set's member that gave the record in hand; 0 for a single file.
short LookupList::MemberInHand() const
{
    return IsMergedSet(file_) ? kniom_current_file(file_) : short{0};
}

bool LookupList::RecordMatches(const uint8_t* block, int first, int end) const
{
    return RecordHoldsBlock(
        file_, std::span(keyFields_).subspan(static_cast<size_t>(first), static_cast<size_t>(end - first)),
        block);
}

void LookupList::PackRecordKey(uint8_t* block) const
{
    for (const KeyField& field : keyFields_) {
        x_value_def value{};
        xio_get_field(file_, 0, field.field, &value);
        select::Pack(field, value, block);
    }
}

bool LookupList::InStretchOf(const uint8_t* block, int end) const
{
    return RecordMatchesBlockInKeyOrder(file_, std::span(keyFields_).first(static_cast<size_t>(end)), block);
}

int LookupList::CompareShown(const uint8_t* block) const
{
    return CompareRecordWithBlock(file_, std::span(keyFields_).first(static_cast<size_t>(ShownEnd())), block);
}

// Any condition of the set, also one that names only a record this one leads to (its customer): one that
// does not apply to the record is met by it.
void LookupList::NoteConditions()
{
    hasConditions_ = conditions_ != 0 && xc_conditions_exist(conditions_, file_, 0);
}

// Where a language orders the key, records of a prefix alike but for an accent lie in turn with its own.
bool LookupList::Listable()
{
    const bool inPrefix = InPrefix();
    outside_ = !inPrefix && !(stretched_ && InStretchOf(prefix_, display_));
    if (!inPrefix || AllDisplayEmpty() || SameAsLastListed())
        return false;
    // A condition on a record that this one leads to (its customer) is met by that record, read for it: the
    // buffer holds whichever one was read last.
    if (hasConditions_ && eachLineOneRecord_ &&
        !xc_meets_conditions(conditions_, file_, recordType_, 0, 1, 1))
        return false;
    const xl_record_def& view = View().definition;
    lastFilter_ = view.filter ? view.filter(view.user_data, keyFields_[display_].field) : short{1};
    return lastFilter_ != 0;
}

void LookupList::Remember()
{
    PackRecordKey(lastListed_);
    lastListedMember_ = MemberInHand();
    anyListed_ = true;
}

// Past every record with the display values in hand. A text from 0x80 up sorts after the largest values
// put behind them, so a read that lands on the same values reads on.
bool LookupList::StepForward()
{
    if (GroupsStretched()) {
        uint8_t from[kKeyBlockSize]{};
        PackRecordKey(from);
        return SeekValue(from, true, false);
    }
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
    if (GroupsStretched()) {
        uint8_t from[kKeyBlockSize]{};
        PackRecordKey(from);
        return SeekValue(from, false, false);
    }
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

// Where a language orders the key and more of it follows the shown values, the records of values alike but
// for an accent lie in turn in one stretch of the key, whichever value comes first there. Each value is a
// line of its own, in the order of the values: the next one is found by reading through the stretch of the
// values in hand, or, when none there follows them, through the stretch after it.
short LookupList::ReadStretchStart(const uint8_t* block)
{
    xio_clr_record(file_, recordType_);
    for (int i = 0; i < ShownEnd(); ++i)
        select::PutField(file_, keyFields_[i], block, true);
    for (size_t i = static_cast<size_t>(ShownEnd()); i < keyFields_.size(); ++i)
        PutSmallest(file_, keyFields_[i]);
    return Read(xio_rd_ge);
}

short LookupList::GoToRecord(const uint8_t* block)
{
    xio_clr_record(file_, recordType_);
    for (const KeyField& field : keyFields_)
        select::PutField(file_, field, block);
    return Read(xio_rd_ge);
}

// To a record of the nearest values after (or before) the block's, or of the block's own when asked.
bool LookupList::SeekValue(const uint8_t* block, bool forward, bool orEqual)
{
    uint8_t kept[kKeyBlockSize]{};
    bool found = false;
    short status = ReadStretchStart(block);
    for (; status == Status::Ok && InStretchOf(block, ShownEnd()); status = Read(xio_rd_next)) {
        const int order = forward ? CompareShown(block) : -CompareShown(block);
        if ((order > 0 || (orEqual && order == 0)) &&
            (!found || (forward ? CompareShown(kept) < 0 : CompareShown(kept) > 0))) {
            PackRecordKey(kept);
            found = true;
        }
    }
    if (!found && !forward) {
        status = ReadStretchStart(block);
        status = status == Status::Ok ? Read(xio_rd_previous) : Read(xio_rd_last);
    }
    if (!found && status == Status::Ok) {
        // The stretch beside: its first value forward, its last backward.
        uint8_t beside[kKeyBlockSize]{};
        PackRecordKey(beside);
        std::memcpy(kept, beside, kKeyBlockSize);
        found = true;
        for (; status == Status::Ok && InStretchOf(beside, ShownEnd());
             status = Read(forward ? xio_rd_next : xio_rd_previous))
            if (forward ? CompareShown(kept) < 0 : CompareShown(kept) > 0)
                PackRecordKey(kept);
    }
    return found && GoToRecord(kept) == Status::Ok;
}

// To the first (or last) values of the stretch in hand.
void LookupList::ToEndOfStretch(bool last)
{
    uint8_t held[kKeyBlockSize]{};
    uint8_t kept[kKeyBlockSize]{};
    PackRecordKey(held);
    std::memcpy(kept, held, kKeyBlockSize);
    for (short status = ReadStretchStart(held); status == Status::Ok && InStretchOf(held, ShownEnd());
         status = Read(xio_rd_next))
        if (last ? CompareShown(kept) > 0 : CompareShown(kept) < 0)
            PackRecordKey(kept);
    GoToRecord(kept);
}

bool LookupList::StepToListable(bool forward)
{
    while (forward ? StepForward() : StepBackward()) {
        if (Listable()) {
            Remember();
            return true;
        }
        if (outside_)
            return false;
    }
    return false;
}

bool LookupList::NextValid()
{
    return StepToListable(true);
}

bool LookupList::PreviousValid()
{
    return StepToListable(false);
}

void LookupList::PutPrefix()
{
    xio_clr_record(file_, recordType_);
    for (int i = 0; i < display_; ++i)
        select::PutField(file_, keyFields_[i], prefix_);
}

// The record that the key stands on, when it is the one in the buffer: among records that share the key's
// values, a search would take the first.
bool LookupList::ReadCurrentAgain()
{
    const PageLine held = RecordKeys();
    if (Read(xio_rd_current) == Status::Ok && RecordHoldsBlock(file_, keyFields_, held.key) &&
        RecordHoldsBlock(file_, primaryFields_, held.primary))
        return true;
    xio_clr_record(file_, recordType_);
    for (const KeyField& field : keyFields_)
        select::PutField(file_, field, held.key);
    return false;
}

// From the record buffer's key, or from the start of the list; backward when nothing follows.
bool LookupList::FirstValid(bool fromBuffer, bool currentFirst)
{
    anyListed_ = false;
    if (!fromBuffer) {
        PutPrefix();
        for (size_t i = display_; i < keyFields_.size(); ++i) // negative numbers lie below zero
            PutSmallest(file_, keyFields_[i]);
    }
    const auto fromKey = [&] {
        if (!GroupsStretched())
            return Read(xio_rd_ge);
        uint8_t from[kKeyBlockSize]{};
        PackRecordKey(from);
        return SeekValue(from, true, true) ? short{Status::Ok} : short{Status::AtEnd};
    };
    short status = currentFirst && ReadCurrentAgain() ? short{Status::Ok} : fromKey();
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
        while (status == Status::Ok && (InPrefix() || (stretched_ && InStretchOf(prefix_, display_))))
            status = Read(xio_rd_next);
        status = status == Status::Ok ? Read(xio_rd_previous) : Read(xio_rd_last);
    }
    if (status != Status::Ok)
        return false;
    if (GroupsStretched())
        ToEndOfStretch(true);
    if (Listable()) {
        Remember();
        return true;
    }
    return !outside_ && PreviousValid();
}

PageLine LookupList::RecordKeys() const
{
    PageLine line;
    const auto pack = [&](std::span<const KeyField> fields, uint8_t* block) {
        for (const KeyField& field : fields) {
            x_value_def value{};
            xio_get_field(file_, 0, field.field, &value);
            select::Pack(field, value, block);
        }
    };
    pack(keyFields_, line.key);
    pack(primaryFields_, line.primary);
    line.member = MemberInHand();
    return line;
}

// A line of a group holds no values after the display fields: whichever of the group's records it was made
// from, it is the same line, and a key block handed out for it finds it on the page again.
PageLine LookupList::MakeLine()
{
    PageLine line = RecordKeys();
    if (!eachLineOneRecord_) {
        const size_t shownEnd = static_cast<size_t>(keyFields_[display_ + displayCount_].offset);
        std::memset(line.key + shownEnd, 0, kKeyBlockSize - shownEnd);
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
    // The field the list goes by keeps its stored form, which is what is typed to find a line; without the
    // key's columns it is not shown at all.
    const bool listedField = displayColumns_ > 0 && index == 0;
    if (field.type == FieldType::Alpha && mark::NameFormat(field) && !listedField) {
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
                       .right_justify = column.right,
                       .four_digit_year = ShownWithWholeYear(field.type, value.date.year)};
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

// A line of a group holds nothing after its shown values, and its group may start below zero there.
void LookupList::PutLineKey(const uint8_t* key)
{
    xio_clr_record(file_, recordType_);
    for (const KeyField& field : keyFields_)
        select::PutField(file_, field, key);
    if (!eachLineOneRecord_)
        for (size_t i = display_ + displayCount_; i < keyFields_.size(); ++i)
            PutSmallest(file_, keyFields_[i]);
}

// The file on a line's record, and that record the last one listed. A record that another workstation has
// deleted or changed since it was listed leaves the file on the record after its place, when there is one.
// A line of a group stands for the group's first record, whichever of its records the line was made from as
// the list read up or down.
LookupList::Landing LookupList::PositionAt(const PageLine& line)
{
    xio_clr_record(file_, recordType_);
    Landing landing = Landing::OnLine;
    if (!eachLineOneRecord_ || !PositionAtOwnEntry(line)) {
        PutLineKey(line.key);
        // A line of a group is taken up by any record of the group; a line of one record only by that record,
        // which may show the same values as the next.
        const int compared =
            eachLineOneRecord_ ? static_cast<int>(keyFields_.size()) : display_ + displayCount_;
        short status = GroupsStretched() ? ReadStretchStart(line.key) : Read(xio_rd_ge);
        if (GroupsStretched())
            while (status == Status::Ok && InStretchOf(line.key, compared) &&
                   !RecordMatches(line.key, 0, compared))
                status = Read(xio_rd_next);
        if (status != Status::Ok)
            landing = Landing::AtEnd;
        else if (!RecordMatches(line.key, 0, compared))
            landing = Landing::Past;
        else if (eachLineOneRecord_ && line.member != 0)
            landing = OntoOwnRecord(line);
        else if (eachLineOneRecord_ && !RecordHoldsBlock(file_, primaryFields_, line.primary))
            landing = Landing::Past;
    }
    std::memcpy(lastListed_, line.key, kKeyBlockSize);
    lastListedMember_ = line.member;
    anyListed_ = true;
    return landing;
}

// A search of a merged set finds the first of the records of the key, which come member by member; the
// line's own follows among them.
LookupList::Landing LookupList::OntoOwnRecord(const PageLine& line)
{
    while (MemberInHand() != line.member || !RecordHoldsBlock(file_, primaryFields_, line.primary)) {
        if (Read(xio_rd_next) != Status::Ok)
            return Landing::AtEnd;
        if (!RecordMatches(line.key, 0, static_cast<int>(keyFields_.size())))
            return Landing::Past;
    }
    return Landing::OnLine;
}

// The page's first or last line. When its record is gone and others share its values, the search lands on
// the first of them, which may lie on either side of where it was: the nearest line whose record is still
// there tells the place, as records of the same values keep their order.
LookupList::Landing LookupList::PositionAtEdge(bool back)
{
    const PageLine& edge = back ? page_.back() : page_.front();
    const Landing landing = PositionAt(edge);
    if (landing != Landing::Past || !eachLineOneRecord_ || primaryFields_.empty() ||
        !RecordMatches(edge.key, 0, static_cast<int>(keyFields_.size())))
        return landing;
    const auto last = static_cast<int>(page_.size()) - 1;
    for (int n = 1; n <= last; ++n) {
        const PageLine& line = page_[static_cast<size_t>(back ? last - n : n)];
        if (PositionAtOwnEntry(line)) {
            std::memcpy(lastListed_, line.key, kKeyBlockSize);
            lastListedMember_ = line.member;
            anyListed_ = true;
            return Landing::OnLine;
        }
    }
    return PositionAt(edge);
}

// A search by the alternate key would land on the first of the records that share the line's values: the
// record itself, found by its primary key, stands the key's index on its own entry among them.
bool LookupList::PositionAtOwnEntry(const PageLine& line)
{
    // Putting a merged set back on a record read by its primary key leaves the other members where they
    // stand by that key, not by the list's.
    if (primaryFields_.empty() || IsMergedSet(file_))
        return false;
    for (const KeyField& field : primaryFields_)
        select::PutField(file_, field, line.primary);
    ++reads_;
    if (xio_rd_record(file_, recordType_, kPrimaryKey, kNoLock) != Status::Ok ||
        !RecordHoldsBlock(file_, keyFields_, line.key))
        return false; // deleted or changed since it was listed
    const short saved = xio_save_record(file_, recordType_);
    return saved != 0 && xio_restore_record(file_, saved, 1, 0) == Status::Ok;
}

} // namespace kn::select
