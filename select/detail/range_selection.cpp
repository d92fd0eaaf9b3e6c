// The Range Selection window: the lookup window in range mode, one level at a time. The user toggles records
// in and out of the level's ranges, marks stretches of them, and with several levels goes down from a record
// to the records under it. The tree is changed in place; Cancel puts back the copy taken when the window
// opened.

#include "base/text_utilities.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/detail/lookup_list.h"
#include "select/detail/range_set.h"
#include "select/lookup_list.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace kn::select {
namespace {

// Selecting starts by copying the tree aside, then opens one lookup window for each level visited.
// While a window is open, its events arrive at WindowEvent, which edits the range list of the
// current level and redraws the buttons. When a pass ends, EndPass records the button and moves
// level_ down or up, and the next window opens on that level. OK at the top drops the copy and
// restarts the walk; Cancel there puts the copy back. Nearly every method works on level_, so a
// range must be handled while level_ is the level of its own list.
constexpr short kButtonWidth = 30; // half cells

// DrawButtons never draws Toggle; WindowEvent still accepts its id and toggles the current line.
struct Button {
    enum : short {
        Cancel = 1,
        Ok = 3,
        Toggle = 4,
        NextLevel = 5,
        Range = 6,
        All = 7,
        Previous = 8,
        Next = 9,
    };
};

} // namespace

// Gives the owning pointer itself, so that callers can relink or free the list through it. Levels
// count from 1 and levels_ from 0: the head for level 3 is the sub-list of levels_[1].cursor.
// Above level 1 the cursor of the level before must be set, so callers test it first.
std::unique_ptr<RangeNode>& RangeSet::HeadOf(int level)
{
    return level == 1 ? root_ : levels_[level - 2].cursor->sub;
}

// In the order of the key: where a language orders it, by the letters of every field first, the last one
// too, and by the values, accents and all, only where those are alike, so that a line alike but for an accent
// to a range's end is no line of that range.
int RangeSet::CompareToBlock(const uint8_t* a, const uint8_t* b) const
{
    // Compares no more than the fields that Span gives for the level shown, so the result for the
    // same two blocks can change with level_.
    return CompareInKeyOrder(Span(level_), a, b, true);
}

// Negative when a comes first, positive when b does, 0 when they are alike over the span.
int RangeSet::CompareInKeyOrder(int span, const uint8_t* a, const uint8_t* b, bool byAccents) const
{
    // Each order runs over all the fields before the next order is tried. With stretched_ set,
    // "Lea", "Z" against "Léa", "A" is settled by Z and A in the second field, before the accent
    // is looked at. Without byAccents the second order is null and its loop does not run.
    for (const auto order : {stretched_ ? CompareLetters : Compare, byAccents ? CompareValues : nullptr})
        for (int i = 0; order && i < span; ++i) {
            Comparable x;
            Comparable y;
            FromBlock(keyFields_[i], a, x);
            FromBlock(keyFields_[i], b, y);
            if (const int sign = order(keyFields_[i], x, y))
                return sign;
        }
    return 0;
}

// Copies only the bytes that the level's span covers. The node belongs to the caller until it is
// linked in by Insert.
std::unique_ptr<RangeNode> RangeSet::NodeFrom(const uint8_t* from, const uint8_t* to) const
{
    auto node = std::make_unique<RangeNode>();
    const auto length = static_cast<size_t>(SpanBytes(level_));
    std::memcpy(node->from, from, length);
    std::memcpy(node->to, to, length);
    return node;
}

// The range of the level shown that holds the line; in the window the cursor stays on it.
short RangeSet::WindowMembership(const uint8_t* key, RangeNode** found)
{
    *found = nullptr;
    // Without a parent range there is no list to look in, and HeadOf would follow a null cursor.
    if (level_ > 1 && !levels_[level_ - 2].cursor)
        return 0;
    for (RangeNode* range = HeadOf(level_).get(); range; range = range->next.get()) {
        // The list is in key order, so no later range can hold a line that lies before this start.
        if (CompareToBlock(key, range->from) < 0)
            break;
        if (CompareToBlock(key, range->to) <= 0) {
            *found = range;
            // 2 tells a range that has ranges under it on a further level from a plain one, 1.
            // ChangeLevel depends on the difference; most other callers test only for 0.
            return range->sub && level_ < LevelCount() ? 2 : 1;
        }
    }
    return 0;
}

