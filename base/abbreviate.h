// Shortening a caption or a path until it fits a number of cells in a font of the window layer.
#pragma once

#include <string>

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
