// Work on texts: in place, and shortened to fit a window.
//
// In this order: texts in place; shortened texts.
#pragma once

#include "platform/sys/text.h"

#include <string>

// --- Texts in place ----------------------------------------------------------------------------------------
// Work on texts in place. Positions count from 0, and a buffer must have room for what is added.

void x_capitalize(char* text);
void x_lower_case(char* text);
// The first character and each one after a blank.
void x_init_caps(char* text);
// English; adds at most two characters.
void x_pluralize(char* word);

void x_strins(const char* insertion, char* text, short position);
void x_strdel(char* text, short position, short count);
// -1 when `wanted` is empty or does not occur.
short x_strpos(const char* wanted, const char* text);

// The line of at most that width which begins at `start`, broken at a blank or a carriage return.
// Gives the start of the next line, or -1 when `start` is at the end.
short x_strpart(const char* text, short start, short width, char* line);
// Splits at the character `split`, counted from 1. 0 takes the blank nearest the middle, and a negative
// value puts everything on the second line.
void x_get_headings(const char* heading, short split, char* first, char* second);

// How well typed characters match a list entry; higher is better.
short x_fit_score(const char* typed, const char* candidate, short firstLetterMustMatch);

// A count of 0 deletes up to the end. Gives 0.
short x_cstring_delete(CString& text, short position, short count);
// The position of the last character that is one of the set, or -1.
int x_cstring_find_last_of(const CString& text, const char* set);
// Removes runs of the character at the kn::TrimSide.
void x_cstring_trim(CString& text, short side, char character);

namespace kn {

// A copy with x_init_caps applied.
std::string InitialCapitals(std::string text);

struct TrimSide {
    enum : short { Start = 0, End = 1, Both = 2 };
};

} // namespace kn

// --- Shortened texts ---------------------------------------------------------------------------------------
// Shortening a caption or a path until it fits a number of cells in a font of the window layer.

namespace kn {

// The font in which every character takes one cell; measuring in it needs no window layer.
inline constexpr short kFixedPitchFont = 32;

// Drops small words, then vowels, then other letters, and only then cuts.
std::string Abbreviated(std::string text, int width, short font = kFixedPitchFont);
// Drops folders from the front, and keeps the end.
std::string AbbreviatedPath(std::string path, int width, short font = kFixedPitchFont);

} // namespace kn

// The same in place.
void x_abbreviate(char* text, short width, short font);
void x_file_abbreviate(char* path, short width, short font);
