// Merged sets are not built yet: none can be formed, so none is open.
#include "base/abort.h"
#include "datafile/kniom.h"
#include "datafile/status.h"

// clang-format off
short kniom_merge_files(xio_merge_open_def*) { kn::Fatal("Merged files are not available"); }
// The same functions are defined under datafile/merged, so one program can link only one of the
// two. The number passed in is not looked at: even one out of range gets FileNotOpen, where
// NoSuchSet would tell the two cases apart.
short kniom_cls_file(short) { return kn::Status::FileNotOpen; }
// This is a yes or no answer and not a status, so 0 means not open.
short kniom_file_open(short) { return 0; }
short kniom_status(short) { return kn::Status::FileNotOpen; }
// Zero means no file, as kniom_current_file in open_close.cpp answers for an unknown set.
short kniom_current_file(short) { return 0; }
short kniom_clr_record(short, short) { return kn::Status::FileNotOpen; }
short kniom_init_record(short, short) { return kn::Status::FileNotOpen; }
// Neither output is written, so a caller must test the status before using the value.
short kniom_get_field(short, short, short, x_value_def*, short*) { return kn::Status::FileNotOpen; }
short kniom_put_field(short, short, short, const x_value_def*) { return kn::Status::FileNotOpen; }
short kniom_num(short, short, short, const char*, short*) { return kn::Status::FileNotOpen; }
short kniom_rd_record(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_current(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_first(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_previous(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_last(short, short, short, short) { return kn::Status::FileNotOpen; }
// The answer is not AtEnd, so a loop that reads to the end must stop on other statuses too.
short kniom_rd_next(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_ge(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_rd_gt(short, short, short, short) { return kn::Status::FileNotOpen; }
short kniom_find_record(short, short, short) { return kn::Status::FileNotOpen; }
short kniom_clear_buffers(short) { return kn::Status::FileNotOpen; }
// The snapshot number is left as it was, whereas the one in snapshots.cpp sets it to 0 first.
short kniom_save_record(short, short, short*) { return kn::Status::FileNotOpen; }
short kniom_unsave_record(short, short) { return kn::Status::FileNotOpen; }
short kniom_restore_record(short, short, short, short) { return kn::Status::FileNotOpen; }
// The four definition calls leave the caller's structure unfilled.
short kniom_get_def(short, xio_file_def*, short) { return kn::Status::FileNotOpen; }
short kniom_get_rec_def(short, short, xio_rec_def*, short) { return kn::Status::FileNotOpen; }
short kniom_get_key_def(short, short, xio_key_def*, short) { return kn::Status::FileNotOpen; }
short kniom_get_fld_def(short, short, xio_fld_def*, short) { return kn::Status::FileNotOpen; }
short kniom_get_item_alpha(short, short, short, char*, char*) { return kn::Status::FileNotOpen; }
short kniom_rd_notes(short, short, short) { return kn::Status::FileNotOpen; }
short kniom_free_notes(short) { return kn::Status::FileNotOpen; }
short kniom_find_notes(short, short) { return kn::Status::FileNotOpen; }
short kniom_get_notes(short, short, char*) { return kn::Status::FileNotOpen; }
// The pointer is not set, so it holds whatever the caller put there.
short kniom_notes_buffer(short, const char**) { return kn::Status::FileNotOpen; }
short kniom_reset_notes(short) { return kn::Status::FileNotOpen; }
// clang-format on