short RangeSet::LineMembership(const uint8_t* key)
{
    RangeNode* range;
    return WindowMembership(key, &range);
}

// Whether the range being marked would take in the start of another range if it ended at the line: the
// ranges of a list may not overlap, or a reading would give their records twice.
bool RangeSet::MarkWouldCover(const uint8_t* end) const
{
    // With the mark on 20 and a range 40 to 60, an end on 30 is allowed and one on 40 is not.
    // Ranges that start before the mark need no test, because marking begins only on a line
    // outside every range.
    for (const RangeNode* r = ListOf(level_); r; r = r->next.get())
        if (CompareToBlock(markFrom_, r->from) < 0 && CompareToBlock(end, r->from) >= 0)
            return true;
    return false;
}

bool RangeSet::InMarkedRange(const uint8_t* key) const
{
    // Both ends belong to the stretch. markFrom_ and markTo_ keep old values after marking ends,
    // so marking_ has to be tested first.
    return marking_ && CompareToBlock(key, markFrom_) >= 0 && CompareToBlock(key, markTo_) <= 0;
}

std::string RangeSet::WindowTitle() const
{
    return levels_[level_ - 1].prompt + " Range Selection";
}

// Unlinks and frees the range together with everything under it. level_ must be the level of its
// list, since the first range of a list hangs from HeadOf(level_).
void RangeSet::Remove(RangeNode* range)
{
    // Pointers to the node are cleared before it is freed, or a later drag or walk would follow
    // them.
    if (justMade_ == range)
        justMade_ = nullptr;
    for (RangeLevel& level : levels_)
        if (level.cursor == range)
            level.cursor = nullptr;
    std::unique_ptr<RangeNode>& link = range->previous ? range->previous->next : HeadOf(level_);
    // The node is moved out before its link is overwritten, which keeps it alive while its next
    // and previous are still read.
    std::unique_ptr<RangeNode> gone = std::move(link);
    link = std::move(gone->next);
    if (link)
        link->previous = gone->previous;
}

// Inserted in key order; merged with a range that it touches, when neither has sub-ranges.
RangeNode* RangeSet::MadeOrMerged(std::unique_ptr<RangeNode> node, bool merge, LookupList& list)
{
    if (merge && !node->sub) {
        uint8_t after[kKeyBlockSize];
        uint8_t before[kKeyBlockSize];
        list.ShowKey(node->to);
        const bool hasAfter = list.NeighbourKey(true, after);
        list.ShowKey(node->from);
        const bool hasBefore = list.NeighbourKey(false, before);
        RangeNode* joined = nullptr;
        for (RangeNode* range = level_ == 1 || levels_[level_ - 2].cursor ? HeadOf(level_).get() : nullptr;
             range; range = range->next.get()) {
            // Ranges with sub-ranges stay apart, because what is chosen under them applies to
            // their own record and not to a neighbour.
            if (range->sub)
                continue;
            if (hasBefore && CompareToBlock(before, range->to) == 0) {
                std::memcpy(range->to, node->to, kKeyBlockSize);
                joined = range;
            } else if (hasAfter && CompareToBlock(after, range->from) == 0) {
                if (joined) {
                    std::memcpy(joined->to, range->to, kKeyBlockSize);
                    // The upper range is freed here, so the loop must end without reading its next
                    // pointer.
                    Remove(range);
                } else {
                    std::memcpy(range->from, node->from, kKeyBlockSize);
                    joined = range;
                }
                break;
            }
        }
        if (joined) {
            Cursor() = joined;
            return joined;
        }
    }
    // Insert leaves the level's cursor on the new range, which is what is returned.
    Insert(std::move(node));
    return Cursor();
}

