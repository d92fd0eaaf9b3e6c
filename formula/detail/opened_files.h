// The data files that the user chose because a formula needed them. Each stays open for its task
// until the last formula that uses it is freed.
#pragma once

#include <string_view>

namespace kn::formula {

// Asks only when the task has no file of that code yet. 0 when the user chose none.
short OpenFileForFormula(short task, std::string_view fileCode, short formula);
// A copy reads the files of its original through the same numbers: they stay open until both are freed.
void ShareOpenedFiles(short original, short copy);
void ReleaseOpenedFiles(short formula);
void CloseOpenedFiles();

} // namespace kn::formula
