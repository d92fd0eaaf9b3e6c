// The records of the company control file, "kn.ctl", as callers see them. Flags are 1 or 0.
#pragma once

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