// The record leaves its range: the range shrinks, goes, or splits around it.
void RangeSet::Exclude(RangeNode* range, LookupList& list)
{
    uint8_t record[kKeyBlockSize];
    std::memcpy(record, list.CurrentKey(), kKeyBlockSize);
    uint8_t next[kKeyBlockSize];
    uint8_t previous[kKeyBlockSize];
    const bool hasNext = list.NeighbourKey(true, next);
    const bool hasPrevious = list.NeighbourKey(false, previous);
    list.ShowKey(record);
    const bool first = CompareToBlock(record, range->from) == 0;
    const bool last = CompareToBlock(record, range->to) == 0;
    if (first && last) {
        Remove(range);
    } else if (first) {
        // The next line becomes the new start only if it still lies within the range; otherwise
        // the range holds no other line and goes.
        if (hasNext && CompareToBlock(next, range->to) <= 0)
            std::memcpy(range->from, next, static_cast<size_t>(SpanBytes(level_)));
        else
            Remove(range);
    } else if (last) {
        if (hasPrevious && CompareToBlock(previous, range->from) >= 0)
            std::memcpy(range->to, previous, static_cast<size_t>(SpanBytes(level_)));
        else
            Remove(range);
    } else {
        std::unique_ptr<RangeNode> rest;
        // The upper part is built before the end of the range is overwritten, since it takes that
        // end as its own.
        if (hasNext && CompareToBlock(next, range->to) <= 0)
            rest = NodeFrom(next, range->to);
        std::memcpy(range->to, previous, static_cast<size_t>(SpanBytes(level_)));
        if (rest)
            Insert(std::move(rest));
    }
    if (justMade_ == range)
        justMade_ = nullptr;
}

void RangeSet::ToggleCurrent(LookupList& list)
{
    RangeNode* range;
    // Any membership, 1 or 2, takes the record out, so toggling a record with sub-ranges drops
    // those as well.
    if (WindowMembership(list.CurrentKey(), &range)) {
        Exclude(range, list);
        justMade_ = nullptr;
        return;
    }
    uint8_t record[kKeyBlockSize];
    std::memcpy(record, list.CurrentKey(), kKeyBlockSize);
    // Remembered so that a following Drag can move its end. It may be an older range that the
    // record was merged into.
    justMade_ = MadeOrMerged(NodeFrom(record, record), true, list);
    // Looking for neighbours moved the list to the ends of the new range, so the line the user was
    // on is shown again.
    list.ShowKey(record);
}

void RangeSet::DrawButtons(LookupList& list, short window)
{
    RangeNode* range;
    const short member = WindowMembership(list.CurrentKey(), &range);
    xw_clr_button(window, 0);
    xw_draw_button(window, Button::Cancel, 0, 0, 0, kButtonWidth, "Cancel", 0);
    // A set that had ranges when the window opened can be confirmed even when it is now empty; one
    // that had none and still has none offers no OK.
    if (!marking_ && (root_ || saved_))
        xw_draw_button(window, Button::Ok, 0, 0, 0, kButtonWidth, "~OK", 1);
    if (!marking_ && LevelCount() > 1 && level_ < LevelCount()) {
        std::string next = levels_[level_].prompt;
        // The name is pluralized in place, so the buffer gets three spare characters first. Going
        // through c_str() then drops the unused ones, and the label keeps at most nine letters
        // after the tilde.
        next.resize(next.size() + 3);
        x_pluralize(next.data());
        next = "~" + std::string(next.c_str()).substr(0, 9);
        xw_draw_button(window, Button::NextLevel, 0, 0, 0, kButtonWidth, next.c_str(), 0);
    }
    const char* range6 = marking_ ? "End ~range" : member ? "~Exclude range" : "Start ~range";
    xw_draw_button(window, Button::Range, 0, 0, 0, kButtonWidth, range6, 0);
    if (marking_)
        return;
    // The cursor above is tested first because HeadOf follows it on every level but the first.
    const bool levelHasRanges = (level_ == 1 || levels_[level_ - 2].cursor) && HeadOf(level_);
    xw_draw_button(window, Button::All, 0, 0, 0, kButtonWidth,
                   levelHasRanges ? "Exclude ~all" : "Include ~all", 0);
    if (member) {
        if (range->previous)
            xw_draw_button(window, Button::Previous, 0, 0, 0, kButtonWidth, "~Previous", 0);
        if (range->next)
            xw_draw_button(window, Button::Next, 0, 0, 0, kButtonWidth, "~Next", 0);
    } else if (levelHasRanges) {
        const RangeNode* after = nullptr;
        for (const RangeNode* r = HeadOf(level_).get(); r && !after; r = r->next.get())
            if (CompareToBlock(list.CurrentKey(), r->from) < 0)
                after = r;
        if (!after || after->previous)
            xw_draw_button(window, Button::Previous, 0, 0, 0, kButtonWidth, "~Previous", 0);
        if (after)
            xw_draw_button(window, Button::Next, 0, 0, 0, kButtonWidth, "~Next", 0);
    }
}

