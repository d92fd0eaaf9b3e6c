// The blocks that the process holds in memory, for all of its files: found by hashing, and replaced least
// recently used first, leaves sooner than branches. A node that the pool hands out is valid until the next
// call to the pool.
#pragma once

#include "recmgr/detail/key_prefixes.h"

#include <memory>

namespace kn::recmgr {

class BufferPool {
public:
    // With a size of 0 it keeps only the block last used, and writes every change at once.
    int Size() const { return size_; }
    int Resize(int size);
    int Build();
    int Free();

    // Null when it is not here. Inline, for a find asks it at every level of the tree.
    const Node* Peek(const ixf_control_block& cb, int32_t block)
    {
        const Buffer* buffer = capacity_ != 0 ? Find(cb, block) : nullptr;
        return buffer ? &NodeOf(*buffer) : nullptr;
    }
    // The same question, leaving the order of replacement alone.
    bool Holds(const ixf_control_block& cb, int32_t block) const;
    // Whether the pool has to let a file's block go for the next one it takes; whether that is a branch node.
    bool GivesUpBlockNext() const { return capacity_ != 0 && ring_.newer->owner; }
    bool GivesUpBranchNext() const { return GivesUpBlockNext() && ring_.newer->isBranch; }
    // Where a node that the pool handed out or lent lies, to find it again without a search: which build
    // of the pool, and which buffer, or which lending.
    struct Place {
        uint32_t build;
        int32_t buffer;
    };
    Place PlaceOf(const Node* node) const;
    // Those of a node that the pool has just handed out; null for one outside it or without them.
    const KeyPrefixes* PrefixesOf(const Node& node) const
    {
        const std::less<const Node*> before;
        if (before(&node, nodes_.get()) || !before(&node, nodes_.get() + capacity_))
            return nullptr;
        const KeyPrefixes& prefixes = buffers_[&node - nodes_.get()].prefixes;
        return prefixes.Usable() ? &prefixes : nullptr;
    }
    // The node in that place, if it still holds that block of the file; one of the pool becomes the
    // newest, as a found one does.
    const Node* Recall(const ixf_control_block& cb, int32_t block, Place place);

    // The buffer beside the pool in which a read call reads a node alone (Source::FileLending). It holds
    // one node at a time, for all files, and what it holds stands until it is filled again or any block of
    // any file is changed, stored or dropped; a node lent in place, also until its file's view follows the
    // file, and that of a shared file until its bracket ends.
    Node& LendingBuffer()
    {
        Forget();
        return lent_;
    }
    // After the buffer was filled with that block.
    void Lent(const ixf_control_block& cb, int32_t block);
    // A block of the file may have changed.
    void Forget() { lentOwner_ = nullptr; }
    // A node lent in place (ReadInPlace) shows the file as it is, which another opener of a shared file may
    // change once the bracket that read it has ended: it stands no longer.
    void BracketEnded(const ixf_control_block& cb)
    {
        if (lentOwner_ == &cb && lent_.entries != lent_.area)
            Forget();
    }
    int Fetch(ixf_control_block& cb, int32_t block, const Node*& node);
    // The same, for a block that Peek has just not found.
    int FetchAbsent(ixf_control_block& cb, int32_t block, const Node*& node);
    // The same, for an image of the block that the caller has read from the file.
    int Admit(ixf_control_block& cb, int32_t block, const BlockImage& image, const Node*& node);
    // Writes it now or later, as the file's commit mode says.
    int Store(ixf_control_block& cb, int32_t block, const Node& node);
    // For the new half of a split leaf, which then reaches the disk before the old half does: wherever
    // the writing is cut off, recovery finds each moved record in one of the two.
    int StoreSplitOff(ixf_control_block& cb, int32_t block, const Node& node);

    bool HasDirty(const ixf_control_block& cb);
    std::vector<int32_t> DirtyBlocks(const ixf_control_block& cb);
    int WriteBack(ixf_control_block& cb);
    // Forgets the file's blocks without writing them.
    void Drop(const ixf_control_block& cb);

private:
    static constexpr int kDefaultSize = 50;

    struct Buffer {
        ixf_control_block* owner = nullptr;
        int32_t block = kNoBlock;
        bool dirty = false;
        bool isBranch = false;
        uint8_t passedOver = 0;  // as a victim, since it was last used
        uint32_t madeNewest = 0; // the pool's count of such moves when it last was
        KeyPrefixes prefixes;
        Buffer* sameHash = nullptr;
        Buffer* newer = this;
        Buffer* older = this;
    };

    std::span<Buffer> Buffers() { return {buffers_.get(), capacity_}; }
    Node& NodeOf(const Buffer& buffer) { return nodes_[&buffer - buffers_.get()]; }
    Buffer*& Bucket(const ixf_control_block* owner, int32_t block)
    {
        const size_t hash = reinterpret_cast<uintptr_t>(owner) / alignof(ixf_control_block) + block;
        return buckets_[hash & (buckets_.size() - 1)];
    }
    Buffer* Bucket(const ixf_control_block* owner, int32_t block) const
    {
        return const_cast<BufferPool*>(this)->Bucket(owner, block);
    }
    Buffer* Lookup(const ixf_control_block& cb, int32_t block) const
    {
        for (Buffer* buffer = Bucket(&cb, block); buffer; buffer = buffer->sameHash) {
            if (buffer->block == block && buffer->owner == &cb)
                return buffer;
        }
        return nullptr;
    }
    // What is found becomes the newest, unless it is one of the newest already.
    Buffer* Find(const ixf_control_block& cb, int32_t block)
    {
        Buffer* buffer = Lookup(cb, block);
        if (buffer)
            Touch(*buffer);
        return buffer;
    }
    int Take(ixf_control_block& cb, int32_t block, const Node*& node, auto fill);
    Buffer& ChooseVictim();
    static void MoveBehind(Buffer& buffer, Buffer& newer);
    void MakeNewest(Buffer& buffer);
    // For a buffer used again. One made the newest within the recent moves has fewer buffers than that
    // between it and the newest end, so leaving it there lets it go hardly any sooner.
    void Touch(Buffer& buffer)
    {
        buffer.passedOver = 0;
        if (newestMoves_ - buffer.madeNewest >= recentMoves_)
            MakeNewest(buffer);
    }
    void Assign(Buffer& buffer, ixf_control_block& cb, int32_t block);
    void Release(Buffer& buffer);
    int Vacate(Buffer& buffer);
    int Write(Buffer& buffer);
    int WriteAlone(Buffer& buffer);
    bool WritesAtOnce(const ixf_control_block& cb, const Node& node) const;

    static constexpr int32_t kLentBuffer = -2;

    int size_ = kDefaultSize;
    uint32_t builds_ = 0;
    uint32_t newestMoves_ = 0;
    uint32_t recentMoves_ = 0; // a buffer made the newest within so many moves stays where it is when used
    Node lent_;
    const ixf_control_block* lentOwner_ = nullptr;
    int32_t lentBlock_ = kNoBlock;
    uint32_t lendings_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<Buffer[]> buffers_;
    std::unique_ptr<Node[]> nodes_;
    std::vector<Buffer*> buckets_;
    std::vector<Buffer*> splitOff_; // not yet written, the earliest first
    Buffer ring_;                   // older than it is the newest buffer, newer than it the oldest
};

// Never destroyed, so that a file can still be closed while the program ends.
inline BufferPool& Pool()
{
    static BufferPool& pool = *new BufferPool;
    return pool;
}

} // namespace kn::recmgr
