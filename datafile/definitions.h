// How a data file is opened, and what its dictionary says about it. Everything is numbered from 1.
//
// Members marked "full" are filled only when the whole definition is asked for. Those that are named for
// their place mean nothing to this layer: datafile/marks.h gives them the meanings that others rely on.
#pragma once

#include "base/values.h"

namespace kn {

// Numbers up to this one are single files and dictionaries; the next as many are merged sets.
inline constexpr short kMaxOpenFiles = 50;

inline constexpr int kFilePathSize = 256;
inline constexpr int kPasswordSize = 11;
inline constexpr int kSecurityIdSize = 21;
inline constexpr int kMaxKeyFields = 15;
inline constexpr int kMaxLongText = 4000;
inline constexpr int kItemCodeSize = 5;
inline constexpr int kItemTextSize = 21;
inline constexpr int kMinLinkBufferSize = 255;

inline constexpr short kPrimaryKey = 0;
// The `lock` of a read.
inline constexpr short kNoLock = 0;
inline constexpr short kLock = 1;
// The `full` of a definition.
inline constexpr short kBrief = 0;
inline constexpr short kFull = 1;

struct Share {
    enum : short { Shared = 0, Exclusive = 1, DenyWrite = 2 };
};

struct OwnerKind {
    enum : short { Any = 0, Header = 1, Record = 2 };
};

// What the layer asks of a file's request callback.
struct FieldRequest {
    enum : short {
        KeyText = 1,      // may change the field's text before it goes into a key
        DefaultValue = 2, // may fill the x_value_def of a custom-list field in a new record
        StampValue = 3,   // may fill the x_value_def of a number before it is written
    };
};

constexpr bool IsChoice(short type)
{
    return type >= FieldType::Radio && type <= FieldType::Combo;
}

} // namespace kn

// Answers 1 when the buffer holds the value to use.
using xio_request_fn = short (*)(short request, short file, short field, char* buffer);
// Told of every header and record that was read; the kind is a kn::OwnerKind.
using xio_read_fn = void (*)(short file, short kind, short number);

struct xio_open_def {
    char path[kn::kFilePathSize];
    char password[kn::kPasswordSize];
    short read_only;
    short share; // kn::Share
    short no_version_check;
    short file; // out; 0 after a failure
};

struct xio_create_def {
    char path[kn::kFilePathSize];
    char dictionary[kn::kFilePathSize]; // without ".dct"; a bare name lies in the dictionaries folder
    short share;                        // how the new file is left open
    short locale;                       // by which keys are ordered; 0 orders them by their bytes
    short file;                         // out
    // When set, a file whose records the new one is to hold, or whose place it is to take: the new one has
    // its permissions.
    char like[kn::kFilePathSize];
};

struct xio_open_dict_def {
    char path[kn::kFilePathSize]; // as xio_create_def::dictionary
    short read_only;              // 1 shares the dictionary; anything else takes it for changes
    short file;                   // out
};

struct xio_file_def {
    char description[21];
    short headers;
    short record_types;
    short keys;
    short fields;
    char application[4];
    char version[10];
    char file_type;
    short file_code; // also selects the alternate keys that are kept
    short code_word; // the country code
    short locale;
    char security_id[kn::kSecurityIdSize];
    char password[kn::kPasswordSize];
    char path[kn::kFilePathSize]; // in capitals
};

struct xio_head_def {
    char name[26]; // full; the header's description
    short first_field;
    short field_count;
    short word_32;      // full
    short hidden;       // full
    short display_mode; // full
    short word_38;      // full
    short country_mask; // full; 0 shows it everywhere
    short word_44;      // full
    short header_word;
};

struct xio_rec_def {
    char name[26];     // full; the record type's description
    char key_name[26]; // full; that of its primary key
    short word_52;     // full
    short class_word;
    short words_56[4];  // full
    short hidden;       // full
    short display_mode; // full
    short word_70;      // full
    short country_mask; // full
    short word_64;      // full
    short word_76;
    short first_field;
    short field_count;
    short key_field_count; // the primary key is the record's first fields
    short word_84;         // full
};

struct xio_key_def {
    char name[51]; // full
    short key_fields[kn::kMaxKeyFields];
    short file_code_mask; // kept only in files whose code shares a bit with it; 0 in all
    short word_83;        // full
    short word_85;        // full
    short skip_blank;     // no entry while all its fields are empty
    short duplicates;
    short word_91; // full
    short inactive;
    short word_95; // full
    short record_type;
    short key_field_count;
};

struct xio_fld_def {
    char name[8];
    char description[26]; // full
    short type;           // kn::FieldType
    short length;         // characters of an alpha field, digits of a numeric one, else 0
    short owner_kind;     // kn::OwnerKind
    short owner;
    short no_initial; // `initial` is withheld
    short key_format; // a kind of sectioned key, and the number of its custom list
    short uses_key_format;
    short key_part;
    short display_a;
    short display_b;
    short expanded;         // full; the description had a placeholder
    short display_c;        // full
    short display_value_4;  // full
    short display_length;   // full
    short display_value_16; // full
    short country_mask;     // full
    short hidden;
    short display_mode;
    short option_1;
    short option_2;
    short option_3;
    short list_default; // full; a new record takes the custom list's default
    short marker;

    // Alpha fields.
    short long_text;
    short right_justify;
    short capitals; // full
    short alpha_flag;
    short custom_list; // also for a numeric field, which is then stamped by the request callback
    short stamp_operator;

    // Numeric fields.
    short decimals;
    short numeric_display; // full
    short is_signed;
    short numeric_flags[4]; // full; a time field uses the second
    short numeric_flag_13;  // full
    short numeric_flag_14;

    short month_year; // full
    short stamp_date;
    short elapsed; // full
    short stamp_time;
    short items;

    short initial;
    short storage; // bytes in the record
    short option_5;
};
