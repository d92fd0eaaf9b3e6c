// Merged sets: several data files of one layout, read as one in key order. The xio_ calls send the
// numbers above kn::kMaxOpenFiles here. Each call is as its namesake in datafile/knio.h.
#pragma once

#include "datafile/definitions.h"

#include <string>

namespace kn {

inline constexpr int kMaxMergedFiles = 50;
inline constexpr int kMaxMergedRecordTypes = 49;

struct MergeDebug {
    enum : short { AllMembers = 1, CurrentMember = 2 };
};

constexpr bool IsMergedSet(short file)
{
    return file > kMaxOpenFiles;
}

} // namespace kn

struct xio_merge_open_def {
    short file_count;
    short record_type_count;
    short already_open; // the members are given by `files`, not by `paths` and `passwords`
    short files[kn::kMaxMergedFiles];
    const char* paths[kn::kMaxMergedFiles];
    const char* passwords[kn::kMaxMergedFiles];
    short record_types[kn::kMaxMergedFiles][kn::kMaxMergedRecordTypes]; // of each member, the top one first
    short read_only;
    short share;
    short file; // out: the set's number, or the file's own when there is only one
};

short kniom_merge_files(xio_merge_open_def* merge);
// Closes every member, also those that were open before.
short kniom_cls_file(short set);
// Forgets every set, before all files are closed.
void kniom_terminate();
short kniom_file_open(short set);
short kniom_status(short set);
// The file number of the member that delivered the current record; 0 when there is no such set.
short kniom_current_file(short set);

short kniom_clr_record(short set, short record_type);
short kniom_init_record(short set, short record_type);
short kniom_get_field(short set, short record_type, short field, x_value_def* value, short* short_form);
short kniom_put_field(short set, short record_type, short field, const x_value_def* value);
short kniom_num(short set, short owner_kind, short owner, const char* name, short* field);

short kniom_rd_record(short set, short record_type, short key, short lock);
short kniom_rd_current(short set, short record_type, short key, short lock);
short kniom_rd_first(short set, short record_type, short key, short lock);
short kniom_rd_previous(short set, short record_type, short key, short lock);
short kniom_rd_last(short set, short record_type, short key, short lock);
short kniom_rd_next(short set, short record_type, short key, short lock);
short kniom_rd_ge(short set, short record_type, short key, short lock);
short kniom_rd_gt(short set, short record_type, short key, short lock);
short kniom_find_record(short set, short record_type, short key);
short kniom_clear_buffers(short set);

short kniom_save_record(short set, short record_type, short* snapshot);
short kniom_unsave_record(short set, short snapshot);
short kniom_restore_record(short set, short snapshot, short reposition, short keep);

// The password and the security id stay scrambled.
short kniom_get_def(short set, xio_file_def* definition, short take_semaphore);
short kniom_get_rec_def(short set, short record_type, xio_rec_def* definition, short full);
short kniom_get_key_def(short set, short key, xio_key_def* definition, short full);
short kniom_get_fld_def(short set, short field, xio_fld_def* definition, short full);
short kniom_get_item_alpha(short set, short field, short item, char* code, char* description);

short kniom_rd_notes(short set, short record_type, short lock);
short kniom_free_notes(short set);
short kniom_find_notes(short set, short record_type);
short kniom_get_notes(short set, short width, char* line);
short kniom_notes_buffer(short set, const char** text);
short kniom_reset_notes(short set);

// For those who work on the current member directly. A bad number ends the program.

// 0 when the member lacks that field.
short kniom_member_field_num(short set, short field);
short kniom_member_record_type(short set, short record_type);
// Within its record type, from 1.
short kniom_field_position(short set, short member_field);
// Puts the fields of a primary key's text into the set's buffer.
void kniom_put_key_values(short set, short record_type, std::string_view key);

// Appends the set's state. The mode is a kn::MergeDebug.
void kniom_merge_debug(short set, short record_type, short key, std::string& text, short mode);
