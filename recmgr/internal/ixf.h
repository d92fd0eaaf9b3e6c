// The indexed record manager: keyed records in B+trees, in a file that many processes may share.
//
// A record is named by an index (1 to 57), a key and a 32-bit number. Every call answers a
// kn::recmgr::Result and leaves it in the control block's `result`. All files of a process share one
// buffer pool, which has no lock of its own: callers make one call at a time.
#pragma once

#include "recmgr/detail/results.h"
#include "recmgr/internal/control_block.h"

// Opening and closing. After a failure the last error still says what the operating system refused.

// Without a table, every user index of the file must have text keys.
int ixf_open(ixf_control_block* cb, const char* path, char share, int access, const ixf_key_spec* key_specs);
// Also opens a file whose update was interrupted, whatever its key types.
int ixf_open_unchecked(ixf_control_block* cb, const char* path, char share, int access);
int ixf_open_exclusive(ixf_control_block* cb, const char* path);
// Leaves the new file open for update. A file made to hold the records of the file at `like`, or to take its
// place, has that file's permissions.
int ixf_create(ixf_control_block* cb, const char* path, char share, int byte_order_type,
               const ixf_key_spec* key_specs, const char* like = nullptr);
int ixf_create_default(ixf_control_block* cb, const char* path);
// Only an empty index can change its type.
int ixf_set_key_types(ixf_control_block* cb, const ixf_key_spec* key_specs);
// A failure leaves the file open. To give it up, drop its buffers and close its handle.
int ixf_close(ixf_control_block* cb);
void ixf_drop_file_buffers(ixf_control_block* cb);
int ixf_close_exclusive_handle(ixf_control_block* cb);
int ixf_close_shared_handle(ixf_control_block* cb);
// Deletes a file that nobody holds with the rollback file that a failed change may have left beside it: a
// work file that is given up leaves nothing behind. False, with the last error, when the file stays.
bool ixf_delete_file(const char* path);
// Plays back the update of a writer that was killed, from the rollback file it left beside the file, as an
// open for update does: the file is then as it was before that update. A file without a rollback file, as
// one marked damaged, or with its update word clear, is left as it is. kOk, or why the file could not be
// opened.
int ixf_restore_interrupted(const char* path);
// For a program built apart from the library: kOk when its control block has the library's size.
int ixf_check_block_size(size_t size);

// Writing. On a shared file, a record that another user has locked gives kLockedByOther.

int ixf_add(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data, int length);
// Refuses a key that exists under any number that is not negative.
int ixf_add_unique(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data,
                   int length);
int ixf_replace(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data,
                int length);
// Adds or replaces.
int ixf_write(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data,
              int length);
int ixf_delete(ixf_control_block* cb, int index, const void* key, int32_t number);
// On a shared file these two need the record's lock.
int ixf_rewrite_current(ixf_control_block* cb, int index, const void* data, int length);
int ixf_delete_current(ixf_control_block* cb, int index);

// Reading. Afterwards `key` and `number` name the record reached, `length` counts the bytes delivered and
// `record_size` all of the record's. With a buffer length of 0, `length` is the size of the record's first
// segment and `record_size` is 0.

// A near result delivers the record that follows.
int ixf_find(ixf_control_block* cb, int index, const void* key, int32_t number, void* buffer, int length);
int ixf_first(ixf_control_block* cb, int index, void* buffer, int length);
int ixf_last(ixf_control_block* cb, int index, void* buffer, int length);
int ixf_next(ixf_control_block* cb, int index, void* buffer, int length);
int ixf_prev(ixf_control_block* cb, int index, void* buffer, int length);
int ixf_read_current(ixf_control_block* cb, int index, void* buffer, int length);
// Stands the index where a record of that key and number would be, as deleting it does: its lock goes, the
// next step either way reaches the records on either side, and there is no current record. Nothing is read.
int ixf_stand_between(ixf_control_block* cb, int index, const void* key, int32_t number);
// Stands the index where it stood when `place` was copied from its cursor, to be found again by key at the
// next move, whatever became of the record there meanwhile; its lock goes, as with any move. Nothing is read.
int ixf_stand_at(ixf_control_block* cb, int index, const ixf_cursor& place);