// Returns 1 once the event is handled and the buttons are redrawn, 0 when it is refused or has
// nothing to act on, and -1 when a marked range would end before its start. On 0 and -1 the
// buttons stay as they were.
short RangeSet::WindowEvent(LookupList& list, short window, RangeEvent event, short id)
{
    levels_[level_ - 1].window = window;
    RangeNode* range = nullptr;
    switch (event) {
    case RangeEvent::Opening:
        if (conditions_ && xc_conditions_exist(conditions_, 0, 0)) {
            if (level_ == LevelCount())
                ConditionsPass();
        } else if (level_ > 1 && !levels_[level_ - 2].cursor->sub) {
            uint8_t first[kKeyBlockSize];
            uint8_t last[kKeyBlockSize];
            // Going down to a record with no ranges under it starts with all its lines chosen, in
            // one range from the first to the last.
            if (list.ListEnds(first, last))
                Insert(NodeFrom(first, last));
        }
        if (level_ > 1) {
            x_value_def value{};
            // The title names the record the user came down from, as ChangeLevel stored it. Values
            // other than Alpha and Phone are shown as whole numbers: 1042 gives the prompt
            // followed by "1042".
            select::Unpack(keyFields_[level_ - 2], levels_[level_ - 2].parentLine, value);
            std::string shown = std::string(TrimLeft(value.alpha, " "));
            if (keyFields_[level_ - 2].type != FieldType::Alpha &&
                keyFields_[level_ - 2].type != FieldType::Phone)
                shown = Format("%.0f", value.num);
            xw_chg_title(window, "", (levels_[level_ - 2].prompt + " " + shown).c_str());
        }
        // Back from a lower level, the list returns to the line it was left on. Select sets the
        // first byte to 0 to say that there is no such line yet.
        if (LevelCount() > 1 && level_ < LevelCount() && levels_[level_ - 1].parentLine[0])
            list.ShowKey(levels_[level_ - 1].parentLine);
        break;
    case RangeEvent::Enter:
        if (!marking_)
            ToggleCurrent(list);
        list.Down();
        // While marking, Enter only moves, and stretches the range as any move does.
        if (marking_)
            return WindowEvent(list, window, RangeEvent::Moved, id);
        break;
    case RangeEvent::Space:
        // With text already typed, a space is not taken as a toggle.
        if (marking_ || !list.Typed().empty())
            return 0;
        ToggleCurrent(list);
        break;
    case RangeEvent::Click:
        if (marking_) {
            // The click that ends a marked range must fall outside every existing range, not
            // before the mark, and not past the start of another range.
            if (WindowMembership(list.CurrentKey(), &range) ||
                CompareToBlock(list.CurrentKey(), markFrom_) < 0 || MarkWouldCover(list.CurrentKey()))
                return 0;
            std::memcpy(markTo_, list.CurrentKey(), kKeyBlockSize);
            // Handled as the range button, which, with marking_ still set, closes the range at
            // this line.
            return WindowEvent(list, window, RangeEvent::Button, Button::Range);
        }
        ToggleCurrent(list);
        break;
    case RangeEvent::Drag: {
        if (marking_ || !justMade_)
            return 0;
        const RangeNode* next = justMade_->next.get();
        if (CompareToBlock(list.CurrentKey(), justMade_->from) < 0 ||
            (next && CompareToBlock(list.CurrentKey(), next->from) >= 0))
            return 0;
        std::memcpy(justMade_->to, list.CurrentKey(), static_cast<size_t>(SpanBytes(level_)));
        break;
    }
    case RangeEvent::Button:
        switch (id) {
        // Only the mark is dropped here. What becomes of the ranges is settled when the pass ends,
        // by ChangeLevel and CancelSelection.
        case Button::Cancel: marking_ = false; break;
        case Button::Toggle: ToggleCurrent(list); break;
        case Button::Range:
            if (marking_) {
                if (CompareToBlock(list.CurrentKey(), markFrom_) < 0)
                    return -1;
                // However the line was reached, the range stops short of the next one.
                if (MarkWouldCover(list.CurrentKey()))
                    return 0;
                marking_ = false;
                // Kept apart from the list's current key, since merging moves the list and this
                // line has to be shown again.
                uint8_t end[kKeyBlockSize];
                std::memcpy(end, list.CurrentKey(), kKeyBlockSize);
                MadeOrMerged(NodeFrom(markFrom_, end), true, list);
                list.ShowKey(end);
            } else if (WindowMembership(list.CurrentKey(), &range)) {
                // Takes out the whole range around the line, where Toggle takes out just the one
                // record.
                Remove(range);
            } else {
                marking_ = true;
                std::memcpy(markFrom_, list.CurrentKey(), kKeyBlockSize);
                std::memcpy(markTo_, list.CurrentKey(), kKeyBlockSize);
            }
            justMade_ = nullptr;
            break;
        case Button::All:
            if ((level_ == 1 || levels_[level_ - 2].cursor) && HeadOf(level_)) {
                justMade_ = nullptr;
                // The cursors of this level and of the deeper ones may point into the list about
                // to be freed; those above it stay, as HeadOf needs them.
                for (RangeLevel& level : levels_)
                    if (&level >= &levels_[level_ - 1])
                        level.cursor = nullptr;
                HeadOf(level_).reset();
            } else {
                uint8_t first[kKeyBlockSize];
                uint8_t last[kKeyBlockSize];
                if (list.ListEnds(first, last))
                    Insert(NodeFrom(first, last));
            }
            break;
        case Button::Previous:
        case Button::Next: {
            // Inside a range the target is its neighbour in the list. Outside, Next goes to the
            // first range that starts after the line and Previous to the one before that, or to
            // the last range when none starts later.
            const short member = WindowMembership(list.CurrentKey(), &range);
            RangeNode* target = nullptr;
            if (member)
                target = id == Button::Next ? range->next.get() : range->previous;
            else
                for (RangeNode* r = HeadOf(level_).get(); r; r = r->next.get()) {
                    if (CompareToBlock(list.CurrentKey(), r->from) < 0) {
                        target = id == Button::Next ? r : r->previous;
                        break;
                    }
                    if (!r->next && id == Button::Previous)
                        target = r;
                }
            if (!target)
                return 0;
            Cursor() = target;
            list.ShowKey(target->from);
            break;
        }
        default: break;
        }
        break;
    case RangeEvent::Moved:
        if (marking_) {
            if (CompareToBlock(list.CurrentKey(), markFrom_) < 0)
                return -1;
            if (MarkWouldCover(list.CurrentKey()))
                return 0;
            // Reached only for an allowed line, so markTo_ keeps the last good end when a move is
            // refused.
            std::memcpy(markTo_, list.CurrentKey(), kKeyBlockSize);
        }
        break;
    }
    DrawButtons(list, window);
    return 1;
}

