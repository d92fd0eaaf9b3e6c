#include "recmgr/detail/buffer_pool.h"

#include "recmgr/detail/disk.h"

#include <utility>

namespace kn::recmgr {
namespace {

// More would leave a small pool too little room for leaves.
constexpr uint8_t kBranchReprieves = 3;
// A buffer among the newest eighth of the pool is not moved when it is used again: a find passes through the
// same few branch nodes each time, and would otherwise move each of them to the newest end.
constexpr size_t kRecentShare = 8;

} // namespace

int BufferPool::Resize(int size)
{
    if (const int result = Free())
        return result;
    size_ = size;
    return Build();
}

int BufferPool::Build()
{
    if (capacity_ != 0)
        return kOk;
    const size_t capacity = std::max(size_, 1);
    try {
        nodes_ = std::make_unique_for_overwrite<Node[]>(capacity);
        buffers_ = std::make_unique<Buffer[]>(capacity);
        buckets_.assign(std::bit_ceil(2 * capacity), nullptr);
        splitOff_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        Free();
        return kOutOfMemory;
    }
    capacity_ = capacity;
    recentMoves_ = static_cast<uint32_t>(capacity / kRecentShare);
    ++builds_;
    for (Buffer& buffer : Buffers())
        MoveBehind(buffer, ring_);
    return kOk;
}

int BufferPool::Free()
{
    if (std::ranges::any_of(Buffers(),
                            [&](const Buffer& one) { return size_ > 0 ? !!one.owner : one.dirty; }))
        return kFailed;
    Forget();
    capacity_ = 0;
    buffers_.reset();
    nodes_.reset();
    buckets_ = std::vector<Buffer*>();
    splitOff_ = std::vector<Buffer*>();
    ring_.newer = ring_.older = &ring_;
    return kOk;
}

bool BufferPool::Holds(const ixf_control_block& cb, int32_t block) const
{
    return capacity_ != 0 && Lookup(cb, block);
}

BufferPool::Place BufferPool::PlaceOf(const Node* node) const
{
    if (node == &lent_)
        return {lendings_, kLentBuffer};
    const std::less<const Node*> before;
    const bool held = !before(node, nodes_.get()) && before(node, nodes_.get() + capacity_);
    return {builds_, held ? static_cast<int32_t>(node - nodes_.get()) : kNoBlock};
}

const Node* BufferPool::Recall(const ixf_control_block& cb, int32_t block, Place place)
{
    if (place.buffer == kLentBuffer)
        return lentOwner_ == &cb && lentBlock_ == block && place.build == lendings_ ? &lent_ : nullptr;
    if (place.build != builds_ || capacity_ == 0 || place.buffer < 0 ||
        static_cast<size_t>(place.buffer) >= capacity_)
        return nullptr;
    Buffer& held = buffers_[place.buffer];
    if (held.owner != &cb || held.block != block)
        return nullptr;
    Touch(held);
    return &NodeOf(held);
}

void BufferPool::Lent(const ixf_control_block& cb, int32_t block)
{
    lentOwner_ = &cb;
    lentBlock_ = block;
    ++lendings_;
}

int BufferPool::Fetch(ixf_control_block& cb, int32_t block, const Node*& node)
{
    node = Peek(cb, block);
    return node ? kOk : FetchAbsent(cb, block, node);
}

int BufferPool::FetchAbsent(ixf_control_block& cb, int32_t block, const Node*& node)
{
    return Take(cb, block, node, [&](Node& into) { return ReadBlock(cb, block, into); });
}

int BufferPool::Admit(ixf_control_block& cb, int32_t block, const BlockImage& image, const Node*& node)
{
    node = Peek(cb, block);
    if (node)
        return kOk;
    return Take(cb, block, node, [&](Node& into) {
        std::memcpy(static_cast<void*>(&into), image.data(), kBlockSize);
        into.Decode(IsSwapped(cb));
        return kOk;
    });
}

int BufferPool::Take(ixf_control_block& cb, int32_t block, const Node*& node, auto fill)
{
    if (const int result = Build())
        return result;
    Buffer& victim = ChooseVictim();
    if (const int result = Vacate(victim))
        return result;
    if (const int result = fill(NodeOf(victim)))
        return result;
    Assign(victim, cb, block);
    victim.isBranch = NodeOf(victim).level > 0;
    victim.prefixes.Make(NodeOf(victim));
    node = &NodeOf(victim);
    return kOk;
}

int BufferPool::Store(ixf_control_block& cb, int32_t block, const Node& node)
{
    if (block < 0)
        return kNegativeBlock;
    if (block >= cb.blocks_written || node.free < 0 || node.count < 0)
        return kDamagedTree;
    if (const int result = Build())
        return result;
    cb.header_dirty = true;
    Forget();
    // The split that follows finds the stored buffer as the newest.
    Buffer* buffer = Lookup(cb, block);
    if (buffer) {
        buffer->passedOver = 0;
        MakeNewest(*buffer);
    } else {
        buffer = &ChooseVictim();
        if (const int result = Vacate(*buffer))
            return result;
        Assign(*buffer, cb, block);
    }
    NodeOf(*buffer) = node;
    buffer->isBranch = node.level > 0;
    buffer->prefixes.Make(NodeOf(*buffer));
    buffer->dirty = true;
    return WritesAtOnce(cb, node) ? Write(*buffer) : kOk;
}

int BufferPool::StoreSplitOff(ixf_control_block& cb, int32_t block, const Node& node)
{
    if (const int result = Store(cb, block, node))
        return result;
    Buffer* stored = ring_.older;
    if (stored->dirty && cb.commit_mode != kCommitDeferred) {
        std::erase(splitOff_, stored);
        splitOff_.push_back(stored);
    }
    return kOk;
}

bool BufferPool::HasDirty(const ixf_control_block& cb)
{
    return std::ranges::any_of(Buffers(), [&](const Buffer& one) { return one.owner == &cb && one.dirty; });
}

std::vector<int32_t> BufferPool::DirtyBlocks(const ixf_control_block& cb)
{
    std::vector<int32_t> blocks;
    for (const Buffer& buffer : Buffers()) {
        if (buffer.owner == &cb && buffer.dirty)
            blocks.push_back(buffer.block);
    }
    return blocks;
}

int BufferPool::WriteBack(ixf_control_block& cb)
{
    for (Buffer& buffer : Buffers()) {
        if (buffer.owner != &cb || !buffer.dirty)
            continue;
        if (const int result = Write(buffer))
            return result;
    }
    return kOk;
}

void BufferPool::Drop(const ixf_control_block& cb)
{
    Forget();
    std::erase_if(splitOff_, [&](const Buffer* buffer) { return buffer->owner == &cb; });
    for (Buffer& buffer : Buffers()) {
        if (buffer.owner == &cb) {
            Release(buffer);
            MoveBehind(buffer, *ring_.newer);
        }
    }
}

// A branch node serves dozens of leaves, so it is worth keeping several times as long as one of them.
BufferPool::Buffer& BufferPool::ChooseVictim()
{
    for (;;) {
        Buffer& oldest = *ring_.newer;
        if (!oldest.isBranch || oldest.passedOver == kBranchReprieves)
            return oldest;
        ++oldest.passedOver;
        MakeNewest(oldest);
    }
}

void BufferPool::MakeNewest(Buffer& buffer)
{
    buffer.madeNewest = ++newestMoves_;
    MoveBehind(buffer, ring_);
}

void BufferPool::MoveBehind(Buffer& buffer, Buffer& newer)
{
    if (&buffer == &newer || newer.older == &buffer)
        return;
    buffer.newer->older = buffer.older;
    buffer.older->newer = buffer.newer;
    buffer.newer = &newer;
    buffer.older = newer.older;
    newer.older->newer = &buffer;
    newer.older = &buffer;
}

void BufferPool::Assign(Buffer& buffer, ixf_control_block& cb, int32_t block)
{
    buffer.owner = &cb;
    buffer.block = block;
    buffer.sameHash = std::exchange(Bucket(&cb, block), &buffer);
    MakeNewest(buffer);
}

void BufferPool::Release(Buffer& buffer)
{
    Buffer** link = &Bucket(buffer.owner, buffer.block);
    while (*link != &buffer)
        link = &(*link)->sameHash;
    *link = buffer.sameHash;
    buffer.owner = nullptr;
    buffer.dirty = buffer.isBranch = false;
    buffer.passedOver = 0;
    buffer.prefixes.Clear();
}

int BufferPool::Vacate(Buffer& buffer)
{
    if (buffer.dirty) {
        if (const int result = Write(buffer))
            return result;
    }
    if (buffer.owner)
        Release(buffer);
    return kOk;
}

int BufferPool::Write(Buffer& buffer)
{
    for (auto first = splitOff_.begin(); first != splitOff_.end();) {
        if ((*first)->owner != buffer.owner) {
            ++first;
            continue;
        }
        if (const int result = WriteAlone(**first))
            return result;
        first = splitOff_.erase(first);
    }
    return buffer.dirty ? WriteAlone(buffer) : kOk;
}

int BufferPool::WriteAlone(Buffer& buffer)
{
    const int result = WriteBlock(*buffer.owner, buffer.block, NodeOf(buffer));
    buffer.dirty = result != kOk;
    return result;
}

bool BufferPool::WritesAtOnce(const ixf_control_block& cb, const Node& node) const
{
    return size_ == 0 || cb.commit_mode == kCommitBlocks ||
           (cb.commit_mode == kCommitLeaves && node.IsLeaf());
}

} // namespace kn::recmgr
