/*
 * Sorts records by an external merge. Each written record becomes a text entry in an ordered tree,
 * which is flushed to the run file when its estimated size passes a limit. Reading takes the
 * smaller of the tree's next entry and the first of a heap that holds one entry from each run.
 * Entries carry no record data, so the record is fetched again from the data file by the primary
 * key at the entry's start.
 */
#include "formula/detail/record_sort.h"

#include "datafile/internal/file_block.h"
#include "datafile/internal/io_guard.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

#include <functional>

namespace kn::formula {
namespace {

// These two decide which duplicates a unique sort drops.
constexpr size_t kMostBytesHeld = 100'000;
constexpr size_t kBytesPerNode = 42;
// Member file numbers go up to 50.
constexpr size_t kMemberWidth = 2;

} // namespace

RecordSort::RecordSort(short handle, const xs_init_def& definition)
    : handle_(handle), definition_(definition), key_(definition)
{
    const knio_file_block& block = BlockOf(definition_.file);
    const knio_rec_entry* type = nullptr;
    xio_check_critical_error(definition_.file, knio_get_rec_entry(&block, OwnRecordType(), &type));
    for (int place = 0; place < type->key_field_count; ++place)
        primaryWidth_ += knio_key_text_width(block.Field(type->first_field + place));
    // Primary key fields of 6 and 4 characters give a primary width of 10. In a merged set the
    // head is then 12 characters, and the sort key starts at offset 12.
    headWidth_ = primaryWidth_ + (IsMergedSet(definition_.file) ? kMemberWidth : 0);
    bytesPerRecord_ = type->length + key_.Length() + kBytesPerNode;
}

short RecordSort::OwnRecordType() const
{
    return IsMergedSet(definition_.file) ? kniom_member_record_type(definition_.file, definition_.record_type)
                                         : definition_.record_type;
}

int RecordSort::Compare(std::string_view a, std::string_view b) const
{
    // The head is left out, so records with the same sort key are equal here whatever their
    // primary keys.
    return key_.Compare(a.substr(headWidth_), b.substr(headWidth_));
}

// Of equal keys, the one from the earlier run comes first.
bool RecordSort::Later(const Head& a, const Head& b) const
{
    // The heap functions put the greatest element in front, so ordering by "later" brings the next
    // entry there. A run's end does not move while the run is read, and it grows from run to run,
    // so it tells their age.
    const int order = Compare(a.entry, b.entry);
    return order != 0 ? order > 0 : a.rest.end > b.rest.end;
}

short RecordSort::Percentage() const
{
    return static_cast<short>(written_ == 0 ? 0 : position_.read * 100 / written_);
}

void RecordSort::Write()
{
    ++written_;
    // The charge is the same for each record, dropped duplicates included. At 400 bytes, 250
    // records make exactly 100,000 and stay; the next one flushes them and then goes into the
    // empty tree.
    bytesHeld_ += bytesPerRecord_;
    if (bytesHeld_ > kMostBytesHeld)
        WriteRun();

    // Before the sort key, whose callback may read other records.
    const knio_file_block& block = BlockOf(definition_.file);
    Node node{knio_build_record_key(&block, OwnRecordType()), {}};
    if (!IsMergedSet(definition_.file))
        node.record = block.recordBuffers[definition_.record_type];
    node.entry.resize(primaryWidth_, ' ');
    if (IsMergedSet(definition_.file))
        node.entry += Format("%0*d", static_cast<int>(kMemberWidth), kniom_current_file(definition_.file));
    node.entry += key_.Build(handle_, definition_);
    // The multiset puts an equal key after those already there, so equal records keep the order in
    // which they were written.
    if (!definition_.unique || !tree_.contains(node))
        tree_.insert(std::move(node));
}

void RecordSort::WriteRun()
{
    std::string entries;
    for (const Node& node : tree_)
        entries += node.entry;
    if (!entries.empty())
        runs_.Append(entries);
    tree_.clear();
    bytesHeld_ = 0;
    // No position outlives the tree that it stood in.
    Reset();
    // Saved positions are blanked, not removed, so each Restore still finds its own; reading then
    // starts again from the first entry.
    std::ranges::fill(saved_, position_);
}

void RecordSort::StartReading()
{
    position_.started = true;
    position_.node = tree_.begin();
    for (const RunFile::Run& run : runs_.Runs()) {
        // The entry gets its size first, because Take reads as many bytes as the string holds. The
        // run is a copy, so the run list stays whole for another reading.
        Head head{std::string(headWidth_ + key_.Length(), ' '), run};
        runs_.Take(head.rest, head.entry);
        position_.heap.push_back(std::move(head));
    }
    std::ranges::make_heap(position_.heap, std::bind_front(&RecordSort::Later, this));
}

std::string RecordSort::TakeFromRuns()
{
    std::vector<Head>& heap = position_.heap;
    const auto later = std::bind_front(&RecordSort::Later, this);
    std::ranges::pop_heap(heap, later);
    Head& head = heap.back();
    // Copied out before the head is refilled in place with the next entry of its run.
    std::string entry = head.entry;
    if (head.rest.start == head.rest.end) {
        heap.pop_back();
    } else {
        runs_.Take(head.rest, head.entry);
        std::ranges::push_heap(heap, later);
    }
    return entry;
}

short RecordSort::Read(short lock)
{
    if (!position_.started)
        StartReading();
    const bool inTree = position_.node != tree_.end();
    const std::vector<Head>& heap = position_.heap;
    if (!inTree && heap.empty())
        return Status::AtEnd;
    // The position moves on before the record is fetched, so after a failed read the next call
    // goes to the following entry.
    ++position_.read;
    // On a tie the run goes first: its records were written before those in the tree.
    if (!heap.empty() && (!inTree || Compare(heap.front().entry, position_.node->entry) <= 0))
        return ReadEntry(TakeFromRuns(), lock);
    return ReadNode(*position_.node++, lock);
}

short RecordSort::ReadNode(const Node& node, short lock) const
{
    if (node.record.empty() || !runs_.Runs().empty())
        return ReadEntry(node.entry, lock);
    // The stored record puts the primary key's values into the buffer for the read that follows.
    Bytes& buffer = BlockOf(definition_.file).recordBuffers[definition_.record_type];
    std::copy_n(node.record.begin(), std::min(node.record.size(), buffer.size()), buffer.begin());
    return xio_rd_record(definition_.file, definition_.record_type, kPrimaryKey, lock);
}

short RecordSort::ReadEntry(std::string_view entry, short lock) const
{
    const std::string_view primary = TrimRight(entry.substr(0, primaryWidth_), " ");
    if (IsMergedSet(definition_.file))
        return ReadFromMember(primary, ParseInt(entry.substr(primaryWidth_, kMemberWidth)), lock);
    const knioGuard guard;
    return knio_rd_by_key_text(definition_.file, definition_.record_type, primary, lock);
}

// Members of a set may each hold a record of the key. A read by the key stands on the first of them, and the
// others follow it in member order, so the set steps on to the one that was sorted; only that one is locked.
short RecordSort::ReadFromMember(std::string_view primary, short member, short lock) const
{
    const short set = definition_.file;
    const short type = definition_.record_type;
    kniom_put_key_values(set, type, primary);
    short status = xio_rd_record(set, type, kPrimaryKey, kNoLock);
    while (status == Status::Ok && kniom_current_file(set) != member) {
        // Stepping past the key means that the member holds no such record any more.
        status = xio_rd_next(set, type, kPrimaryKey, kNoLock);
        if (status == Status::AtEnd ||
            (status == Status::Ok &&
             TrimRight(knio_build_record_key(&BlockOf(set), OwnRecordType()), " ") != primary))
            return Status::NotFound;
    }
    return status == Status::Ok && lock ? xio_rd_current(set, type, kPrimaryKey, lock) : status;
}

void RecordSort::Save()
{
    definition_.keep = 1;
    // Inserting into a multiset leaves its iterators valid, so a saved position lasts until the
    // next flush.
    saved_.push_back(position_);
}

void RecordSort::Restore()
{
    if (saved_.empty())
        return;
    position_ = std::move(saved_.back());
    saved_.pop_back();
}

} // namespace kn::formula