// With conditions at the last level, records of the ranges that do not meet them are taken out.
void RangeSet::ConditionsPass()
{
    bufferMode_ = true;
    // Remembered for the case that nothing fails, when the tree is unchanged and the cursor can go
    // back to it.
    RangeNode* const kept = Cursor();
    // Failing records are collected first and taken out afterwards, because taking one out can
    // split or free the range being walked.
    std::vector<std::array<uint8_t, kKeyBlockSize>> failing;
    const auto pack = [&](uint8_t* block) {
        for (const KeyField& field : keyFields_) {
            x_value_def value{};
            xio_get_field(file_, 0, field.field, &value);
            select::Pack(field, value, block);
        }
    };
    for (const RangeNode* range = HeadOf(level_).get(); range; range = range->next.get()) {
        // Reading begins at the range's start and goes on in key order until a record lies past
        // its end or a read fails.
        PutStart(range->from, level_);
        for (short status = xio_rd_ge(file_, recordType_, key_, kNoLock); status == Status::Ok;
             status = xio_rd_next(file_, recordType_, key_, kNoLock)) {
            std::array<uint8_t, kKeyBlockSize> record{};
            pack(record.data());
            if (CompareToBlock(record.data(), range->to) > 0)
                break;
            // A condition on the record's customer is met by its own customer, read for it.
            if (!xc_meets_conditions(conditions_, file_, recordType_, 0, 1, 1))
                failing.push_back(record);
        }
    }
    if (!failing.empty())
        xw_wr_message(0, MessageKind::Warning,
                      "Warning!\r\rRanges will be dropped that\rdo not meet new conditions.");
    for (const auto& record : failing) {
        RangeNode* range;
        // Looked up afresh for each record: an earlier removal may have split or freed the range
        // that held it.
        if (!WindowMembership(record.data(), &range))
            continue;
        // The record is read again by its key fields, so that ExcludeByBuffer finds it in the
        // buffer and the file stands on it when the neighbours are read.
        xio_clr_record(file_, recordType_);
        for (const KeyField& field : keyFields_)
            select::PutField(file_, field, record.data());
        if (xio_rd_ge(file_, recordType_, key_, kNoLock) == Status::Ok)
            ExcludeByBuffer(range);
    }
    bufferMode_ = false;
    // After removals the old cursor may point to a freed range, so the level starts again on its
    // first one, or on none if all are gone.
    Cursor() = failing.empty() ? kept : HeadOf(level_).get();
}

