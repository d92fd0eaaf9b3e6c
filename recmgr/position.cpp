// Where a record lies in its index, for scroll bars. No counts are stored: on one walk from the root, each
// level is taken to be made of nodes as wide as the widest of the path's node and its two neighbours.
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/records.h"

using namespace kn::recmgr;

namespace {

constexpr int kAll = 100;

int FanOut(const Node& node)
{
    return node.IsLeaf() ? node.count : node.count + 1;
}

class Estimate {
public:
    Estimate(ixf_control_block& cb, int index) : cb_(cb), index_(index) {}

    int PercentOf(const SortKey& target, int32_t& percent)
    {
        Path path;
        if (const int result = DescendTo(cb_, target, path))
            return result;
        for (int level = path.rootLevel; level >= 0; --level) {
            if (const int result = Enter(path.blocks[level], level))
                return result;
            const int place = path.slots[level] + 1;
            if (!node_.IsLeaf())
                Descend(place);
            else if (node_.count > 0)
                EndInLeaf(place <= node_.count ? place : 0);
        }
        percent = static_cast<int32_t>(std::clamp<int64_t>(Percent(rank_), 0, kAll));
        return kOk;
    }

    int EntryAt(int percent, int32_t& block, int& slot)
    {
        block = TreeRoot(cb_, cb_.index_trees[index_]);
        if (const int result = Enter(block, kAnyLevel))
            return result;
        while (!node_.IsLeaf()) {
            block = node_.Child(ChooseChild(percent));
            if (const int result = Enter(block, node_.level - 1))
                return result;
        }
        if (const int result = SkipEmptyLeaves(block, &Node::next))
            return result;
        const bool atRightEdge = node_.next == kNoBlock;
        if (const int result = SkipEmptyLeaves(block, &Node::prev))
            return result;
        slot = node_.count > 0 ? ChooseEntry(percent, atRightEdge) : 0;
        return kOk;
    }

private:
    int Enter(int32_t block, int level)
    {
        if (const int result = CopyNode(cb_, block, level, node_))
            return result;
        for (int slot = 0; slot < node_.count; ++slot) {
            if (node_[slot].Index() != index_)
                return kIndexSharesTree;
        }
        width_ = FanOut(node_);
        for (const int32_t sibling : {node_.prev, node_.next}) {
            if (sibling == kNoBlock)
                continue;
            const Node* neighbour = nullptr;
            if (const int result = FetchBlock(cb_, sibling, node_.level, neighbour))
                return result;
            const bool ours = neighbour->count > 0 && (*neighbour)[0].Index() == index_;
            width_ = std::max<int>(width_, ours ? FanOut(*neighbour) : neighbour->count);
        }
        return kOk;
    }

    int SkipEmptyLeaves(int32_t& block, int32_t Node::*link)
    {
        for (int32_t left = LongestChain(cb_); node_.count == 0 && node_.*link != kNoBlock; --left) {
            block = node_.*link;
            if (const int result = left > 0 ? Enter(block, 0) : kDamagedTree)
                return result;
        }
        return kOk;
    }

    // The children of the nodes before the one with that place. A damaged tree must not overflow it.
    int64_t Before(int64_t place) const { return std::clamp<int64_t>(place - 1, 0, INT32_MAX) * width_; }
    int64_t Percent(int64_t rank) const { return total_ == 0 ? 0 : rank * kAll / total_; }
    void CountLevel() { total_ = total_ == 0 ? width_ : Before(total_) + FanOut(node_); }

    void Descend(int place)
    {
        CountLevel();
        rank_ = Before(rank_) + place;
    }

    void EndInLeaf(int place)
    {
        Descend(place);
        if (place > 0 && StartsLastRecord(place))
            rank_ = total_;
        else if (StartsFirstRecord(place))
            rank_ = 0;
    }

    // Whether no record starts after the entry at that place: the entries that follow it in this leaf and in
    // the leaves to its right are further segments of its own record.
    bool StartsLastRecord(int place) const
    {
        return StartsNone(node_, place) &&
               AllLeaves(&Node::next, [](const Node& leaf) { return StartsNone(leaf, 0); });
    }

