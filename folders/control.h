// The control file of the open data folder, which is the current folder. A process has one copy of it in
// memory, used on the primary thread. To change a setting: open the file for writing, change the copy,
// write, and close; when the write fails, read again to drop the change.
#pragma once

#include "folders/control_records.h"
#include "platform/sys/cstring.h"

#include <string>

class knControlFile;

namespace kn {

struct ControlFileMode {
    enum : short { Read = 0, Write = 1 }; // there is one writer at a time
};

inline constexpr short kControlFileNotOpen = -1;

// The name of the open folder's company, from the copy.
std::string CompanyName();

} // namespace kn

// Reads the file into the copy, converting an older one. A failure has been reported, except that there
// is no file to read, and has left the copy alone.
short xc_open_control_file(short mode);
// Empties an existing file, and does not touch the copy.
short xc_create_control_file(short mode);
void xc_cls_control_file(short handle);
void xc_rd_control_file(short handle);
// 0 after reporting a failure.
short xc_wr_control_file(short handle);
// Makes the copy that of a new file.
void xc_init_control_file();

knControlFile* xc_get_control_object();
void xc_free_control_object();

// From any control file, without touching the copy. The name has room for that of an xc_control_def.
short xc_get_company_name(const char* path, char* name);

void xc_get_control_def(xc_control_def* record);
void xc_put_control_def(const xc_control_def* record);

// By the record's kind; 1 when found. The directory comes ready for a file name to be appended.
short xc_get_file_control_def(xc_file_def* location);
void xc_put_file_control_def(const xc_file_def* location);

void xc_get_section_def(short field, short section, xc_section_def* definition);
void xc_put_section_def(short field, short section, const xc_section_def* definition);

// An empty application is the running one. 1 when the company or the catalogue makes the interface active.
short xc_get_interface_def(xc_interface_def* interface);
void xc_activate_interface(const xc_interface_def* interface);
void xc_deactivate_interface(const xc_interface_def* interface);

// The code is an application code and a file-type letter.
void xc_activate_alt_key(const char* code, short key);
void xc_deactivate_alt_key(const char* code, short key);
short xc_alt_key_active(const char* code, short key);

void xc_get_custom_list(short number, CString& text);
void xc_put_custom_list(short number, const CString& text);
