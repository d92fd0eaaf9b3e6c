// The company control file, "kn.ctl": its records, the settings of one company in memory, and the copy of the
// open data folder.
//
// In this order: the records; one company's settings; the open data folder's control file.
#pragma once

#include "platform/sys/text.h"

#include <array>
#include <map>
#include <optional>
#include <string>

// --- The records -------------------------------------------------------------------------------------------
// The records of the company control file, "kn.ctl", as callers see them. Flags are 1 or 0.

#pragma pack(push, 1)

struct xc_control_def {
    char name[34];
    char address_1[34];
    char address_2[34];
    char city[16];
    char state[5];
    char zip[11];
    char phone[16];
    short folder_setting; // an item number of General Folder Settings; its meaning is the applications'
    short batch_totals;
    char application_settings[21];
};
static_assert(sizeof(xc_control_def) == 175);

// Where the files of one kind live.
struct xc_file_def {
    char kind[4]; // a file id of the catalogue, or "PRN", "MAC", "RPT", "MAG", "~AT" or "prx"
    short reserved;
    short may_be_named;
    char directory[256];
};
static_assert(sizeof(xc_file_def) == 264);

// The company's form of a field of the field table: as a whole (section 0), or of one of its sections.
struct xc_section_def {
    char description[26]; // empty when the company has none
    short type;
    short width;
    char separator; // follows the section; 0 for none
    short right_justify;
    short capitals;
};

// How an application posts into another. The entry without a target is its own posting setting.
struct xc_interface_def {
    char application[4];
    char target[4];
    short create_entries;
    short posting; // a kn::Posting
    short use_control_totals;
};
static_assert(sizeof(xc_interface_def) == 14);

#pragma pack(pop)

namespace kn {

struct Posting {
    enum : short { Manual = 1, Automatic = 2 };
};

} // namespace kn

// --- One company's settings --------------------------------------------------------------------------------
// The settings of one company in memory; docs/company-folders.md has the file. Kind keys and
// application codes are matched without regard to case.

namespace kn {

class File;

enum class ControlFileStatus {
    Ok = 0,
    CannotOpenForReading = 1,
    Older = 2,
    Newer = 3,
    CannotOpenForWriting = 5,
    ReadFailed = 7,
    HeaderReadFailed = 8,
    WriteFailed = 9,
    TooShort = 10, // also for counts that cannot be true
};

} // namespace kn

class knControlFile {
public:
    static constexpr std::string_view kVersion = "1.3";

    // The contents of a new file.
    void Reset();
    // Reads any version from "1.0". After a failure the settings are as they were.
    kn::ControlFileStatus Read(const kn::File& file);
    // Writes the current version over what the file holds. After a failure that is put back.
    kn::ControlFileStatus Write(const kn::File& file) const;

    xc_control_def& Record() { return record_; }

    const xc_file_def* FindLocation(std::string_view kind) const;
    // An entry with neither a directory nor the may-be-named flag is removed.
    void PutLocation(const xc_file_def& location);

    // Zeros when there is none.
    void GetSectionDef(short field, short section, xc_section_def* definition) const;
    // Null, or one with neither a description nor a width, removes an existing definition.
    void PutSectionDef(short field, short section, const xc_section_def* definition);

    const xc_interface_def* FindInterface(std::string_view application, std::string_view target) const;
    void PutInterface(const xc_interface_def& interface);
    void RemoveInterface(std::string_view application, std::string_view target);

    bool AltKeyActive(const char* code, short key) const;
    void SetAltKeyActive(const char* code, short key, bool active);

    void GetCustomList(short number, CString& text) const;
    // An empty text removes the list.
    void PutCustomList(short number, const CString& text);

private:
    struct AltKey {
        char code[4];
        short key;
    };

    struct Section {
        short field;
        short section;
        xc_section_def definition;
    };

    bool Decode(kn::ByteView bytes);
    std::optional<kn::Bytes> Encode() const;

    xc_control_def record_{};
    std::array<uint8_t, 50> reserved_{};
    std::vector<xc_file_def> locations_;
    std::vector<AltKey> altKeys_;
    std::vector<xc_interface_def> interfaces_;
    std::vector<Section> sections_;
    std::map<short, std::string> customLists_;
};

// --- The open data folder's control file -------------------------------------------------------------------
// The control file of the open data folder, which is the current folder. A process has one copy of it in
// memory, used on the primary thread. To change a setting: open the file for writing, change the copy,
// write, and close; when the write fails, read again to drop the change.

class knControlFile;

namespace kn {

struct ControlFileMode {
    enum : short { Read = 0, Write = 1 }; // there is one writer at a time
};

inline constexpr short kControlFileNotOpen = -1;

// The name of the open folder's company, from the copy.
std::string CompanyName();
// That of another folder's company, from its control file; empty when it has none.
std::string CompanyNameOf(std::string_view folder);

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
