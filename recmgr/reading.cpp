// The calls that move an index and read the record reached.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/records.h"

using namespace kn;
using namespace kn::recmgr;

namespace {

// One reading call. `move` takes a Cursor to the record.
struct ReadCall {
    ixf_control_block& cb;
    int index;
    std::span<uint8_t> buffer;
    bool keepsLock = false;
    Source fromFile; // where the read has no use for the pool, it reads beside it

    ReadCall(ixf_control_block* block, int indexNumber, void* data, int length,
             Source source = Source::FileLending)
        : cb(*block), index(indexNumber), buffer(static_cast<uint8_t*>(data), data ? std::max(length, 0) : 0),
          fromFile(source)
    {}

    // A step that stays in the leaf, where a bracket would do no more than count itself, is taken at once:
    // whether it was. When not, nothing has changed but what the bracket's start would have cleared.
    bool StepsInLeaf()
    {
        if (!BracketOnlyCounts() || cb.index_lock[index])
            return false;
        if (cb.read_depth == 0)
            cb.pending_error = cb.stop_code = kOk;
        if (const std::optional<NextInLeaf> next = FindNextInLeaf(cb, index)) {
            TakeNextInLeaf(cb, index, *next, buffer);
            return true;
        }
        if (const std::optional<NextInLeaf> next = FindNextAcross(cb, index)) {
            CrossInto(cb.cursors[index], *next);
            TakeNextInLeaf(cb, index, *next, buffer);
            return true;
        }
        return false;
    }

    int Bracketed(auto move)
    {
        return InReadBracket(cb, [&] {
            if (const int result = keepsLock ? kOk : ReleaseOwnLock(cb, index))
                return result;
            return MoveAndRead(cb.cursors[index], fromFile, move);
        });
    }

    // With read-ahead on, the pool answers if it can: outside a bracket where the map tells that nobody has
    // changed the file since the pool took its blocks, else inside one, which catches up first. Where the
    // pool cannot answer, the leaves that follow along the link are fetched too, for the calls to come.
    // That only saves anything where a bracket costs locks.
    int ReadingAhead(int32_t Node::*link, auto move)
    {
        if (!cb.read_ahead || !IsShared(cb) || cb.read_depth > 0 || cb.update_depth > 0 ||
            (cb.index_lock[index] && !keepsLock))
            return Bracketed(move);
        const bool triedPool = PoolIsCurrent(cb);
        if (triedPool) {
            if (const int result = FromPool(move); result != kNotCached)
                return result;
        }
        fromFile = Source::File; // the leaf reached goes to the pool in any case, for the calls to come
        return InReadBracket(cb, [&] {
            if (!triedPool) {
                if (const int result = FromPool(move); result != kNotCached)
                    return result;
            }
            const int result = Bracketed(move);
            if (result >= kOk)
                Prefetch(link);
            return result;
        });
    }

private:
    // Inside another bracket, or with the file to itself and its change counter known, the opener has
    // nothing to catch up with and nobody to exclude.
    bool BracketOnlyCounts() const
    {
        return cb.read_depth > 0 || cb.update_depth > 0 ||
               (!IsShared(cb) && cb.change_count != kUnknownChangeCount);
    }

    // A try that the pool cannot answer leaves the index where it stood.
    int FromPool(auto move)
    {
        ixf_cursor& place = cb.cursors[index];
        Departure departed;
        const int result = MoveAndRead(place, Source::PoolOnly, move, &departed);
        if (result == kNotCached && departed.kept)
            place = departed.place;
        return result;
    }

    int MoveAndRead(ixf_cursor& place, Source source, auto move, Departure* departed = nullptr)
    {
        Cursor cursor(cb, index, place, source, departed);
        const int reached = move(cursor);
        if (reached == kNotFound)
            ClearFound(cb, index);
        if (reached < kOk)
            return reached;
        ReportRecord(cb, index, cursor.Key(), place.number);
        ReadSizes sizes;
        const int result = cursor.Read(buffer, sizes);
        cb.length = sizes.delivered;
        cb.record_size = sizes.stored;
        return FirstFailure(result, reached);
    }

