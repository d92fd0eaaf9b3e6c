// The single-file layer behind the xio_ calls, which datafile/xio.h describes under the same names.
//
// These take no semaphore, ask for no password, leave descriptions as they are stored, and answer every
// kn::Status, also the fatal ones. Each leaves its answer as the file's last status. Given the number of a
// merged set, they work on its current member.
#pragma once

#include "datafile/definitions.h"
#include "datafile/status.h"

#include <cstdint>

struct knio_head_entry;
struct knio_rec_entry;

// Opening and closing. With `keep_definitions` the dictionary stays loaded after the close, for the next
// such open. A locked record is waited for up to `lock_wait` seconds. `stamp_text` goes into the fields that
// stamp the operator. It and the callback may be null.

short knio_open_file(xio_open_def* open, short keep_definitions, short lock_wait, const char* stamp_text,
                     xio_request_fn request);
short knio_create_file(xio_create_def* create, const char* dictionary_path, short keep_definitions,
                       short lock_wait, const char* stamp_text, xio_request_fn request);
// By its whole path.
short knio_open_dictionary(xio_open_dict_def* open);
short knio_cls_file(short file);
short knio_remove_file(short file);
// Incompatible when the application does not accept the file's data version.
short knio_check_data_version(short file);
// Forgets the definitions that were kept from closed files.
void knio_free_cached_dictionaries();
short knio_set_num_buffers(short count);
void knio_terminate();

short knio_file_open(short file);
short knio_is_dictionary_only(short file);
// InUse while another user has the file open.
short knio_file_shared(short file);
// Whether a data file with that application code and file-type letter is open.
short knio_file_type_open(const char* file_kind);
short knio_file_code(const char* path, short* file_code);
short knio_status(short file);
short knio_set_file_status(short file, short status);

// Check and repair of a closed file. `progress` may be null.

using knio_progress_fn = void (*)(intptr_t data);
// Corrupt also marks the file, so that it cannot be opened until it is rebuilt.
short knio_check_file(const char* path, xio_request_fn request, knio_progress_fn progress, intptr_t data);
short knio_rebuild_file(const char* path, xio_request_fn request, knio_progress_fn progress, intptr_t data);

// Headers, buffers and fields.

short knio_rd_header(short file, short header, short lock);
short knio_wr_header(short file, short header);
short knio_free_header(short file, short header);

short knio_clr_record(short file, short record_type);
short knio_init_record(short file, short record_type);
short knio_get_field(short file, short owner, short field, x_value_def* value, short* short_form = nullptr);
short knio_put_field(short file, short owner, short field, const x_value_def* value);
short knio_num(short file, short owner_kind, short owner, const char* name, short* field);
short knio_move_record(short from, short from_type, short to, short to_type);
short knio_get_fld_start(short file, short field, short* offset);
short knio_get_data_buffer(short file, short owner_kind, short owner, void** buffer);
// The current record or header as the file has it, into a buffer of its length.
short knio_rd_data_buffer(short file, short owner_kind, short owner, void* buffer);

// Records.

short knio_rd_record(short file, short record_type, short key, short lock);
short knio_rd_current(short file, short record_type, short key, short lock);
short knio_rd_first(short file, short record_type, short key, short lock);
short knio_rd_previous(short file, short record_type, short key, short lock);
short knio_rd_last(short file, short record_type, short key, short lock);
short knio_rd_next(short file, short record_type, short key, short lock);
short knio_rd_ge(short file, short record_type, short key, short lock);
short knio_rd_gt(short file, short record_type, short key, short lock);
short knio_find_record(short file, short record_type, short key);
short knio_clear_buffers(short file);
short knio_set_relative_position(short file, short record_type, short key, short position);
short knio_get_relative_position(short file, short record_type, short key, short* position);

short knio_wr_record(short file, short record_type, short* failed_key);
short knio_rep_record(short file, short record_type, short* failed_key);
short knio_del_record(short file, short record_type);
short knio_lock_record(short file, short record_type);
short knio_unlock_record(short file, short record_type);
short knio_test_lock(short file, short record_type);
short knio_start_writes(short file);
short knio_end_writes(short file);
// 0 stops the stamping of operator, date and time.
short knio_set_stamp_flag(short file, short on);

short knio_save_record(short file, short record_type, short* snapshot);
short knio_unsave_record(short file, short snapshot);
short knio_restore_record(short file, short snapshot, short reposition, short keep);
short knio_get_save_buffer(short file, short snapshot, char** record);

// Definitions and their changes. Passwords and security ids pass here as they are stored, scrambled.

short knio_get_def(short file, xio_file_def* definition);
short knio_get_open_def(short file, xio_open_def* open);
short knio_get_head_def(short file, short header, xio_head_def* definition, short full);
short knio_get_rec_def(short file, short record_type, xio_rec_def* definition, short full);
short knio_get_key_def(short file, short key, xio_key_def* definition, short full);
short knio_get_fld_def(short file, short field, xio_fld_def* definition, short full);
short knio_get_mem_head_def(short file, short header, knio_head_entry* entry);
short knio_get_mem_rec_def(short file, short record_type, knio_rec_entry* entry);
short knio_get_item_alpha(short file, short field, short item, char* code, char* description);

short knio_chg_file_code(short file, short file_code);
short knio_chg_security_id(short file, const char* security_id);
short knio_chg_password(short file, const char* password);
short knio_chg_field_def(short file, short field, const xio_fld_def* definition);
short knio_add_field(short file, xio_fld_def* definition);
short knio_add_item_alpha(short file, short field, const char* code, const char* description);
// The item after the last is added.
short knio_chg_item_alpha(short file, short field, short item, const char* code, const char* description);
// Renumbers item lists that are out of step with their fields.
short knio_fix_item_alpha(short file);
short knio_set_key_active(short file, short key, short active);
short knio_activate_key(short file, short key);
short knio_deactivate_key(short file, short key);

// Notes and file links.

short knio_rd_notes(short file, short record_type, short lock);
short knio_wr_notes(short file, short record_type);
short knio_free_notes(short file);
short knio_del_notes(short file, short record_type);
short knio_find_notes(short file, short record_type);
short knio_get_notes(short file, short width, char* line);
short knio_put_notes(short file, const char* text);
short knio_notes_buffer(short file, const char** text);
short knio_reset_notes(short file);
short knio_move_notes(short from, short to, short record_type);

short knio_rd_file_links(short file, short record_type, short lock);
short knio_wr_file_links(short file, short record_type);
short knio_free_file_links(short file);
short knio_del_file_links(short file, short record_type);
short knio_find_file_links(short file, short record_type);
short knio_get_file_links(short file, short size, char* link);
short knio_put_file_links(short file, const char* link);
short knio_file_links_buffer(short file, const char** text);
short knio_reset_file_links(short file);
short knio_move_file_links(short from, short to, short record_type);