// The record in the buffer leaves its range; its neighbours come from the file.
void RangeSet::ExcludeByBuffer(RangeNode* range)
{
    // Does what Exclude does, but by reading the file, and so needs no lookup list. The file must
    // stand on the record to be taken out.
    const auto pack = [&](uint8_t* block) {
        for (const KeyField& field : keyFields_) {
            x_value_def value{};
            xio_get_field(file_, 0, field.field, &value);
            select::Pack(field, value, block);
        }
    };
    uint8_t record[kKeyBlockSize]{};
    uint8_t next[kKeyBlockSize]{};
    uint8_t previous[kKeyBlockSize]{};
    pack(record);
    // Each neighbour read replaces the buffer, so the record is restored before the other
    // neighbour is read and once more at the end.
    const short snapshot = xio_save_record(file_, recordType_);
    const bool hasNext = xio_rd_next(file_, recordType_, key_, kNoLock) == Status::Ok;
    if (hasNext)
        pack(next);
    xio_restore_record(file_, snapshot, 1, 1);
    const bool hasPrevious = xio_rd_previous(file_, recordType_, key_, kNoLock) == Status::Ok;
    if (hasPrevious)
        pack(previous);
    xio_restore_record(file_, snapshot, 1, 0);
    const bool first = CompareToBlock(record, range->from) == 0;
    const bool last = CompareToBlock(record, range->to) == 0;
    const auto length = static_cast<size_t>(SpanBytes(level_));
    if (first && last) {
        Remove(range);
    } else if (first) {
        if (hasNext && CompareToBlock(next, range->to) <= 0)
            std::memcpy(range->from, next, length);
        else
            Remove(range);
    } else if (last) {
        if (hasPrevious && CompareToBlock(previous, range->from) >= 0)
            std::memcpy(range->to, previous, length);
        else
            Remove(range);
    } else {
        auto rest = hasNext ? NodeFrom(next, range->to) : nullptr;
        std::memcpy(range->to, previous, length);
        if (rest) {
            Cursor() = range;
            Insert(std::move(rest));
        }
    }
}