    // A leaf that cannot be had is for the call that needs it to report. Where each read is a call of the
    // system, the leaves that lie beyond the next one in the file come with it in the same call, for as
    // long as the chain finds them there: leaves added in key order lie together.
    void Prefetch(int32_t Node::*link)
    {
        const int32_t direction = link == &Node::next ? 1 : -1;
        int32_t block = cb.cursors[index].leaf_block;
        const Node* leaf = nullptr;
        BlockRun run;
        bool together = true;
        for (int ahead = 0; ahead <= cb.read_ahead_count && block != kNoBlock; ++ahead) {
            if (ahead == 0 || block < 0 || cb.view || Pool().Peek(cb, block)) {
                if (FetchBlock(cb, block, 0, leaf) != kOk)
                    return;
            } else {
                if (!run.Holds(block)) {
                    together = together && run.Used() != 1;
                    const int32_t wanted = together ? cb.read_ahead_count - ahead + 1 : 1;
                    if (run.Read(cb, direction > 0 ? block : block - wanted + 1, wanted) != kOk ||
                        !run.Holds(block))
                        return;
                }
                if (Pool().Admit(cb, block, run.Take(block), leaf) != kOk || !leaf->IsSound() ||
                    !leaf->IsLeaf())
                    return;
            }
            block = leaf->*link;
        }
    }
};

} // namespace

int ixf_find(ixf_control_block* cb, int index, const void* key, int32_t number, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        const RecordName name = RecordName::FromCaller(*cb, index, key, number);
        return ReadCall(cb, index, buffer, length).ReadingAhead(&Node::next, [&](Cursor& cursor) {
            return cursor.Find(name.Segment(0));
        });
    });
}

int ixf_first(ixf_control_block* cb, int index, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        return ReadCall(cb, index, buffer, length).Bracketed([](Cursor& cursor) { return cursor.First(); });
    });
}

int ixf_last(ixf_control_block* cb, int index, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        return ReadCall(cb, index, buffer, length).Bracketed([](Cursor& cursor) { return cursor.Last(); });
    });
}

int ixf_next(ixf_control_block* cb, int index, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        ReadCall call(cb, index, buffer, length);
        if (call.StepsInLeaf())
            return cb->pending_error;
        return call.ReadingAhead(&Node::next, [](Cursor& cursor) { return cursor.Next(); });
    });
}

int ixf_prev(ixf_control_block* cb, int index, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        return ReadCall(cb, index, buffer, length).ReadingAhead(&Node::prev, [](Cursor& cursor) {
            return cursor.Previous();
        });
    });
}

int ixf_read_current(ixf_control_block* cb, int index, void* buffer, int length)
{
    return OnIndex(cb, index, [&] {
        ReadCall call(cb, index, buffer, length, Source::File);
        call.keepsLock = true;
        return call.ReadingAhead(&Node::next, [](Cursor& cursor) { return cursor.Current(); });
    });
}

int ixf_stand_between(ixf_control_block* cb, int index, const void* key, int32_t number)
{
    return OnIndex(cb, index, [&]() -> int {
        // A move of the index lets its lock go; unlocking later would find no record to unlock.
        if (const int result = ReleaseOwnLock(*cb, index))
            return result;
        ixf_cursor& place = cb->cursors[index];
        PlaceByKey(place, RecordName::FromCaller(*cb, index, key, number).Segment(0));
        place.deleted = true;
        ClearFound(*cb, index);
        return kOk;
    });
}

int ixf_stand_at(ixf_control_block* cb, int index, const ixf_cursor& place)
{
    return OnIndex(cb, index, [&]() -> int {
        if (const int result = ReleaseOwnLock(*cb, index))
            return result;
        cb->cursors[index] = place;
        cb->cursors[index].stale = true;
        return kOk;
    });
}
