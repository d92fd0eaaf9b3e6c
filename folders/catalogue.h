// What is installed, from three text files in the miscellaneous folder: the applications ("kn.apl"), the
// interfaces between them ("kn.dst") and the types of data file ("kn.nam"). Nothing is cached.
#pragma once

#pragma pack(push, 1)

struct x_kn_apl_info {
    char code[3];
    char name[21];
    short no_show;
    short batch_totals; // takes part in batch control totals
    short updates;      // posts, and so has a posting setting
    short full_screen;
    short no_krb;
};

struct x_kn_dst_info {
    char source[3];
    char target[3];
    char name[31]; // of the target
    short target_must_be_installed;
    short always_active;
    short always_creates_entries;
    short posting_kind; // a kn::PostingKind
    short offered;      // in the posting-settings window
};

struct x_kn_nam_info {
    char id[4]; // an application code and a file-type letter, in lower case
    char name[21];
    short no_dct;   // not offered among the types of data file
    short prenamed; // its files have a fixed name
    short named;    // its files are named by the user
    short allow_directory;
    short dll_req; // the application's library must be present
    short file_code_count;
    char file_code_names[5][21];
};
static_assert(sizeof(x_kn_nam_info) == 142);

#pragma pack(pop)

namespace kn {

struct PostingKind {
    enum : short { None = 0, Automatic = 1, Manual = 2, Either = 3 };
};

} // namespace kn

// Each reader answers the number of matching lines, and stores and sorts the first n of them. A null or
// empty code matches every line.
short xa_get_kn_apl(short n, x_kn_apl_info* items, const char* code);                       // by name
short xa_get_kn_dst(short n, x_kn_dst_info* items, const char* source, const char* target); // by both codes
// The code is a file id, or an application code for all of its types.
short xa_get_kn_nam(short n, x_kn_nam_info* items, const char* code); // by id

short xa_appl_installed(const char* code);
short xa_appl_available(const char* source, const char* target);
// Also of an application that is only known as a target. The name has room for that of an x_kn_dst_info.
short xa_get_appl_name(const char* code, char* name);
