// Whether this program holds the folder's control file open for writing: a window that edits the folder's
// settings does, from its start until it closes, so that nobody else changes the file, and keeps its changes
// in the copy until its OK writes them.
#pragma once

namespace kn {

bool ControlFileHeld();

} // namespace kn
