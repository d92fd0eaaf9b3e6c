// Data files: headers, typed records with alternate keys, notes and links, described by their own dictionary.
//
// An open file has one buffer for each record type. Put the key's fields into it and read; get its fields;
// put others and write. Calls answer a kn::Status, and end the program on a caller's mistake. They may come
// from any thread, as long as each file is used by one thread at a time.
//
// A merged set (datafile/kniom.h) can be read like a file. Writing to one, and its headers, locks, links
// and relative positions, are mistakes.
#pragma once

#include "datafile/definitions.h"
#include "datafile/status.h"

#include <cstdint>

struct xio_merge_open_def;

// The application's start and end. Terminating closes every file.
void xio_initialize();
void xio_terminate();
void xio_exit_hook();
void xio_set_num_buffers(short count);

// Files. These four leave the file's number in the record.

// Tests the data version, the password and the operator's rights.
short xio_open_file(xio_open_def* open);
short xio_create_file(xio_create_def* create);
// For its definitions only.
short xio_open_dictionary(xio_open_dict_def* open);
short xio_merge_files(xio_merge_open_def* merge);

short xio_cls_file(short file);
// Closes and deletes. The number is free afterwards, whatever the status.
short xio_remove_file(short file);
short xio_file_open(short file);
// 1 while another user has the file open.
short xio_file_shared(short file);
// What the file's last call answered.
short xio_status(short file);
// Of a file that need not be open; 0 when it cannot be opened.
short xio_file_code(const char* path);

// Headers. One that was read stays in its buffer until it is written or freed. Writing needs the lock. A file
// holds one header's lock at a time: a read with lock gives up the lock held before, one without keeps it.

short xio_rd_header(short file, short header, short lock);
short xio_wr_header(short file, short header);
void xio_free_header(short file, short header);

// Record buffers and fields. An owner of 0 is the field's own header or record type.

void xio_clr_record(short file, short record_type);
// Gives every field its default.
void xio_init_record(short file, short record_type);
// Answers the first character of a text, a yes/no, or a number that is stored in one or two bytes.
// A long text is not copied: `text` points into the buffer.
short xio_get_field(short file, short owner, short field, x_value_def* value);
void xio_put_field(short file, short owner, short field, const x_value_def* value);
// A field's number by its name, in one header or record type or in the whole file; 0 when there is none.
short xio_num(short file, short owner_kind, short owner, const char* name);
// From buffer to buffer, by field names.
void xio_move_record(short from, short from_type, short to, short to_type);

// Reading, in the order of a key. A lock lasts until the record type's next move.
// A read without lock may not see what others wrote a moment ago, unless xio_clear_buffers comes before it.

short xio_rd_record(short file, short record_type, short key, short lock);
short xio_rd_current(short file, short record_type, short key, short lock);
// AtStart when there is none.
short xio_rd_first(short file, short record_type, short key, short lock);
short xio_rd_previous(short file, short record_type, short key, short lock);
// AtEnd when there is none.
short xio_rd_last(short file, short record_type, short key, short lock);
short xio_rd_next(short file, short record_type, short key, short lock);
short xio_rd_ge(short file, short record_type, short key, short lock);
short xio_rd_gt(short file, short record_type, short key, short lock);
// Moves to the record without reading it.
short xio_find_record(short file, short record_type, short key);
void xio_clear_buffers(short file);

// Estimates for scroll bars, 0 to 100. Setting also reads the record.
short xio_set_relative_position(short file, short record_type, short key, short position);
short xio_get_relative_position(short file, short record_type, short key);

void xio_set_read_callback(xio_read_fn callback);
void xio_get_read_callback(xio_read_fn* callback);

// Writing. After DuplicateKey, `failed_key` (which may be null) names the key, and nothing has changed.

short xio_wr_record(short file, short record_type, short* failed_key);
// On a shared file the record must have been read with lock, and it stays locked.
short xio_rep_record(short file, short record_type, short* failed_key);
// By the buffer's primary key, with its notes and links.
short xio_del_record(short file, short record_type);
short xio_lock_record(short file, short record_type);
short xio_unlock_record(short file, short record_type);
short xio_test_lock(short file, short record_type);
// The writes between these reach the disk together, and other users wait meanwhile. They nest.
short xio_start_writes(short file);
short xio_end_writes(short file);

