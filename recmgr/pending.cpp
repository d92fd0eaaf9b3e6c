// Temporary definitions, until the record manager is built.
#include "base/abort.h"
#include "recmgr/ixf.h"

// Stands in for part of the record manager's interface so that callers of these functions can
// link. Each function ends in `kn::Fatal` with the one shared message, except `ixf_free_buffers`,
// which reports success. No control block is read or written, so `result` is not set and a caller
// gets no error code to handle. The `int` bodies have no return statement and so rely on `Fatal`
// not coming back. open.cpp also defines the open and close functions found here, so one program
// cannot link both files.
constexpr char kNotBuilt[] = "The record manager is not built yet";

// clang-format off
int ixf_open(ixf_control_block*, const char*, char, int, const ixf_key_spec*) { kn::Fatal(kNotBuilt); }
int ixf_open_unchecked(ixf_control_block*, const char*, char, int) { kn::Fatal(kNotBuilt); }
int ixf_create(ixf_control_block*, const char*, char, int, const ixf_key_spec*) { kn::Fatal(kNotBuilt); }
// Stops the program even for a block that was never opened, so cleanup code must not call it
// unconditionally.
int ixf_close(ixf_control_block*) { kn::Fatal(kNotBuilt); }
void ixf_drop_file_buffers(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_close_exclusive_handle(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_close_shared_handle(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_add(ixf_control_block*, int, const void*, int32_t, const void*, int) { kn::Fatal(kNotBuilt); }
int ixf_replace(ixf_control_block*, int, const void*, int32_t, const void*, int) { kn::Fatal(kNotBuilt); }
int ixf_write(ixf_control_block*, int, const void*, int32_t, const void*, int) { kn::Fatal(kNotBuilt); }
int ixf_delete(ixf_control_block*, int, const void*, int32_t) { kn::Fatal(kNotBuilt); }
int ixf_rewrite_current(ixf_control_block*, int, const void*, int) { kn::Fatal(kNotBuilt); }
int ixf_find(ixf_control_block*, int, const void*, int32_t, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_first(ixf_control_block*, int, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_last(ixf_control_block*, int, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_next(ixf_control_block*, int, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_prev(ixf_control_block*, int, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_read_current(ixf_control_block*, int, void*, int) { kn::Fatal(kNotBuilt); }
int ixf_get_position(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_set_position(ixf_control_block*, int, int) { kn::Fatal(kNotBuilt); }
int ixf_begin_read(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_end_read(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_begin_update(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_end_update(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_clear_update_marker(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_lock_record(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_unlock_record(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_test_lock(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_set_commit_mode(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_commit(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_next_serial(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_set_serial(ixf_control_block*, int32_t) { kn::Fatal(kNotBuilt); }
int ixf_set_app_header(ixf_control_block*, const void*, int) { kn::Fatal(kNotBuilt); }
// Needs no open file, yet stops like the rest: a program that sizes the pool at startup ends here,
// before its first open.
int ixf_set_num_buffers(int) { kn::Fatal(kNotBuilt); }
// The one call that returns. No function here puts a block into a pool, so there is nothing to
// free and kOk is a true answer; shutdown code may call it at any time.
int ixf_free_buffers() { return kn::recmgr::kOk; }
int ixf_read_ahead_on(ixf_control_block*, int) { kn::Fatal(kNotBuilt); }
int ixf_read_ahead_off(ixf_control_block*) { kn::Fatal(kNotBuilt); }
int ixf_add_index(ixf_control_block*, int, int) { kn::Fatal(kNotBuilt); }
int ixf_check_file(ixf_control_block*, ixf_progress_fn, intptr_t) { kn::Fatal(kNotBuilt); }
// Stops before either path is opened, so the source file stays as it was and `progress` is not
// called.
int ixf_rebuild_file(const char*, const char*, const ixf_key_spec*, ixf_progress_fn, intptr_t) { kn::Fatal(kNotBuilt); }
int ixf_recover_header(const char*, ixf_control_block*, int, ixf_progress_fn, intptr_t) { kn::Fatal(kNotBuilt); }
// clang-format on