short RangeSet::OpenLevelWindow()
{
    // While this is set, Membership no longer takes an empty tree to mean that every record is in
    // range.
    windowActive_ = true;
    // The first level stands where the caller asked; deeper ones are placed relative to the window
    // active at that moment.
    const bool first = level_ == 1;
    xl_record_def view{
        .task_id = task_,
        .file = file_,
        .record_type = recordType_,
        .key = key_,
        .lines = selection_.lines,
        .width = selection_.width,
        .placement = {static_cast<short>(first ? selection_.window : xw_active_window()),
                      first ? selection_.placement[0] : short{1}, first ? selection_.placement[1] : short{1},
                      first ? selection_.placement[2] : short{2}, first ? selection_.placement[3] : short{2}},
        .modal = selection_.modal,
        .hide_key_columns = selection_.hide_key_columns,
        .display_fields = keyFieldText_.c_str(),
        .extra_fields = levels_[level_ - 1].text.c_str(),
        .user_data = selection_.user_data,
        .filter = selection_.filter,
        .event = selection_.event};
    std::copy(std::begin(otherFiles_), std::end(otherFiles_), view.other_files);
    // Conditions are offered only on the last level, and the lookup gets them only if the user
    // answers Yes.
    if (conditions_ && xc_conditions_exist(conditions_, 0, 0) && level_ == LevelCount()) {
        std::string type(TextOf(recordDefinition_.name));
        if (!type.empty())
            type[0] = ToUpper(type[0]);
        const std::string question = type + " conditions exist.\r\rApply conditions to ranges?";
        if (xw_wr_message(0, MessageKind::YesNo, question.c_str()) == Answer::Yes)
            view.conditions = conditions_;
    }
    // Cancel is the answer unless EndPass records another button during the pass.
    lastButton_ = Button::Cancel;
    const short answer = xl_list_records(&view);
    // For a modeless window the answer is the window itself, kept so that it can be closed later.
    if (!modal_)
        levels_[level_ - 1].window = answer;
    return answer;
}

void RangeSet::ChangeLevel(LookupList& list)
{
    // With a single level there is nowhere to go, and level_ stays 1. This is why the tests for
    // the end of a selection accept either one level or level_ 0.
    if (LevelCount() < 2)
        return;
    if (lastButton_ == Button::NextLevel) {
        std::memcpy(levels_[level_ - 1].parentLine, list.CurrentKey(), kKeyBlockSize);
        std::memcpy(levels_[level_ - 1].returnPosition, list.FirstLineKey(), kKeyBlockSize);
        uint8_t record[kKeyBlockSize];
        std::memcpy(record, list.CurrentKey(), kKeyBlockSize);
        RangeNode* range;
        const short member = WindowMembership(record, &range);
        // Sub-ranges hang from a range of one record, so the record is cut out of a plain range
        // and put back alone, unmerged. Going down from 20 in 10 to 40 leaves 10 to 10, 20 to 20
        // and 30 to 40. A range that already has sub-ranges is just made current.
        if (member == 1) {
            Exclude(range, list);
            MadeOrMerged(NodeFrom(record, record), false, list);
        } else if (member == 0) {
            MadeOrMerged(NodeFrom(record, record), false, list);
        } else {
            Cursor() = range;
        }
        // The buffer gets the record's values down to this level and the smallest ones after them,
        // so that a read from there starts at the first record under it.
        xio_clr_record(file_, recordType_);
        for (int l = 0; l < level_; ++l)
            select::PutField(file_, keyFields_[l], record);
        for (size_t i = static_cast<size_t>(level_); i < keyFields_.size(); ++i)
            PutSmallest(file_, keyFields_[i]);
        ++level_;
        levels_[level_ - 1].cursor = nullptr;
    } else {
        // Leaving level 1 gives 0, which ends the selection.
        --level_;
        if (level_ != 0) {
            RangeNode* parent = levels_[level_ - 1].cursor;
            // A record with nothing chosen under it, or whose level was cancelled, does not stay
            // in the parent's list. level_ has already gone up, as Remove needs.
            if (parent && (!parent->sub || lastButton_ == Button::Cancel))
                Remove(parent);
        }
    }
    if (level_ != 0) {
        xio_fld_def field;
        xio_get_fld_def(file_, levels_[level_ - 1].field, &field, kBrief);
        keyFieldText_ = std::string(TextOf(field.name));
    }
}

// Back where the level's list began when the user went down from it.
void RangeSet::Leave()
{
    if ((lastButton_ == Button::Cancel || lastButton_ == Button::Ok) && LevelCount() > 1 && level_ != 0) {
        PutStart(levels_[level_ - 1].returnPosition, level_);
        xio_rd_ge(file_, recordType_, key_, kNoLock);
    }
}

