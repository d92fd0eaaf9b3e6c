// "KNSETUP.DLL": lets install scripts enter a product in the catalogues of the system's "misc" folder.
// Nothing here reports a failure, and none harms a catalogue: it is replaced whole or not at all.
#pragma once

#include <cstdint>

extern "C" {

// Merges the product's ".apl", ".nam" and ".fld" files. A line replaces those that have its key.
int32_t KND_MergeFiles(const char* systemFolder, const char* sourceFolder, const char* sourceName);
int32_t KND_TgtMergeDST(const char* systemFolder, const char* unused, const char* line);

// These leave the catalogues alone, and write copies without the lines: "knnew.apl" and "knnew.fld".
int32_t KND_RemoveFileEntries(const char* systemFolder, const char* application);
int32_t KND_RemoveFldFileEntries(const char* systemFolder, const char* unused, int32_t field);

// Both append a line: to the folder list, which names each directory once (letter case aside) and whose last
// line is ended first when it lacks its line break, and to the drive file.
int32_t KND_WriteKNDIR(const char* path, const char* text);
int32_t KND_WriteKNDRV(const char* path, const char* text);

// Ends a text of 27 characters or more with "..." there, and blanks the rest.
void KND_Format_Path_Name_Text(char* text);
// Answers the length of the version text.
int32_t KND_Version(char* version);
// 0: every system will do.
int32_t KND_ValidOS();
}