    // Whether no entry stands before the one at that place, also in leaves that deletes left empty.
    bool StartsFirstRecord(int place) const
    {
        return place == 1 && AllLeaves(&Node::prev, [](const Node& leaf) { return leaf.count == 0; });
    }

    static bool StartsNone(const Node& leaf, int from)
    {
        for (int slot = from; slot < leaf.count; ++slot) {
            if (leaf[slot].Segment() == 0)
                return false;
        }
        return true;
    }

    // Whether every leaf on that side of the path's leaf passes.
    bool AllLeaves(int32_t Node::*link, bool (*passes)(const Node&)) const
    {
        const Node* leaf = &node_;
        for (int32_t left = LongestChain(cb_); leaf->*link != kNoBlock; --left) {
            if (left == 0 || FetchBlock(cb_, leaf->*link, 0, leaf) != kOk || !passes(*leaf))
                return false;
        }
        return true;
    }

    // The first of the node's places, from 1, that reaches the percentage; one too many when none does.
    int FirstReaching(int percent, int64_t before) const
    {
        int place = 1;
        while (place <= FanOut(node_) && Percent(before + place) < percent)
            ++place;
        return place;
    }

    int ChooseChild(int percent)
    {
        CountLevel();
        if (percent == 0 || percent == kAll)
            return percent == 0 ? 0 : node_.count;
        const int64_t before = node_.next == kNoBlock ? total_ - FanOut(node_) : Before(rank_);
        const int place = FirstReaching(percent, before);
        rank_ = before + (place <= FanOut(node_) ? place : node_.count);
        return std::min<int>(place - 1, node_.count);
    }

    // Only 100 reaches the index's last entry.
    int ChooseEntry(int percent, bool atRightEdge)
    {
        if (percent == 0 || percent == kAll)
            return percent == 0 ? 0 : node_.count - 1;
        CountLevel();
        const int place = FirstReaching(percent, atRightEdge ? total_ - node_.count : Before(rank_));
        return std::max(std::min(place, atRightEdge ? node_.count - 1 : +node_.count) - 1, 0);
    }

    ixf_control_block& cb_;
    const int index_;
    Node node_;
    int width_ = 0;
    int64_t total_ = 0; // of the level reached
    int64_t rank_ = 0;  // among them, from 1
};

int GetPosition(ixf_control_block& cb, int index)
{
    if (const int result = ixf_read_current(&cb, index, nullptr, 0))
        return result;
    return Estimate(cb, index).PercentOf(RecordName::AtCursor(cb, index).Segment(0), cb.rel_position);
}

bool IsLastRecord(ixf_control_block& cb, int index)
{
    ixf_cursor ahead = cb.cursors[index];
    return Cursor(cb, index, ahead).Next() == kNotFound;
}

int SetPosition(ixf_control_block& cb, int index, int percent)
{
    if (const int result = ReleaseOwnLock(cb, index))
        return result;
    int32_t block = kNoBlock;
    int slot = 0;
    if (const int result = Estimate(cb, index).EntryAt(percent, block, slot))
        return result;
    Cursor cursor(cb, index);
    int result = cursor.MoveTo(block, slot);
    if (result == kOk && percent < kAll) {
        // The estimate counts entries; a last record of several segments must not take percentages below 100.
        // In a small pool the look ahead may take the buffer of the cursor's leaf: the cursor reads it again.
        if (!IsLastRecord(cb, index))
            result = cursor.Current();
        else if (cursor.Previous() != kOk)
            result = cursor.MoveTo(block, slot);
    }
    if (result == kOk)
        ReportRecord(cb, index, cursor.Key(), cb.cursors[index].number);
    return result;
}

} // namespace

int ixf_get_position(ixf_control_block* cb, int index)
{
    const int result =
        OnIndex(cb, index, [&] { return InReadBracket(*cb, [&] { return GetPosition(*cb, index); }); });
    if (cb && result != kOk)
        cb->rel_position = -1;
    return result;
}

int ixf_set_position(ixf_control_block* cb, int index, int percent)
{
    return OnIndex(cb, index, [&]() -> int {
        if (percent < 0 || percent > kAll)
            return kBadArgument;
        return InReadBracket(*cb, [&] { return SetPosition(*cb, index, percent); });
    });
}
