// Bitmaps and icons, made from pictures drawn as text.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/geometry.h"

#include <span>

// The lines of an XPM picture; the colour "None" is transparent. Null when they are malformed.
HBITMAP CreatePicture(std::span<const char* const> xpm);
SIZE GetPictureSize(HBITMAP picture);