// Snapshots of a record buffer. Restoring frees the snapshot unless it is to be kept.

short xio_save_record(short file, short record_type);
void xio_unsave_record(short file, short snapshot);
short xio_restore_record(short file, short snapshot, short reposition, short keep);

// Definitions. Full ones have their placeholders expanded, and never an empty description.

// The password and the security id come in the clear.
void xio_get_def(short file, xio_file_def* definition, short take_semaphore = 1);
void xio_get_head_def(short file, short header, xio_head_def* definition, short full);
void xio_get_rec_def(short file, short record_type, xio_rec_def* definition, short full);
void xio_get_key_def(short file, short key, xio_key_def* definition, short full);
void xio_get_fld_def(short file, short field, xio_fld_def* definition, short full);
// Buffers of kn::kItemCodeSize and kn::kItemTextSize, or null.
void xio_get_item_alpha(short file, short field, short item, char* code, char* description);

// Replaces "%N" and "%N.M" by the description of key kind N, part M, and "%%" by "%". The text needs room
// for `max_length` characters and is abbreviated to them. Answers 1 when it had a placeholder.
short xio_expand_description(char* text, short max_length, short keep_case, short initial_capitals);

// Changes of the dictionary. All but the first three need the file for themselves, or answer InUse.

short xio_chg_file_code(short file, short file_code);
short xio_chg_security_id(short file, const char* security_id);
short xio_chg_password(short file, const char* password);
// Only what describes the field can change, not how it is stored.
short xio_chg_field_def(short file, short field, const xio_fld_def* definition);
// Behind its owner's last field; later fields move up by one.
short xio_add_field(short file, xio_fld_def* definition);
short xio_add_item_alpha(short file, short field, const char* code, const char* description);
// A null text stays as it is.
short xio_chg_item_alpha(short file, short field, short item, const char* code, const char* description);
// Only while the key's record type has no records.
short xio_activate_key(short file, short key);
short xio_deactivate_key(short file, short key);

// The note of the record in a buffer; its lines end with "\r". Read it with lock, put the new text in
// pieces, write. A file holds one lock for notes and links together: finish with one before the other.

// NotFound when there is none, unless locking: that holds the place for a new one.
short xio_rd_notes(short file, short record_type, short lock);
// An empty text deletes the note. One that is too long to store gives IoError, and stays held.
short xio_wr_notes(short file, short record_type);
short xio_free_notes(short file);
short xio_del_notes(short file, short record_type);
short xio_find_notes(short file, short record_type);
// The next line, broken at a blank; AtEnd after the last. The buffer needs `width` + 3 bytes.
short xio_get_notes(short file, short width, char* line);
// The first put after a read or a reset begins a new text.
void xio_put_notes(short file, const char* text);
// Null when there is no text.
const char* xio_notes_buffer(short file);
void xio_reset_notes(short file);
short xio_move_notes(short from, short to, short record_type);

// The same for the record's list of linked files, one path a call.

short xio_rd_file_links(short file, short record_type, short lock);
short xio_wr_file_links(short file, short record_type);
short xio_free_file_links(short file);
short xio_del_file_links(short file, short record_type);
short xio_find_file_links(short file, short record_type);
// `size` is that of the buffer, at least kn::kMinLinkBufferSize.
short xio_get_file_links(short file, short size, char* link);
void xio_put_file_links(short file, const char* link);
const char* xio_file_links_buffer(short file);
void xio_reset_file_links(short file);
short xio_move_file_links(short from, short to, short record_type);

// The request callback of every file opened here: it justifies and capitalises key texts and serves custom
// lists. Whoever opens or checks a file through the knio_ calls passes it too, or builds other keys.
short xio_request_callback(short request, short file, short field, char* buffer);

// 1 when the drive (0 is A:) has more than that many bytes free, or when that cannot be told.
short x_disk_space_ok(unsigned short drive, uint32_t bytes);