void RangeSet::RestoreSaved()
{
    // Cleared before the tree is replaced, since they point into the one about to be freed.
    for (RangeLevel& level : levels_)
        level.cursor = nullptr;
    root_ = std::move(saved_);
    // When there were no ranges before, the walk waits to start afresh instead of standing on one.
    startPending_ = !root_;
    level_ = 1;
    levels_[0].cursor = root_.get();
    placeInRecord_ = false;
    AimAtWholeSet(); // the window may have freed every range that a reading was aimed at
    windowActive_ = false;
    marking_ = false;
    justMade_ = nullptr;
    if (LevelCount() > 1) {
        xio_fld_def field;
        xio_get_fld_def(file_, levels_[0].field, &field, kBrief);
        keyFieldText_ = std::string(TextOf(field.name));
    }
}

void RangeSet::Commit()
{
    changed_ = true;
    // The copy is no longer needed once the edited tree is accepted, and Reset then sets the walk
    // up on that tree.
    saved_.reset();
    level_ = 1;
    Reset();
    windowActive_ = false;
    if (LevelCount() > 1) {
        xio_fld_def field;
        xio_get_fld_def(file_, levels_[0].field, &field, kBrief);
        keyFieldText_ = std::string(TextOf(field.name));
    }
}

// The earlier ranges come back, and stay: the walk starts on them again.
void RangeSet::CancelSelection()
{
    RestoreSaved();
}

void RangeSet::EndPass(LookupList& list, short button)
{
    // Set before ChangeLevel, which reads it to tell going down from going up.
    lastButton_ = button;
    marking_ = false;
    ChangeLevel(list);
}

// The modeless counterpart of the loop in Select: each ended window either finishes the selection
// and calls back, or opens the window of the next level.
void RangeSet::AfterModelessPass()
{
    if ((lastButton_ == Button::Cancel || lastButton_ == Button::Ok) && (LevelCount() == 1 || level_ == 0)) {
        // A copy, so that the callback and its data do not depend on selection_, which another
        // Select overwrites.
        const xr_select_def selection = selection_;
        if (lastButton_ == Button::Ok) {
            Commit();
            if (selection.ok)
                selection.ok(selection.user_data);
        } else {
            CancelSelection();
            if (selection.end)
                selection.end(selection.user_data);
        }
        return;
    }
    Leave();
    OpenLevelWindow();
}

void RangeSet::CloseLevelOneWindow()
{
    // The stored window is zeroed before the call, so that a second call, even one made during the
    // closing, finds nothing to close.
    if (const short window = std::exchange(levels_[0].window, 0))
        xl_cls_window(window);
}

// A modal selection returns 1 for OK and 0 for Cancel once it is over. A modeless one returns the
// answer of its first window at once, and its outcome comes through the ok or end callback.
short RangeSet::Select(const xr_select_def& selection)
{
    selection_ = selection;
    level_ = 1;
    levels_[0].cursor = root_.get();
    for (RangeLevel& level : levels_)
        level.window = 0, level.parentLine[0] = 0;
    // The file is placed before the window opens: on the first range's start or the next record
    // after it, otherwise from the key values already in the buffer when fields precede the
    // level's own, otherwise on the first record.
    if (const RangeNode* first = root_.get()) {
        PutStart(first->from, 1);
        if (xio_rd_record(file_, recordType_, key_, kNoLock) != Status::Ok)
            xio_rd_ge(file_, recordType_, key_, kNoLock);
    } else if (levels_[0].keyPosition != 0) {
        xio_rd_ge(file_, recordType_, key_, kNoLock);
    } else {
        xio_rd_first(file_, recordType_, key_, kNoLock);
    }
    // Taken before any window can change the tree; Cancel restores exactly this copy.
    saved_ = RangeNode::CopyList(root_.get());
    modal_ = selection.modal != 0;
    if (!modal_)
        return OpenLevelWindow();
    do {
        OpenLevelWindow();
        Leave();
    } while (!((lastButton_ == Button::Cancel || lastButton_ == Button::Ok) &&
               (LevelCount() == 1 || level_ == 0)));
    if (lastButton_ == Button::Cancel) {
        CancelSelection();
        return 0;
    }
    Commit();
    return 1;
}

} // namespace kn::select
