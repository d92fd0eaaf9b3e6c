// Key formats: account numbers and other codes that are made of sections of fixed widths. A key is stored
// bare ("1234567") and shown with separators ("12-345-67"); the company's control file sets the sections.
//
// A kind is a number in the field table. A part is 0 for the whole key, or 1 to 4 for one section; the
// account kind has more (kn::AccountPart). Asking a built-in kind for a part that it lacks is fatal.
#pragma once

#include "base/values/value_def.h"

class CString;

namespace kn {

// The built-in kind with up to three prefix levels, a base, and a suffix after a ".".
inline constexpr short kAccountKind = 9;

struct AccountPart {
    enum : short {
        Whole = 0,
        Level1 = 1,
        Level2 = 2,
        Level3 = 3,
        Base = 4,
        Suffix = 5,
        FullPrefix = 6,
        BaseAndSuffix = 7,
        WithoutSuffix = 8,
        Levels1To2 = 9,
        Levels1To3 = 10,
        Levels2To3 = 11,
    };
};

inline constexpr int kKeyDescriptionSize = 26; // with the ending zero
inline constexpr int kKeyPartFlags = 11;
inline constexpr int kKeyTotalLevels = 4;
inline constexpr short kNotInCustomList = 999;

} // namespace kn

short xk_multi_section(short kind);
// The sections before the last; of an account, its prefix levels.
short xk_num_sections(short kind);
short xk_prefixed(short kind);

// The shown width, separators included.
short xk_width(short kind, short part);
char* xk_description(short kind, short part, char* description);
char xk_punctuation(short kind, short part);
short xk_right_justify(short kind, short part);
short xk_capitals(short kind, short part);
short xk_type(short kind, short part);
// "xx-xxx-xx". The buffer needs room for the width and a zero; no mask is longer than 80 characters.
void xk_mask(short kind, short part, char* mask);

// From bare to shown and back, in place. The buffer needs room for the text and for the part's width.
void xk_format_field(short kind, short part, char* text);
void xk_unformat_field(short kind, short part, char* text);

// Checks a typed key in `alpha`. Answers 1 and leaves it in its shown form, or tells the user what is
// wrong and answers 0 with the place of the fault, counted from 1.
short xk_valid(short kind, short part, const char* unused, short* error_position, x_value_def* value);

// Replaces the bare key in `alpha`, which holds one part, by another part of it.
void xk_get_section(short kind, short from_part, short to_part, x_value_def* value);
// The shown key from its sections' texts. Only an account has a fifth.
void xk_build_key(short kind, const char* first, const char* second, const char* third, const char* fourth,
                  const char* fifth, char* key);

// Which parts make sense below a part, by part number.
void xk_valid_sections(short kind, short part, short flags[kn::kKeyPartFlags]);
// The parts that are a key's successive levels of totals; 0 where there is none.
void xk_valid_total_levels(short kind, short part, short levels[kn::kKeyTotalLevels]);

// A custom list is "default,first item,second item,...". One without a comma has no default.
void xk_get_custom_list(short kind, CString& list);
void xk_get_custom_list_default(short kind, CString& item);
// The item's number from 1, or kn::kNotInCustomList.
short xk_custom_list_item_index(short kind, const CString& item);
