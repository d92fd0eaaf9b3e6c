/*
 * Keeps the ranges a selection is made of as a tree, one sorted-in list per level, and walks a
 * keyed file through them forward or backward. The constructor turns the setup's field names and
 * level text into key positions, may load ranges from a macro step, and puts the walk at its
 * start. PutRange grows the tree; NextRange and PreviousRange fill the record buffer with the
 * place from which the caller reads on. The walk's place is shared state: level_ with one cursor
 * per level, or ahead_ and behind_ for a stretched set. Methods that use Span(level_) or Cursor()
 * depend on level_ being set first.
 */
#include "select/detail/range_set.h"

#include "base/errors.h"
#include "base/internal/two_digit_years.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "select/detail/macro_rules.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>

namespace kn::select {
namespace {

constexpr short kMeasureInCharacters = 32;

std::string Prompt(std::string text)
{
    if (!text.empty())
        text[0] = ToUpper(text[0]);
    // The buffer gets at least kPromptLength characters and a terminator before x_abbreviate works
    // on it through a raw pointer, even when the text is shorter.
    text.resize(std::max<size_t>(text.size(), kPromptLength) + 1);
    x_abbreviate(text.data(), kPromptLength, kMeasureInCharacters);
    // Without this the string would keep the zero padding as part of its length, and the prompt
    // would compare and join wrongly.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string FieldDescription(short file, short field)
{
    xio_fld_def definition;
    xio_get_fld_def(file, field, &definition, kFull);
    // Copied into a string of its own, because the definition it is taken from ends with this
    // call.
    return std::string(TextOf(definition.description));
}

} // namespace

// Takes the list apart in a loop. Left to the owning pointers, each node would destroy the next
// from inside its own destructor, and a long list could use up the stack. Each node's next is
// moved out before the node goes, so the nested destructor finds nothing to do; only the sub lists
// recurse, as deep as there are levels.
RangeNode::~RangeNode()
{
    for (std::unique_ptr<RangeNode> rest = std::move(next); rest;)
        rest = std::move(rest->next);
}

// Follows the list from this node, not from its head, and gives the node itself when nothing
// follows, so the result is never null.
RangeNode* RangeNode::Last()
{
    RangeNode* last = this;
    while (last->next)
        last = last->next.get();
    return last;
}

// Copies a whole list with the lists below it; a null first gives an empty list. The back pointers
// are set to the new nodes, so the copy holds no pointer into the source. Cursors are not part of
// a node, and a set that takes the copy must set its own.
std::unique_ptr<RangeNode> RangeNode::CopyList(const RangeNode* first)
{
    std::unique_ptr<RangeNode> head;
    RangeNode* tail = nullptr;
    for (const RangeNode* node = first; node; node = node->next.get()) {
        auto copy = std::make_unique<RangeNode>();
        std::memcpy(copy->from, node->from, kKeyBlockSize);
        std::memcpy(copy->to, node->to, kKeyBlockSize);
        std::memcpy(copy->firstRecord, node->firstRecord, kKeyBlockSize);
        copy->sub = CopyList(node->sub.get());
        copy->previous = tail;
        // The plain pointer is taken before ownership moves into the list, since copy is null
        // afterwards.
        RangeNode* added = copy.get();
        (tail ? tail->next : head) = std::move(copy);
        tail = added;
    }
    return head;
}

RangeSet::RangeSet(short handle, const xr_setup_def& setup)
    : handle_(handle), task_(setup.task_id), conditions_(setup.conditions), file_(setup.file),
      key_(setup.key), recordType_(setup.record_type), keyFieldText_(TextOrEmpty(setup.key_fields))
{
    std::copy(std::begin(setup.other_files), std::end(setup.other_files), otherFiles_);
    for (const std::string_view name : Split(keyFieldText_, ',')) {
        // A name that gives field number 0 is fatal. The count is tested before the push, so
        // kMaxRangeKeyFields names are accepted and one more is refused.
        const short field = xio_num(file_, OwnerKind::Any, 0, std::string(name).c_str());
        if (field == 0 || keyFieldNumbers_.size() == kMaxRangeKeyFields)
            Fatal(Fault::UnknownLevelField);
        keyFieldNumbers_.push_back(field);
    }
    keyFieldCount_ = static_cast<short>(keyFieldNumbers_.size());
    // With no record type in the setup, the record that owns the first key field is used. This has
    // to come before the record definition and the key's fields are fetched, as both are looked up
    // by record type.
    if (recordType_ == 0) {
        xio_fld_def first;
        xio_get_fld_def(file_, keyFieldNumbers_[0], &first, kBrief);
        recordType_ = first.owner;
    }
    xio_get_rec_def(file_, recordType_, &recordDefinition_, kFull);
    keyFields_ = KeyFieldsOf(file_, recordType_, key_);

    const std::string_view levels = TextOrEmpty(setup.levels);
    // A hyphen parts the levels and a comma the names within one: "A,B-C" makes two levels, the
    // first with A and B, the second with C.
    if (!levels.empty()) {
        for (const std::string_view text : Split(levels, '-')) {
            RangeLevel& level = levels_.emplace_back();
            level.text = text.substr(0, kLevelTextLength);
            SetUpLevel(level, static_cast<int>(levels_.size()), levels_.size() > 1);
        }
    } else {
        RangeLevel& level = levels_.emplace_back();
        const bool several = keyFieldCount_ > 1 || recordDefinition_.key_field_count == 1;
        level.prompt = Prompt(several ? std::string(TextOf(recordDefinition_.name))
                                      : FieldDescription(file_, keyFieldNumbers_.back()));
    }
    // A single level starts at the first named key field and may span several. With more levels
    // each one stands for exactly one key field, so the count drops to 1, which Span relies on.
    if (levels_.size() == 1) {
        levels_[0].field = keyFieldNumbers_[0];
    } else {
        keyFieldText_ = keyFieldText_.substr(0, keyFieldText_.find(','));
        keyFieldCount_ = 1;
    }
    // Finds where in the key the ranges begin; a field that is not in the key counts as position
    // 0. A single level on the key's third field gets position 2, and its span then takes in the
    // two fields before it. With several levels the first has the key's first field, so the
    // positions run 0, 1, 2.
    const auto first = std::ranges::find(keyFields_, levels_[0].field, &KeyField::field);
    const auto position = static_cast<short>(first == keyFields_.end() ? 0 : first - keyFields_.begin());
    for (size_t l = 0; l < levels_.size(); ++l)
        levels_[l].keyPosition = static_cast<short>(position + l);
    // A text of the ranges that more of the key follows, in a key that a language orders. A merged set meets
    // its books' records by their bytes, and is read as it meets them.
    for (int i = 0; i < Span(LevelCount()) && !IsMergedSet(file_); ++i)
        stretched_ |= IsText(keyFields_[i].type) && keyFields_[i].collated && keyFields_[i].followed;

    // The step's ranges go in before the cursors are set, because both branches below look at
    // root_ to decide whether there are ranges at all.
    if (TakesFromStep())
        TakeFromStep();
    if (base::InBackground() || xm_get_status() == knApplication::RunningMacro) {
        Reset();
    } else {
        levels_[0].cursor = root_.get();
        // Without ranges the whole file is to be read, and this flag lets NextRange start that
        // reading once.
        startPending_ = !root_;
        AimAtWholeSet();
    }
}

// A level's field is the key's field of that rank; the names of its extra columns must reach its record.
void RangeSet::SetUpLevel(RangeLevel& level, int number, bool severalLevels)
{
    // Levels take the key's fields in order, so a set cannot have more levels than its key has
    // fields.
    if (number > static_cast<int>(keyFields_.size()))
        Fatal(Fault::UnknownLevelField);
    level.field = keyFields_[number - 1].field;
    if (level.text.empty()) {
        level.prompt = Prompt(FieldDescription(file_, level.field));
        return;
    }
    // The set's own file is searched first. The others follow up to the first 0, which ends the
    // list, and the own file is not searched twice.
    std::vector<short> files{file_};
    for (const short other : otherFiles_) {
        if (other == 0)
            break;
        if (other != file_)
            files.push_back(other);
    }
    for (const std::string_view name : Split(level.text, ',')) {
        bool usable = false;
        for (const short file : files) {
            const short field = xio_num(file, OwnerKind::Any, 0, std::string(name).c_str());
            if (field == 0)
                continue;
            xio_fld_def definition;
            xio_get_fld_def(file, field, &definition, kBrief);
            xio_rec_def owner;
            xio_get_rec_def(file, definition.owner, &owner, kFull);
            const bool ruleOne = severalLevels || owner.key_field_count == 1;
            // Written again for each file in which a name is found, so the last one tried decides
            // the prompt.
            level.prompt = Prompt(ruleOne ? std::string(TextOf(owner.name))
                                          : FieldDescription(file_, keyFieldNumbers_.back()));
            // A column of the set's own record needs no further test, as that record is the one
            // being read.
            if (file == file_ && definition.owner == recordType_) {
                usable = true;
                break;
            }
            // Its record can be read by this one's when each of its key fields has a match here.
            bool reachable = definition.owner_kind == OwnerKind::Record;
            for (short k = 0; reachable && k < owner.key_field_count; ++k) {
                xio_fld_def key;
                xio_get_fld_def(file, static_cast<short>(owner.first_field + k), &key, kBrief);
                // A match needs the same key format and the same key part. If the other record's
                // key has two fields and this record matches just the first, the second leaves
                // matched false and the record counts as out of reach.
                bool matched = false;
                for (short f = 0; !matched && f < recordDefinition_.field_count; ++f) {
                    xio_fld_def mine;
                    xio_get_fld_def(file_, static_cast<short>(recordDefinition_.first_field + f), &mine,
                                    kBrief);
                    matched = mine.uses_key_format && key.uses_key_format &&
                              mine.key_format == key.key_format && mine.key_part == key.key_part;
                }
                reachable = matched;
            }
            if (reachable) {
                usable = true;
                break;
            }
        }
        if (!usable)
            Fatal(Fault::UnknownLevelField);
    }
}

void RangeSet::TakeFromStep()
{
    xm_step_def step;
    xm_get_step(task_, &step);
    for (short n = 0; n < step.num_ranges; ++n) {
        xr_range_def range;
        // The call is not given n, so the ranges are taken in the order it hands them out.
        // PutRange profits from that order: neighbours with the same upper values land under one
        // parent.
        xm_get_range(task_, &range);
        PutFromStep(range);
    }
}

bool RangeSet::PutFromStep(const xr_range_def& range)
{
    // Without it the set would choose other records than the step did: whoever runs the step is told.
    if (PutRange(range))
        return true;
    // AlphaRange takes both buffers to be 256 characters long. It also clamps the level, so a
    // range that PutRange refused for its level can still be put into words.
    char from[256]{}, to[256]{};
    AlphaRange(range, from, to);
    notTaken_.push_back(Format("%s to %s", from, to));
    return false;
}

short RangeSet::Columns() const
{
    return LevelCount() > 1 ? LevelCount() : keyFieldCount_;
}

// Columns count from 0. With several levels the fields are numbered on from the first key field:
// if that is 12, column 2 is field 14. With one level, a column outside the named fields gives 0.
short RangeSet::ColumnField(short column) const
{
    if (LevelCount() > 1)
        return static_cast<short>(keyFieldNumbers_[0] + column);
    return column >= 0 && column < keyFieldCount_ ? keyFieldNumbers_[column] : short{0};
}

// How many of the key's leading fields a range of this level covers, those in front of the level
// included. Levels count from 1. In a set of two levels, Span(1) is 1 and Span(2) is 2; a single
// level at position 1 with two fields gives 3, or 2 if the key ends there.
int RangeSet::Span(int level) const
{
    return std::min<int>(levels_[level - 1].keyPosition + keyFieldCount_,
                         static_cast<int>(keyFields_.size()));
}

// The length of the block's front part that Span covers: with a second field at offset 4 that
// takes 2 bytes, a span of 2 gives 6.
int RangeSet::SpanBytes(int level) const
{
    const int span = Span(level);
    return span == 0 ? 0 : keyFields_[span - 1].offset + keyFields_[span - 1].storage;
}

// A deeper list belongs to the range under the cursor one level up, so the result changes as that
// cursor moves, and is null when the cursor is.
RangeNode* RangeSet::ListOf(int level) const
{
    if (level == 1)
        return root_.get();
    const RangeNode* parent = levels_[level - 2].cursor;
    return parent ? parent->sub.get() : nullptr;
}

// The test of the key-block comparison: the first range's end lies before the second's start. Fields in
// front of the level's own decide only when they are below.
bool RangeSet::ToIsBelow(const RangeNode& first, const RangeNode& second) const
{
    const int position = levels_[level_ - 1].keyPosition;
    for (int i = 0; i < Span(level_); ++i) {
        const int order = CompareBlocks(keyFields_[i], first.to, second.from);
        if (order < 0)
            return true;
        if (order > 0 && i >= position)
            return false;
    }
    return false;
}

// Puts the node before the first range that starts after the node's end, and leaves level_'s
// cursor on it. Overlapping ranges are neither joined nor refused, and go behind: 10 to 20 put
// into a list holding 15 to 30 and 40 to 50 lands between them. The list is therefore not strictly
// ordered by start.
void RangeSet::Insert(std::unique_ptr<RangeNode> node)
{
    RangeNode* const added = node.get();
    RangeNode* parent = level_ > 1 ? levels_[level_ - 2].cursor : nullptr;
    if (level_ > 1 && !parent)
        return; // nothing to hang it under
    std::unique_ptr<RangeNode>& head = parent ? parent->sub : root_;
    RangeNode* after = nullptr;
    for (RangeNode* range = head.get(); range && !ToIsBelow(*node, *range); range = range->next.get())
        after = range;
    // The link is the owning pointer that will hold the new node. The follower's back pointer is
    // set while the link still owns the follower; after the move it would be empty.
    std::unique_ptr<RangeNode>& link = after ? after->next : head;
    if (link)
        link->previous = added;
    node->previous = after;
    node->next = std::move(link);
    link = std::move(node);
    Cursor() = added;
}

// Adds a range at its level, first making the parents it lacks. With two levels, 7/1 to 7/3 makes
// a parent for 7; 7/5 to 7/9 then finds the cursor on 7 and goes under it, while 8/2 to 8/4 gets a
// new parent. A level outside the set's own returns false and changes nothing.
bool RangeSet::PutRange(const xr_range_def& range)
{
    const int level = range.level;
    if (level < 1 || level > LevelCount())
        return false;
    for (int l = 1; l < level; ++l) {
        // The compared bytes run from the start of the key through this level, so a match covers
        // the values of the levels above too.
        const auto length = static_cast<size_t>(SpanBytes(l));
        const RangeNode* cursor = levels_[l - 1].cursor;
        if (cursor && std::memcmp(cursor->from, range.from, length) == 0)
            continue;
        // Insert and ToIsBelow work on level_, so it must name the parent's level here. Insert
        // leaves the cursor on the new parent, which is where the next level's node is hung.
        level_ = l;
        auto parent = std::make_unique<RangeNode>();
        std::memcpy(parent->from, range.from, length);
        std::memcpy(parent->to, range.to, length);
        Insert(std::move(parent));
    }
    level_ = level;
    auto node = std::make_unique<RangeNode>();
    std::memcpy(node->from, range.from, kKeyBlockSize);
    std::memcpy(node->to, range.to, kKeyBlockSize);
    Insert(std::move(node));
    // The new range may start lower or end higher than those before it, so both ends are looked
    // for again.
    AimAtWholeSet();
    return true;
}

// Stops at a range with nothing below it, even above the deepest level: such a range is itself a
// leaf and covers all that its upper fields allow.
void RangeSet::DescendFirst()
{
    while (level_ < LevelCount() && Cursor() && Cursor()->sub) {
        RangeNode* first = Cursor()->sub.get();
        ++level_;
        Cursor() = first;
    }
}

void RangeSet::DescendLast()
{
    while (level_ < LevelCount() && Cursor() && Cursor()->sub) {
        RangeNode* last = Cursor()->sub->Last();
        ++level_;
        Cursor() = last;
    }
}

// When a list runs out, the walk climbs and takes the parent's next. With A holding a1 and a2, and
// B holding b1, a2 is followed by b1. After b1 the level is 1 and the cursor null, which marks the
// end.
void RangeSet::NextLeaf(bool advance)
{
    if (advance && Cursor())
        Cursor() = Cursor()->next.get();
    while (!Cursor() && level_ > 1) {
        --level_;
        if (advance && Cursor())
            Cursor() = Cursor()->next.get();
    }
    DescendFirst();
}

// Before a null cursor lies the last range of its list.
void RangeSet::PreviousLeaf()
{
    if (Cursor()) {
        Cursor() = Cursor()->previous;
    } else {
        RangeNode* list = ListOf(level_);
        Cursor() = list ? list->Last() : nullptr;
    }
    while (!Cursor() && level_ > 1) {
        --level_;
        if (Cursor())
            Cursor() = Cursor()->previous;
    }
    DescendLast();
}

void RangeSet::Reset()
{
    level_ = 1;
    levels_[0].cursor = root_.get();
    DescendFirst();
    startPending_ = !root_;
    passing_ = false;
    placeInRecord_ = false;
    AimAtWholeSet();
}

// Searches the whole first level, since its first range need not have the lowest start, nor its
// last the highest end. Of equal ones the earlier in the list is kept.
void RangeSet::AimAtWholeSet()
{
    ahead_ = nullptr;
    behind_ = nullptr;
    for (const RangeNode* range = root_.get(); range; range = range->next.get()) {
        if (!ahead_ || CompareLevelOne(range->from, ahead_->from) < 0)
            ahead_ = range;
        if (!behind_ || CompareLevelOne(range->to, behind_->to) > 0)
            behind_ = range;
    }
}

bool RangeSet::GetRange(xr_range_def& range)
{
    const RangeNode* cursor = Cursor();
    if (!cursor)
        return false;
    std::memcpy(range.from, cursor->from, kKeyBlockSize);
    std::memcpy(range.to, cursor->to, kKeyBlockSize);
    // Taken before NextLeaf, which may change level_.
    range.level = static_cast<short>(level_);
    NextLeaf(true);
    placeInRecord_ = true;
    return true;
}

// A report prints its cover page with its first record, in the middle of its walk, or after its reset and
// before the walk has read anything.
std::vector<xr_range_def> RangeSet::Ranges()
{
    std::vector<RangeNode*> cursors;
    for (const RangeLevel& level : levels_)
        cursors.push_back(level.cursor);
    const int level = level_;
    const bool startPending = startPending_, passing = passing_, placeInRecord = placeInRecord_;
    const RangeNode *ahead = ahead_, *behind = behind_;
    // Reset and GetRange overwrite everything saved above. The saved pointers stay good because no
    // range is added or removed in between.
    Reset();
    std::vector<xr_range_def> ranges;
    for (xr_range_def range{}; GetRange(range);)
        ranges.push_back(range);
    for (size_t i = 0; i < levels_.size(); ++i)
        levels_[i].cursor = cursors[i];
    level_ = level;
    startPending_ = startPending;
    passing_ = passing;
    // The record in hand may be none of the walk's yet: the place is put back whole, not found in it.
    placeInRecord_ = placeInRecord;
    ahead_ = ahead;
    behind_ = behind;
    return ranges;
}

// Writes the fields that the level covers into the record buffer and leaves the rest of the buffer
// alone. The free function is named with its namespace because the class's own PutField, which
// works on a block, would hide it.
void RangeSet::PutKeyFields(const uint8_t* block, int level) const
{
    for (int i = 0; i < Span(level); ++i)
        select::PutField(file_, keyFields_[i], block);
}

// Negative numbers lie below zero: the fields after the level's from their smallest values.
void RangeSet::PutStart(const uint8_t* block, int level, bool firstOfItsLetters) const
{
    xio_clr_record(file_, recordType_);
    for (int i = 0; i < Span(level); ++i)
        select::PutField(file_, keyFields_[i], block, firstOfItsLetters);
    for (size_t i = static_cast<size_t>(Span(level)); i < keyFields_.size(); ++i)
        PutSmallest(file_, keyFields_[i]);
}

bool RangeSet::SameValues(const uint8_t* block, int level) const
{
    return RecordHoldsBlock(file_, std::span(keyFields_).first(static_cast<size_t>(Span(level))), block);
}

// From a record that the cursor range's stretch of the key holds without choosing it, the records are read
// on to one that the ranges choose, which the buffer then holds; or, out of the stretch, the walk goes on
// from the range after it (or, backward, before it).
bool RangeSet::ReadOnPast(bool forward)
{
    const auto step = forward ? xio_rd_next : xio_rd_previous;
    while (passing_) {
        if (step(file_, recordType_, key_, kNoLock) != Status::Ok) {
            passing_ = false;
            // A stretched set has no more to read in this direction, and a null pointer makes the
            // next request answer false.
            if (Stretched())
                (forward ? ahead_ : behind_) = nullptr;
            else
                forward ? NextLeaf(true) : PreviousLeaf();
            // False does not end the walk: the caller goes on at once with the range now under the
            // cursor, or ahead_ or behind_.
            return false;
        }
        // InRanges may also clear passing_, which ends the loop with a record that lies outside
        // the stretch.
        if (InRanges())
            return true;
    }
    if (!forward && !Stretched())
        PreviousLeaf();
    return false;
}

// Calls InRanges for its effect on the walk's place and drops its answer.
void RangeSet::FindPlaceInRecord()
{
    if (Stretched() && placeInRecord_)
        InRanges();
}

// Returns true with the buffer set for the next stretch to read, or already on a chosen record
// when ReadOnPast found one; false when the ranges are used up.
bool RangeSet::NextRange()
{
    FindPlaceInRecord();
    if (passing_ && ReadOnPast(true))
        return true;
    if (Stretched()) {
        if (!ahead_)
            return false;
        PutStart(ahead_->from, 1, true);
        ahead_ = ahead_->next.get();
        return true;
    }
    if (const RangeNode* cursor = Cursor()) {
        // The start is written before the cursor moves, because NextLeaf may change level_ and
        // with it the number of fields that belong to the range.
        PutStart(cursor->from, level_);
        NextLeaf(true);
        return true;
    }
    // A set without ranges counts as one range over the file: it answers true once, then false
    // until Reset. With ranges, a null cursor is simply the end.
    if (root_ || !startPending_)
        return false;
    if (levels_[0].keyPosition != 0)
        xio_rd_ge(file_, recordType_, key_, kNoLock);
    else
        xio_rd_first(file_, recordType_, key_, kNoLock);
    startPending_ = false;
    return true;
}

// The buffer is left on the last record at or before the range's end, so that reading after it and back
// by one lands there. Filling the fields behind the end with their largest values is not enough: a text
// from 0x80 up sorts after 0x7F.
bool RangeSet::PreviousRange()
{
    FindPlaceInRecord();
    if (passing_ && ReadOnPast(false))
        return true;
    const bool stretched = Stretched();
    const RangeNode* cursor = stretched ? behind_ : Cursor();
    if (!root_ || !cursor)
        return false;
    // Kept now for the lambdas and for the move at the end; a stretched set walks level 1 alone.
    const int level = stretched ? 1 : level_;
    const auto putEnd = [&] {
        PutKeyFields(cursor->to, level);
        for (size_t i = static_cast<size_t>(Span(level)); i < keyFields_.size(); ++i)
            PutLargest(file_, keyFields_[i]);
    };
    putEnd();
    // Where the set is stretched, the stretch ends past every value alike but for an accent.
    const auto within = [&] {
        const auto fields = std::span(keyFields_).first(static_cast<size_t>(Span(level)));
        return stretched ? RecordMatchesBlockInKeyOrder(file_, fields, cursor->to)
                         : SameValues(cursor->to, level);
    };
    // With records 5, 8 and 12 and an end of 10, this finds 12, and the step back below lands on
    // 8. The loop passes records that hold the end's own values but sort after the filled-in
    // fields.
    short status = xio_rd_gt(file_, recordType_, key_, kNoLock);
    while (status == Status::Ok && within())
        status = xio_rd_next(file_, recordType_, key_, kNoLock);
    // With no record at or before the end, reading after the end and back by one must find none either, or
    // a backward read would come back to the first record, and to this range, without end.
    if (status != Status::Ok)
        xio_rd_last(file_, recordType_, key_, kNoLock);
    else if (xio_rd_previous(file_, recordType_, key_, kNoLock) != Status::Ok)
        putEnd();
    if (stretched)
        behind_ = cursor->previous;
    else
        PreviousLeaf();
    return true;
}

// Moves the leaf cursor to suit the record in the buffer before a walk from there. InRanges has to
// run first, since passing_ is read after it. For a chosen record, backward goes one leaf further
// back than forward. Without ranges, or in a stretched set, nothing moves.
void RangeSet::PositionTo(short direction)
{
    if (!root_ || Stretched())
        return;
    if (InRanges()) {
        PreviousLeaf();
        if (direction == RangeDirection::Backward)
            PreviousLeaf();
    } else if (direction == RangeDirection::Backward && !passing_) {
        PreviousLeaf();
    }
}

// Looks among the fields covered by level_; for any other field the value is left as it was.
void RangeSet::GetField(const uint8_t* block, short field, x_value_def& value) const
{
    for (int i = 0; i < Span(level_); ++i)
        if (keyFields_[i].field == field)
            Unpack(keyFields_[i], block, value);
}

void RangeSet::PutField(uint8_t* block, short field, const x_value_def& value) const
{
    for (int i = 0; i < Span(level_); ++i)
        if (keyFields_[i].field == field)
            Pack(keyFields_[i], value, block);
}

std::string RangeSet::BlockText(const uint8_t* block)
{
    std::string text;
    // With several levels the text has one column for each level down to level_, so callers must
    // set level_ to the range's own level first.
    const short columns = LevelCount() > 1 ? static_cast<short>(level_) : keyFieldCount_;
    for (short column = 0; column < columns; ++column) {
        const short number = ColumnField(column);
        const auto found = std::ranges::find(keyFields_, number, &KeyField::field);
        if (found == keyFields_.end())
            continue;
        x_value_def value{};
        Unpack(*found, block, value);
        xio_fld_def definition;
        xio_get_fld_def(file_, number, &definition, kBrief);
        std::string shown;
        if (IsChoice(definition.type)) {
            char description[kItemTextSize]{};
            // A number outside the choice's items leaves the description empty, and the column is
            // then left out of the text.
            if (value.num >= 1 && value.num <= definition.items)
                xio_get_item_alpha(file_, number, static_cast<short>(value.num), nullptr, description);
            shown = description;
        } else {
            xp_field_def field{.type = definition.type,
                               .is_key = definition.uses_key_format,
                               .key_kind = definition.key_format,
                               .key_part = definition.key_part,
                               .decimals = definition.decimals,
                               .sign = definition.is_signed,
                               .four_digit_year = ShownWithWholeYear(definition.type, value.date.year)};
            xe_edit_field(&field, &value);
            shown = Trim(value.alpha, " ");
        }
        if (shown.empty())
            continue;
        if (column != 0)
            text += ", ";
        text += shown;
    }
    return text;
}

// Both buffers must hold 256 characters. BlockText reads level_, so it is lent the range's level
// and put back afterwards, leaving the walk undisturbed. The clamp turns level 0 into 1, and 5 in
// a set of two levels into 2.
void RangeSet::AlphaRange(const xr_range_def& range, char* from, char* to)
{
    const int kept = level_;
    level_ = std::clamp<int>(range.level, 1, LevelCount());
    CopyText({from, 256}, BlockText(reinterpret_cast<const uint8_t*>(range.from)));
    CopyText({to, 256}, BlockText(reinterpret_cast<const uint8_t*>(range.to)));
    level_ = kept;
}

void RangeSet::StoreInStep()
{
    if (!GivesToStep(task_))
        return;
    // Starts from the first leaf so that every range is written. The walk's place is not kept, as
    // it is in Ranges: afterwards the walk stands at its end.
    Reset();
    bool append = false;
    // The first range goes out with append false and each later one with true, because the flag is
    // set after the first pass. An empty set makes no call at all.
    for (xr_range_def range{}; GetRange(range); append = true)
        xm_put_range(task_, &range, append);
}

} // namespace kn::select
