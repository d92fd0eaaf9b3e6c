// Bitmaps and icons, made from pictures drawn as text.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/geometry.h"

#include <span>

// The lines of an XPM picture; the colour "None" is transparent. Null when they are malformed.
HBITMAP CreatePicture(std::span<const char* const> xpm);
SIZE GetPictureSize(HBITMAP picture);
// Black when there is no such pixel.
COLORREF GetPicturePixel(HBITMAP picture, POINT point);
// White where the picture has that colour or is transparent, black elsewhere. Asking twice gives the same
// handle.
HBITMAP GetPictureMask(HBITMAP picture, COLORREF transparent);
// Every colour but the transparent one made black, grey, light grey or white by its brightness. Asking
// twice gives the same handle.
HBITMAP GetGreyPicture(HBITMAP picture, COLORREF transparent);
// The picture as a disabled control shows it, on a transparent ground: what is dark in it embossed in the
// highlight and shadow colours. Asking twice gives the same handle.
HBITMAP GetDisabledPicture(HBITMAP picture, COLORREF transparent);
