// The handles of the drawing layer.
#pragma once

using HDC = struct DeviceContext*;
// Fonts and pictures live as long as the process.
using HFONT = const struct Font*;
using HBITMAP = const struct Picture*;
using HICON = HBITMAP;
