// The sequence repair: it walks the leaves of every tree, and moves out whatever breaks their order, so that
// only whole records stay.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/long_pass.h"

#include <memory>

using namespace kn::recmgr;

namespace {

class SequenceRepair {
public:
    SequenceRepair(ixf_control_block& source, ixf_control_block* second, Progress progress)
        : source_(source), second_(second), progress_(progress)
    {}

    int Run()
    {
        for (int tree = 0; tree <= kLastTree; ++tree) {
            if (const int result = TreeExists(source_, tree) ? RepairTree(tree) : kOk)
                return result == kDamagedTree ? kEntriesMoved : result;
        }
        return moved_ ? kEntriesMoved : kOk;
    }

private:
    struct Place {
        int32_t block;
        int slot;
    };

    int RepairTree(int tree)
    {
        Path edge;
        if (const int result = DescendLeftEdge(source_, tree, edge))
            return result;
        for (int level = edge.rootLevel; level >= 0; --level) {
            if (const int stop = progress_.Report(source_))
                return stop;
        }
        sequence_ = afterWholeRecord_ = {};
        // Each leaf must point back, or a circular chain would bring up sound records as out of order.
        int32_t previous = kNoBlock;
        for (here_ = {edge.blocks[0], 0}; here_.block != kNoBlock;) {
            const Node* leaf = nullptr;
            if (const int result = FetchBlock(source_, here_.block, 0, leaf))
                return result;
            if (leaf->prev != previous)
                return kDamagedTree;
            const int32_t next = leaf->next;
            if (const int result = RepairLeaf())
                return result;
            previous = here_.block;
            here_ = {next, 0};
        }
        return MoveUnfinishedRecord();
    }

    int RepairLeaf()
    {
        for (int result = progress_.Report(source_);;) {
            const Node* leaf = nullptr;
            if (result == kOk)
                result = FetchBlock(source_, here_.block, 0, leaf);
            if (result != kOk || here_.slot == leaf->count)
                return result;
            result = Judge((*leaf)[here_.slot]);
        }
    }

    int Judge(Entry entry)
    {
        if (entry.HasValidIndex() && !KeyRules(source_, entry.Index()).CanCompare())
            return kBadDescriptors;
        if (broken_ && EntrySequence::SameRecord(source_, *broken_, entry))
            return MoveOut(here_);
        if (!sequence_.Admits(source_, entry)) {
            // Recovery may find a record twice; one of the two is all that has to go.
            if (!sequence_.InsideRecord() || sequence_.Repeats(entry))
                return MoveOut(here_);
            // A gap, or the segments of two versions, which cannot be told apart: the record goes whole.
            if (sequence_.OfSameRecord(source_, entry))
                broken_.emplace(entry);
            return MoveUnfinishedRecord();
        }
        sequence_.Accept(entry);
        unfinished_.push_back(here_);
        if (entry.EndsRecord()) {
            unfinished_.clear();
            afterWholeRecord_ = sequence_;
        }
        ++here_.slot;
        return kOk;
    }

    // From its end, so that the places before stay true.
    int MoveUnfinishedRecord()
    {
        for (; !unfinished_.empty(); unfinished_.pop_back()) {
            if (const int result = MoveOut(unfinished_.back()))
                return result;
            if (unfinished_.back().block == here_.block)
                --here_.slot;
        }
        sequence_ = afterWholeRecord_;
        return kOk;
    }

    int MoveOut(Place place)
    {
        Node leaf;
        if (const int result = CopyNode(source_, place.block, 0, leaf))
            return result;
        if (second_ && KeyLengthOf(source_, leaf[place.slot])) {
            if (const int result = InsertCopy(*second_, leaf[place.slot]))
                return result;
        }
        moved_ = true;
        leaf.Remove(place.slot);
        return Pool().Store(source_, place.block, leaf);
    }

    ixf_control_block& source_;
    ixf_control_block* second_;
    Progress progress_;
    Place here_{};
    EntrySequence sequence_;
    EntrySequence afterWholeRecord_;
    std::vector<Place> unfinished_;
    std::optional<OwnedEntry> broken_; // of a record whose every entry goes
    bool moved_ = false;
};

int InstallDescriptors(ixf_control_block& cb, const ixf_key_spec* table)
{
    for (const ixf_key_spec& spec : RowsOf(table)) {
        if (const int result = CheckKeySpec(spec))
            return result;
        if (!HasValidDescriptors(spec))
            return kBadDescriptors;
        cb.descriptors[spec.index] = spec.descriptors;
    }
    return kOk;
}

// That entries were moved must not hide that a file could not be written.
int WithClose(int result, int closed)
{
    return result == kEntriesMoved ? FirstFailure(closed, result) : FirstFailure(result, closed);
}

} // namespace

int ixf_rebuild_file(const char* source_path, const char* second_path, const ixf_key_spec* key_specs,
                     ixf_progress_fn progress, intptr_t data)
{
    const auto source = std::make_unique<ixf_control_block>();
    if (const int result = ixf_open_unchecked(source.get(), source_path, kExclusive, kUpdateAccess))
        return result;
    int result = InstallDescriptors(*source, key_specs);
    std::unique_ptr<ixf_control_block> second;
    if (result == kOk && second_path) {
        second = std::make_unique<ixf_control_block>();
        result = ixf_create(second.get(), second_path, kExclusive, ByteOrderTypeAfter(*source),
                            key_specs ? key_specs : KeyTypesOf(*source).data());
    }
    if (result == kOk)
        result = SequenceRepair(*source, second.get(), {progress, data}).Run();
    result = WithClose(result, CloseForGood(*source));
    return IsOpen(second.get()) ? WithClose(result, CloseForGood(*second)) : result;
}

int ixf_rebuild_file_quiet(const char* source_path, const char* second_path)
{
    if (!source_path || !second_path)
        return kBadArgument;
    return ixf_rebuild_file(source_path, second_path, nullptr, nullptr, 0);
}
