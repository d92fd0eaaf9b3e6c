// The maps that the applications ship, one text file an application, telling how the tasks and reports of
// the previous generation correspond to the current ones. Both kinds of map read them through this.
#pragma once

#include "platform/sys/text.h"

#include <functional>

namespace kn::maps {

// The longest piece of a line that is read at once; the rest of a longer line comes as a piece of its own.
inline constexpr int kLongestPiece = 100;

// "WX.MAP" in the miscellaneous folder for "WX". An old code that was replaced by an installed
// application reads the map of its successor.
CString MapCode(const CString& application);

enum class MapRead { Read, Missing, Failed };

// Opens the code's map denying others writing, and hands it over piece by piece, line ends included
// and carriage returns dropped, until `visit` answers false.
MapRead ReadPieces(const CString& code, const std::function<bool(const CString& piece)>& visit);

// Pieces shorter than this, the line end counted, hold nothing.
inline constexpr int kShortestPiece = 7;

} // namespace kn::maps
