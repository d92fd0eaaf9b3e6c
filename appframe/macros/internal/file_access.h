// What the editing of a working macro needs of an open macro file beyond its steps.
#pragma once

#include <cstdint>

namespace kn::macros {

void WriteZeros(short file, int32_t offset, int32_t length);

} // namespace kn::macros

struct xm_file_def;

namespace kn::macros {

// One file entry of a step in the file, by the entry's offset; the password plain in memory.
xm_file_def ReadFileEntry(short file, int32_t offset);
void WriteFileEntry(short file, int32_t offset, const xm_file_def& entry);

} // namespace kn::macros
