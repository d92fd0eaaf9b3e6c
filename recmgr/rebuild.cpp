// The sequence repair: it walks the leaves of every tree, and moves out whatever breaks their order, so that
// only whole records stay.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/long_pass.h"

#include <algorithm>
#include <limits>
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
        if (const int result = MoveUnfinishedRecord())
            return result;
        return KeepVersionsApart();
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
        // The record that goes whole has ended: the entry is judged again once its versions are filed.
        if (broken_)
            return KeepVersionsApart();
        if (!sequence_.Admits(source_, entry)) {
            // Recovery may find a record twice; one of the two is all that has to go.
            if (!sequence_.InsideRecord() || sequence_.Repeats(entry))
                return MoveOut(here_);
            // A gap, or the segments of two versions: the record goes whole.
            if (sequence_.OfSameRecord(source_, entry))
                broken_.emplace(entry);
            const int result = MoveUnfinishedRecord();
            // Those went from their end.
            std::ranges::reverse(versions_);
            return result;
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
            if (broken_)
                versions_.emplace_back(leaf[place.slot]);
            else if (const int result = InsertCopy(*second_, leaf[place.slot]))
                return result;
        }
        moved_ = true;
        leaf.Remove(place.slot);
        return Pool().Store(source_, place.block, leaf);
    }

    // The entries of a record that goes whole, in the order of the tree: segment by segment, and among those
    // of one segment number the version that the recovery found last first, since an entry goes before those
    // equal to it. Where they make whole chains so, and which entry continues which is beyond doubt, each is
    // a version found, and goes to the second file apart from the others: the first under the record's
    // number, each other one under a number that no entry of its key has in either file, so that none is read
    // with a segment of another. Entries that make no such chains, a record with a gap among them, go as they
    // are.
    int KeepVersionsApart()
    {
        broken_.reset();
        const std::vector<OwnedEntry> entries = std::move(versions_);
        versions_.clear();
        const std::vector<std::vector<size_t>> chains = ChainsOf(entries);
        std::vector<int32_t> numbers;
        if (!chains.empty()) {
            if (const int result = NumbersFor(entries[0].View(), chains.size(), numbers))
                return result;
        }
        if (numbers.empty()) {
            for (const OwnedEntry& entry : entries)
                if (const int result = InsertCopy(*second_, entry.View()))
                    return result;
            return kOk;
        }
        for (size_t chain = 0; chain < chains.size(); ++chain) {
            for (const size_t at : chains[chain]) {
                const Entry entry = entries[at].View();
                const OwnedEntry filed(entry.Index(), entry.SegmentByte(), numbers[chain], entry.Body(), {},
                                       entry.Swapped());
                if (const int result = InsertCopy(*second_, filed.View()))
                    return result;
            }
        }
        return kOk;
    }

    // Each chain as the places of its entries, from segment 0 to the one marked last; none when the entries
    // do not make whole chains.
    static std::vector<std::vector<size_t>> ChainsOf(const std::vector<OwnedEntry>& entries)
    {
        std::vector<std::vector<size_t>> chains;
        const auto ended = [&](const std::vector<size_t>& chain) {
            return entries[chain.back()].View().EndsRecord();
        };
        for (size_t at = 0, segment = 0; at < entries.size(); ++segment) {
            size_t end = at;
            while (end < entries.size() && size_t(entries[end].View().Segment()) == segment)
                ++end;
            std::vector<std::vector<size_t>*> open;
            for (std::vector<size_t>& chain : chains)
                if (!ended(chain))
                    open.push_back(&chain);
            if (end == at || (segment > 0 && open.size() != end - at))
                return {};
            // The salvage finds a version's segments in the order of the blocks that hold them, so that a
            // chain over two leaves with a stale copy between them is found in another order for each
            // segment. Where two chains go on, which entry continues which is told only where that cannot
            // matter: where their entries of the segment are the same.
            if (segment > 0 && open.size() > 1 && !AllTheSame(entries, at, end))
                return {};
            for (size_t one = at; one < end; ++one) {
                if (segment == 0)
                    chains.push_back({one});
                else
                    open[one - at]->push_back(one);
            }
            at = end;
        }
        if (!std::ranges::all_of(chains, ended))
            return {};
        return chains;
    }

    static bool AllTheSame(const std::vector<OwnedEntry>& entries, size_t at, size_t end)
    {
        const Entry first = entries[at].View();
        return std::all_of(entries.begin() + at + 1, entries.begin() + end, [&](const OwnedEntry& other) {
            const Entry entry = other.View();
            return entry.EndsRecord() == first.EndsRecord() && std::ranges::equal(entry.Body(), first.Body());
        });
    }

    // The number of each chain: the record's own for the first while the second file has none of it, and
    // after it the next ones that no entry of the key has in either file. None when the numbers run out;
    // kOk, or the failure of a search.
    int NumbersFor(Entry record, size_t chains, std::vector<int32_t>& numbers)
    {
        int32_t number = record.Number();
        bool taken = false;
        if (const int result = Holds(*second_, record, number, taken))
            return result;
        while (numbers.size() < chains) {
            while (taken) {
                if (number == std::numeric_limits<int32_t>::max()) {
                    numbers.clear();
                    return kOk;
                }
                ++number;
                if (const int result = Taken(record, number, taken))
                    return result;
            }
            numbers.push_back(number);
            taken = true;
        }
        return kOk;
    }

    // Whether either file has an entry of the record's index and key under that number.
    int Taken(Entry record, int32_t number, bool& taken)
    {
        if (const int result = Holds(source_, record, number, taken); result != kOk || taken)
            return result;
        return Holds(*second_, record, number, taken);
    }

    // Whether an entry of the record's index and key is filed under that number: kOk, or the failure of the
    // search.
    static int Holds(ixf_control_block& cb, Entry record, int32_t number, bool& held)
    {
        const SortKey target{record.Index(), record.Body(), number, 0};
        Path path;
        if (const int result = DescendTo(cb, target, path))
            return result;
        const Node* leaf = path.leaf;
        int slot = path.slots[0];
        // Past the leaf's end, in the next one that holds entries.
        for (int32_t left = LongestChain(cb); slot == leaf->count; --left, slot = 0) {
            if (leaf->next == kNoBlock) {
                held = false;
                return kOk;
            }
            if (left == 0)
                return kDamagedTree;
            if (const int result = FetchBlock(cb, leaf->next, 0, leaf))
                return result;
        }
        const Entry there = (*leaf)[slot];
        held = CompareEntry(KeyRules(cb, record.Index()), there,
                            {target.index, target.key, number, there.Segment()}) == 0;
        return kOk;
    }

    ixf_control_block& source_;
    ixf_control_block* second_;
    Progress progress_;
    Place here_{};
    EntrySequence sequence_;
    EntrySequence afterWholeRecord_;
    std::vector<Place> unfinished_;
    std::optional<OwnedEntry> broken_; // of a record whose every entry goes
    std::vector<OwnedEntry> versions_; // its entries, when they go to the second file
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
                            key_specs ? key_specs : KeyTypesOf(*source).data(), source_path);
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
