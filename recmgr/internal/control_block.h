// One opener of one record file. The caller owns the block, zeroes it before the first use, and neither
// moves nor frees it while the file is open: the buffer pool refers to it.
#pragma once

#include "platform/sys/types.h"
#include "recmgr/file_format.h"
#include "recmgr/progress.h"

namespace kn {
class FileView;
}

namespace kn::recmgr {

// Share letters. Any other letter counts as shared.
inline constexpr char kExclusive = 'E';
inline constexpr char kDenyWrite = 'D';
inline constexpr char kShared = 'S';

enum Access : int {
    kReadAccess = 1,
    kUpdateAccess = 2,
};

// When changes reach the disk. A shared file also writes everything at the end of an update bracket.
enum CommitMode : int {
    kCommitDeferred = 0, // at eviction, commit or close
    kCommitHeader = 1,   // the header at once
    kCommitLeaves = 2,   // leaves too; exclusive files only
    kCommitBlocks = 3,   // every block; exclusive files only
    kCommitGuarded = 4,  // at the end of each update bracket, under the update word
};

enum class BracketLock : uint8_t {
    None = 1,
    OwnReaderByte = 2,
    AllReaderBytes = 3,
};

} // namespace kn::recmgr

// One segment of a compound key. A list ends with the type kEndOfDescriptors.
struct ixf_key_descriptor {
    uint8_t type;
    uint8_t caller_bytes[5];
    uint8_t descending;
    uint8_t more_caller_bytes[4];
};
static_assert(sizeof(ixf_key_descriptor) == 11);

// A table of these ends with index 0. Descriptor lists must outlive the open file.
struct ixf_key_spec {
    uint8_t index;
    uint8_t type;
    const ixf_key_descriptor* descriptors;
};

// Where an index stands.
struct ixf_cursor {
    uint8_t key[kn::recmgr::kSegmentRoom]; // in the file's byte order
    int32_t number;
    uint8_t segment;
    int32_t entry_slot; // -1 before the leaf's first entry
    int32_t leaf_block;
    int32_t found_index;    // the index itself on a record, more beyond its last, less before its first
    int32_t leaves_crossed; // since the last search, to the right less to the left: exposes a circular chain
    int32_t leaf_buffer;    // where in the block pool the leaf was found or lent, while it is still there
    uint32_t leaf_pool;     // and which build of the pool, or which lending, that was
    bool deleted;
    bool stale; // leaf and slot may be out of date: the place must be found again by key

    const char* KeyText() const { return reinterpret_cast<const char*>(key); }
};

// The opener's copy of the file header, in the machine's byte order.
struct ixf_header {
    int32_t change_count;
    uint8_t byte_order[4];
    int32_t root0;
    int32_t height0;
    int32_t blocks_used;
    int32_t serial_counter;
    int32_t blocks_written;
    int32_t free_head;
    int32_t reserved16;
    int32_t app_word;
    uint8_t reserved600[8];
    int32_t app_len;
    uint8_t app_data[kn::recmgr::kMaxAppData];
    uint8_t key_types[kn::recmgr::kTableSize];       // by index number
    uint8_t index_trees[kn::recmgr::kTableSize + 1]; // by index number, from 1
    uint8_t tree_heights[kn::recmgr::kLastTree + 1]; // by tree number, from 1
    int32_t tree_roots[kn::recmgr::kLastTree + 1];   // likewise
};

struct ixf_control_block;

// A record in one segment of an index whose entries' data do not tell the key that they are filed under, as a
// recovery found it. The key and the data are in the damaged file's byte order.
struct ixf_untold_entry {
    int32_t index;
    int32_t number;
    const uint8_t* key;
    int32_t key_length;
    const uint8_t* data;
    int32_t length;
};

// The caller's rule for the indexes (a bit 1 << index each) whose entries' data do not tell their keys, for a
// recovery into a file. A record in one segment that the order of the entries around it does not confirm
// is asked about once the other entries are in: it is kept when `has_owner` finds no owner of its key in the
// new file, or when order cannot tell it from a neighbour and the neighbour's key has none. The rest are
// left out, and `set_aside` hears of each. A record in two segments whose key copies differ, where order
// cannot tell which was changed, goes under the one of the two keys that has an owner while the other has
// none; else each segment stays under its own, and the record is left incomplete. One whose key runs on into
// its data, its end mark lost, goes to `set_aside` under the longest key it begins with that `has_owner`
// finds, or under none, the rest of it as its data. Either may be null: without `has_owner` no key has an
// owner, and without `set_aside` one whose key runs on is kept under all of it where it can be. `has_owner`
// answers 1 when the key has an owner, 0 when it has none, and a failure of the record manager when it cannot
// tell, which ends the recovery.
struct ixf_untold_keys {
    uint64_t indexes;
    int (*has_owner)(ixf_control_block* target, const ixf_untold_entry* entry, intptr_t data);
    void (*set_aside)(const ixf_untold_entry* entry, intptr_t data);
    intptr_t data;
};

// Callers read the results, the header, the file's facts and the cursors, and set `reclaim_on_delete`,
// `stop_code` and `untold_keys`. The rest is the record manager's own.
struct ixf_control_block : ixf_header {
    char first_guards[2];
    char state; // 'O' open, 'C' closed

    // What the last call left behind.
    int32_t index;
    const void* key; // of the record reached, in the caller's byte order; may be passed back in
    int32_t number;
    int32_t length;      // the bytes that a read delivered
    int32_t record_size; // the record's full size
    int32_t rel_position;
    int32_t result;
    int32_t detail; // the cause of a kTransferFailed or of a failed open
    int32_t check_block;
    int32_t check_code;
    DWORD open_error; // why a shared open failed

    int32_t reclaim_on_delete;          // 1: a delete gives emptied nodes back to the file
    int32_t stop_code;                  // a progress callback stops the work by storing its result here
    const ixf_untold_keys* untold_keys; // for a recovery into this file; none for a file whose data tell all

    // The file.
    char path_name[MAX_PATH];
    HANDLE handle;
    kn::FileView* view; // the file mapped for reading, where it can be
    char share;
    uint8_t access;
    int32_t commit_mode;
    int32_t user_slot; // -1 without one
    int32_t read_depth;
    int32_t update_depth;
    bool read_ahead;
    int32_t read_ahead_count;

    int32_t pending_error; // noticed deep inside a call; the bracket's end reports it
    int32_t torn_by;       // the failure that left a tree half changed
    bool header_dirty;
    bool flush_pending;  // the file has grown since the last flush
    int64_t size_seen;   // the file's size as last asked or as its growth here made it; 0 before
    bool marker_written; // the update word is set for this opener's changes, which a rollback file guards
    bool being_made;     // a new file, which has nothing to lose yet
    bool rollback_left;  // a stale rollback file of this opener's lies beside the file
    bool no_other_writers;
    bool writer_lock;
    kn::recmgr::BracketLock bracket_lock;

    uint8_t found_entry[kn::recmgr::kKeyRoom]; // where `key` points
    const ixf_key_descriptor* descriptors[kn::recmgr::kLastIndex + 1];
    bool index_lock[kn::recmgr::kLastIndex + 1];
    ixf_cursor cursors[kn::recmgr::kLastIndex + 1];

    char last_guards[6];

    const char* KeyText() const { return key ? static_cast<const char*>(key) : ""; }
};
