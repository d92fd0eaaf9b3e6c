// Drawing on a device context. Each call is given all that it needs; a context keeps only its colours.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"

#include <string_view>

struct Pen {
    COLORREF colour;
    bool dotted = false;
};

void FillRect(HDC context, const RECT& rect, COLORREF colour);
void InvertRect(HDC context, const RECT& rect);

// One pixel wide. A line includes both of its ends, and a frame lies inside its rectangle.
void DrawLine(HDC context, POINT from, POINT to, Pen pen);
void FrameRect(HDC context, const RECT& rect, Pen pen);
void DrawFocusRect(HDC context, const RECT& rect);

enum class Edge { Sunken, Raised };
// A push button's frame and face, as the style draws them.
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
void DrawFrameControl(HDC context, const RECT& rect, UINT type, UINT state);
// Text and pictures as disabled controls show them: embossed in the highlight and shadow colours.
void DrawDisabledText(HDC context, POINT corner, std::string_view text, HFONT font);
void DrawEdge(HDC context, const RECT& rect, Edge edge);
void DrawCheckMark(HDC context, const RECT& rect, COLORREF colour);

// From its top left corner, over what is there.
void TextOut(HDC context, POINT corner, std::string_view text, HFONT font, COLORREF colour);
// Stretched to the rectangle.
void DrawPicture(HDC context, const RECT& rect, HBITMAP picture);
// At its own size, leaving what is there wherever the mask (Pictures in platform/gui/drawing.h) is white.
void DrawMaskedPicture(HDC context, POINT corner, HBITMAP picture, HBITMAP mask);

// What the owner of the context would draw text with.
COLORREF GetTextColor(HDC context);
COLORREF GetBkColor(HDC context);
