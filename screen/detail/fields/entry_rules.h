// What may be typed into an entry field, and the form that its text takes when the user leaves it.
#pragma once

#include "screen/fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kn::screen {

// Faults of characters and form go to the status line, the others into a box.
struct Complaint {
    enum class Place { StatusLine, Box };

    const char* text;
    Place place;
    int position = 0; // of the fault, from 1; 0 when it has none
};

inline constexpr char kInvalidCharacter[] = "Invalid character";

bool MayBeTyped(const xw_field_def& field, char character);
// Whether a date field that shows two digits of the year holds a text in which the year is typed whole, as
// 2030 rather than 30.
bool YearTypedWhole(const xw_field_def& field, std::string_view text);
// Whether checking could find nothing wrong, so that it need not run.
bool IsSurelyValid(const xw_field_def& field, bool blank);

// What is wrong with a number, in units of its last decimal, by the field's range and its refusal of zero.
std::optional<Complaint> CheckNumber(const xw_field_def& field, double number);

// The text in its proper form, or what is wrong with it. Key formats are not looked at.
std::variant<std::string, Complaint> CheckEntry(const xw_field_def& field, std::string_view text,
                                                bool fixedDecimal);

} // namespace kn::screen
