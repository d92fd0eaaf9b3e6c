// A page: the device context of printers and previews. It records what is drawn on it, to be printed
// (spooler.h), kept in a file or played into a window.
//
// Places are dots (kDotsPerInch) from the top left corner of the printable area. A page is a plain value:
// one thread may draw it and another play it.
#pragma once

#include "platform/gui/drawing/page_fonts.h"
#include "platform/sys/bytes.h"

#include <optional>

enum class Hatch : uint8_t { Solid, Horizontal, Vertical, Rising, Falling };

struct Brush {
    COLORREF colour;
    Hatch hatch = Hatch::Solid;
};

class RecordedPage {
public:
    POINT Position() const { return position_; }
    void MoveTo(POINT point) { position_ = point; }

    // On the baseline from the current point, which moves to the text's end. What is there shows through.
    void TextOut(std::string_view text, HPAGEFONT font, COLORREF colour = 0);
    // Lines are black. Width 0 is the thinnest that can be seen.
    void LineTo(POINT end, int width);
    // The corners may come in any order.
    void FillRect(const RECT& rect, Brush brush);
    void FrameRect(const RECT& rect, int width);

    bool IsBlank() const { return records_.Size() == 0; }
    kn::ByteView Records() const { return records_.View(); }

private:
    kn::ByteWriter records_;
    POINT position_;
    HPAGEFONT font_ = nullptr;
    COLORREF colour_ = 0;
};

// Plays a page's records, which may have lain in a file. The area of the page (dots; what lies outside it
// is cut off) is stretched to the rectangle of the context. False when they are damaged.
bool PlayPage(HDC context, const RECT& rect, kn::ByteView records, const RECT& area);