// Estimates, 0 to 100, for an index that is alone in its tree. Getting leaves it in `rel_position`.
int ixf_get_position(ixf_control_block* cb, int index);
int ixf_set_position(ixf_control_block* cb, int index, int percent);

// Brackets make several calls one step for the other users. Both kinds nest, also in each other.

int ixf_begin_read(ixf_control_block* cb);
int ixf_end_read(ixf_control_block* cb);
int ixf_begin_update(ixf_control_block* cb);
int ixf_end_update(ixf_control_block* cb);
int ixf_clear_update_marker(ixf_control_block* cb);

// Locks on an index's current record. A lock ends when the index moves.

int ixf_lock_record(ixf_control_block* cb, int index);
int ixf_unlock_record(ixf_control_block* cb, int index);
// kNotLocked, kLockedByUs or kLockedByOther.
int ixf_test_lock(ixf_control_block* cb, int index);

// Committing, and the header's words. The serial and the word come back in `number`.

int ixf_set_commit_mode(ixf_control_block* cb, int mode);
int ixf_commit(ixf_control_block* cb);
int ixf_next_serial(ixf_control_block* cb);
int ixf_set_serial(ixf_control_block* cb, int32_t value);
int ixf_get_app_word(ixf_control_block* cb);
int ixf_set_app_word(ixf_control_block* cb, int32_t value);
// Here `length` becomes the stored size and `record_size` the bytes delivered.
int ixf_get_app_header(ixf_control_block* cb, void* buffer, int length);
// The first two bytes, unless zero, are the locale by which text keys are ordered.
int ixf_set_app_header(ixf_control_block* cb, const void* data, int length);

// The buffer pool: 50 blocks until set. These two fail while it holds blocks of an open file.

int ixf_set_num_buffers(int count);
// Files opened from now on read every block with a system call, as they always do on a network drive,
// where the system's cache does not see what other workstations write.
int ixf_set_plain_reads(bool plain);
int ixf_free_buffers();
// While read-ahead is on, reads are answered from the pool where they can be: without a lock, and so
// possibly without another user's latest changes.
int ixf_read_ahead_on(ixf_control_block* cb, int count);
int ixf_read_ahead_off(ixf_control_block* cb);
// The step of `ixf_next` with read-ahead on, where the next record is the next entry of the leaf in the
// pool, or the first of the next leaf while the pool holds that one: whether it was taken. When not,
// nothing has changed, and `ixf_next` takes the step.
bool ixf_next_in_leaf(ixf_control_block* cb, int index, void* buffer, int length);
// The same step, where the data stay where the pool holds them, for the caller to take before its next
// `ixf_` call on any file, since all files share the pool: `data` is set to them, and the control block's
// `length` to as many as a buffer of `length` bytes would have taken.
bool ixf_next_in_leaf_in_place(ixf_control_block* cb, int index, int length, const uint8_t** data);

// Trees. An index lives in tree 0 until, still empty, it is given another.

int ixf_add_index(ixf_control_block* cb, int position, int tree);
int ixf_drop_tree(ixf_control_block* cb, int tree);

// Check and repair. Callbacks, tables and the second path may be null.

// kDamageFound leaves `check_code` and `check_block`.
int ixf_check_file(ixf_control_block* cb, ixf_progress_fn progress, intptr_t data);
int ixf_check_file_quiet(ixf_control_block* cb);
// Moves the entries that break the order into a new second file, and then answers kEntriesMoved.
int ixf_rebuild_file(const char* source_path, const char* second_path, const ixf_key_spec* key_specs,
                     ixf_progress_fn progress, intptr_t data);
int ixf_rebuild_file_quiet(const char* source_path, const char* second_path);
// Fills a new, open file from the leaves of a damaged one, and closes it. When the byte order is refused or
// the damaged file cannot be opened, nothing is done and the new file stays open. Only after kOk and
// kDamagedTree does the new file hold all that can be had: after anything else, keep the damaged one.
int ixf_recover_header(const char* damaged_path, ixf_control_block* cb, int byte_order_type,
                       ixf_progress_fn progress, intptr_t data);
int ixf_recover_header_quiet(const char* damaged_path, ixf_control_block* cb, int byte_order_type);
// The same into a file that it creates, with the damaged file's trees.
int ixf_salvage_file(const char* damaged_path, const char* new_path, const ixf_key_spec* key_specs);
