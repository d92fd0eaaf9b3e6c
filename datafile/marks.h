// The meanings of the definitions' anonymous words, settled once for everyone who reads or writes them.
// Each accessor is the member itself: `if (mark::Required(field))`, `mark::Required(field) = 1`.
// Those marked "full" need the whole definition; the others also work on a brief one and on a loaded entry.
#pragma once

#include "datafile/definitions.h"

#include <concepts>

namespace kn::mark {

template <class T>
concept Field = std::derived_from<T, xio_fld_def>;
template <class T>
concept Record = std::derived_from<T, xio_rec_def>;
template <class T>
concept Header = std::derived_from<T, xio_head_def>;

// The DateStyle of a date without a year.
inline constexpr short kMonthAndDay = 5;

// clang-format off

// Fields of any type.
constexpr auto& KeyField(Field auto& field)        { return field.no_initial; }
constexpr auto& UserDefined(Field auto& field)     { return field.option_5; }
constexpr auto& OptionFlags(Field auto& field)     { return field.display_mode; } // two bits
constexpr auto& MustBeEmpty(Field auto& field)     { return field.display_a; }    // for its record to be deleted
constexpr auto& MustExist(Field auto& field)       { return field.display_b; }    // as a key of its format
constexpr auto& AuditOnly(Field auto& field)       { return field.marker; }       // entered only under audit
constexpr auto& Required(Field auto& field)        { return field.display_c; }        // full; also "non-blank"
constexpr auto& Customizable(Field auto& field)    { return field.display_value_16; } // full; its description is
constexpr auto& PrintFormat(Field auto& field)     { return field.display_value_4; }  // full; 0 to 15
constexpr auto& DateStyle(Field auto& field)       { return field.display_value_4; }  // full

// What the file check lets pass. For a choice, LowerCaseAllowed allows the value 0.
constexpr auto& LowerCaseAllowed(Field auto& field) { return field.option_1; }
constexpr auto& BlankKeyAllowed(Field auto& field)  { return field.option_2; }
constexpr auto& Stamped(Field auto& field)          { return field.option_3; }

// Numeric fields. Their other numeric_flags are display flags of the applications' own; formulas carry the
// second and the fourth along with Commas.
constexpr auto& Percent(Field auto& field)           { return field.numeric_flag_14; }
constexpr auto& SecondDisplayFlag(Field auto& field) { return field.numeric_flags[1]; } // full
constexpr auto& Commas(Field auto& field)            { return field.numeric_flags[2]; } // full
constexpr auto& FourthDisplayFlag(Field auto& field) { return field.numeric_flags[3]; } // full
constexpr auto& ShowZero(Field auto& field)          { return field.numeric_flag_13; }  // full
constexpr auto& NoZero(Field auto& field)            { return field.numeric_display; }  // full

constexpr auto& NameFormat(Field auto& field) { return field.alpha_flag; }       // the alpha option
constexpr auto& TimeOption(Field auto& field) { return field.numeric_flags[1]; } // full

// Record types. Those of one application with the same identifier, other than 0, hold the same kind of record.
constexpr auto& Identifier(Record auto& type)      { return type.class_word; }
constexpr auto& CustomFields(Record auto& type)    { return type.word_76; }     // fields may be added
constexpr auto& LinkId(Record auto& type)          { return type.word_52; }     // full
constexpr auto& DataFieldCount(Record auto& type)  { return type.word_84; }     // full
constexpr auto& KeepsNotes(Record auto& type)      { return type.words_56[2]; } // full
constexpr auto& Audited(Record auto& type)         { return type.words_56[3]; } // full
constexpr auto& HasAttachments(Record auto& type)  { return type.word_64; }     // full

// Headers.
constexpr auto& CustomFields(Header auto& header) { return header.header_word; }
constexpr auto& Audited(Header auto& header)      { return header.word_32; } // full

// clang-format on

} // namespace kn::mark
