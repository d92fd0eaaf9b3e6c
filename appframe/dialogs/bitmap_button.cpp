/*
 * Implements a push button that paints itself: edges and face first, then an optional picture,
 * then the caption and focus mark in the space that is left. WindowProc passes input to small
 * handlers that change pressed_, tracking_ or hasFocus_ and then call PaintButton, which repaints
 * at once through WM_PAINT. Paint reads those flags afresh, so a handler must set them before it
 * asks for the repaint. TransparentBitmap holds one picture and works out its size and mask on
 * first use, and the button keeps up to three of them, with the normal one as the fallback.
 */
#include "appframe/dialogs.h"

#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/dialog_keys.h"

#include <algorithm>
#include <utility>

using kn::dialogs::TransparentBitmap;

bool TransparentBitmap::LoadBitmap(const char* name)
{
    // A null name becomes an empty view, because a string_view must not be built from a null
    // pointer.
    picture_ = ::LoadBitmap(name ? std::string_view(name) : std::string_view());
    // The size and the mask belong to the previous picture, so both are dropped here and worked
    // out again when next needed.
    sized_ = false;
    mask_ = nullptr;
    return picture_ != nullptr;
}

int TransparentBitmap::Width()
{
    if (!sized_) {
        size_ = GetPictureSize(picture_);
        sized_ = true;
    }
    return size_.cx;
}

int TransparentBitmap::Height()
{
    // Called for its side effect: it fills size_ if the picture has not been measured yet.
    Width();
    return size_.cy;
}

void TransparentBitmap::CreateMask(HDC)
{
    // The colour of the top left pixel is the one the mask is made from, so a picture must have
    // its background colour in that corner.
    mask_ = GetPictureMask(picture_, GetPicturePixel(picture_, {0, 0}));
}

void TransparentBitmap::DrawTransparent(HDC context, int x, int y)
{
    if (!mask_)
        CreateMask(context);
    DrawMaskedPicture(context, {x, y}, picture_, mask_);
}

void TransparentBitmap::Draw(HDC context, int x, int y)
{
    DrawPicture(context, {x, y, x + Width(), y + Height()}, picture_);
}

// What tells the two looks apart.
struct knBitmapButton::Look {
    void (knBitmapButton::*drawBald)(HDC, RECT);
    LONG smallest;    // below this across or down, only the edges and the face
    LONG inset;       // from the client rectangle to the content
    bool focusText;   // the focus rectangle goes round the caption
    bool focusAlways; // round the content even with a caption
};

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDisabledGrey = RGB(128, 128, 128);

void RegisterButtonClass()
{
    RegisterClass({.name = knBitmapButton::kClassName, .background = COLOR_BTNFACE});
}

// Both ends included.
void Line(HDC context, LONG x1, LONG y1, LONG x2, LONG y2, COLORREF colour)
{
    DrawLine(context, {x1, y1}, {x2, y2}, {colour});
}

} // namespace

knBitmapButton::knBitmapButton()
{
    // The window class has to be registered before a window of it can be created, so the
    // constructor sees to it.
    RegisterButtonClass();
}

knBitmapButton::~knBitmapButton() = default;

BOOL knBitmapButton::Load(std::unique_ptr<TransparentBitmap>& bitmap, const char* name)
{
    if (!bitmap)
        bitmap = std::make_unique<TransparentBitmap>();
    // A failed load empties the slot, so the earlier picture is gone too. For the pressed and
    // disabled slots, Paint then falls back to the normal picture.
    if (!bitmap->LoadBitmap(name))
        bitmap.reset();
    // Pictures may be set before the window exists. There is nothing to repaint then, and the
    // first WM_PAINT shows them.
    if (m_hWnd)
        InvalidateRect(m_hWnd);
    return bitmap != nullptr;
}

BOOL knBitmapButton::SetBitmap(const char* name)
{
    // A null or empty name removes the normal picture. The answer is FALSE although the removal
    // worked, since no picture is loaded afterwards.
    if (!name || !*name) {
        normal_.reset();
        bitmapSize_ = {};
        if (m_hWnd)
            InvalidateRect(m_hWnd);
        return FALSE;
    }
    const BOOL loaded = Load(normal_, name);
    bitmapSize_ = loaded ? SIZE{normal_->Width(), normal_->Height()} : SIZE{};
    return loaded;
}

BOOL knBitmapButton::SetBitmapBtnDown(const char* name)
{
    return Load(down_, name);
}

BOOL knBitmapButton::SetBitmapBtnDisabled(const char* name)
{
    return Load(disabled_, name);
}

void knBitmapButton::LoadBitmaps(const char* normal, const char* pressed, const char* disabled)
{
    // Null leaves a picture as it is, while an empty name for the normal one reaches SetBitmap and
    // removes it.
    if (normal)
        SetBitmap(normal);
    if (pressed)
        SetBitmapBtnDown(pressed);
    if (disabled)
        SetBitmapBtnDisabled(disabled);
}

void knBitmapButton::SetButtonStyle(UINT style, BOOL redraw)
{
    // Arrives in OnSetStyle by way of WindowProc, which looks at the low word of the redraw
    // argument only.
    SendMessage(m_hWnd, BM_SETSTYLE, style, LOWORD(static_cast<uintptr_t>(redraw)));
}

void knBitmapButton::BitmapOnRight(BOOL onRight)
{
    // Only the flag changes here; the picture moves at the next repaint.
    onRight_ = onRight;
}

BOOL knBitmapButton::IsDefPushButton() const
{
    return (GetWindowStyle(m_hWnd) & kDefaultButton) != 0;
}

BOOL knBitmapButton::OnCreate()
{
    const DWORD style = GetWindowStyle(m_hWnd);
    // Read once at creation, so a later change of this style bit has no effect on how clicks treat
    // the focus.
    noFocus_ = (style & kNoFocus) != 0;
    if (style & kTextIsBitmapName)
        SetBitmap(GetWindowText(m_hWnd).c_str());
    return TRUE;
}

LRESULT knBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const PAINTSTRUCT paint = BeginPaint(m_hWnd);
        PaintButton4(paint.hdc);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The default handling runs first, and its result is kept because PaintButton comes
        // between it and the return. hasFocus_ must be set before that repaint, which draws the
        // focus rectangle from it.
        const LRESULT result = Default(message, wParam, lParam);
        hasFocus_ = message == WM_SETFOCUS;
        PaintButton();
        return result;
    }
    case WM_GETDLGCODE: return DLGC_BUTTON | (IsDefPushButton() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnLButtonDown(); return 0;
    case WM_LBUTTONUP: OnLButtonUp(); return 0;
    case WM_CANCELMODE:
        Default(message, wParam, lParam);
        OnCancelMode();
        return 0;
    case WM_MOUSEMOVE:
        // Moves matter only between button down and button up; others go to the base class.
        if (!tracking_)
            break;
        OnMouseMove(UnpackPoint(lParam));
        return 0;
    // Key messages go on to the base class after the pressed look has been updated.
    case WM_KEYDOWN: OnKeyDown(wParam); break;
    case WM_KEYUP: OnKeyUp(wParam); break;
    case WM_ENABLE: {
        const LRESULT result = Default(message, wParam, lParam);
        InvalidateRect(m_hWnd);
        return result;
    }
    case BM_SETSTYLE: return OnSetStyle(wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void knBitmapButton::OnLButtonDown()
{
    // Taking the focus can repaint the button through WM_SETFOCUS while it still looks released;
    // the PaintButton at the end then shows it pressed.
    if (!noFocus_)
        SetFocus(m_hWnd);
    pressed_ = TRUE;
    // With the capture, moves and the release arrive even when the pointer has left the button, so
    // tracking can end properly.
    SetCapture(m_hWnd);
    tracking_ = TRUE;
    PaintButton();
}

void knBitmapButton::OnLButtonUp()
{
    // The old state decides whether this is a click: OnMouseMove clears pressed_ when the pointer
    // leaves, so a release outside posts nothing. The flags are reset and the button repainted
    // before the click is posted.
    const BOOL wasPressed = std::exchange(pressed_, FALSE);
    if (tracking_) {
        ReleaseCapture();
        tracking_ = FALSE;
    }
    PaintButton();
    if (wasPressed)
        PostButtonClick();
}

void knBitmapButton::OnMouseMove(POINT point)
{
    const BOOL inside = GetClientRect(m_hWnd).Contains(point);
    // Repaints only when the pointer crosses the border, not on each move, to avoid flicker while
    // dragging.
    if (inside != pressed_) {
        pressed_ = inside;
        PaintButton();
    }
}

void knBitmapButton::OnCancelMode()
{
    // Without a mouse press under way there is no capture to give back, and a press by the space
    // bar is left alone.
    if (!tracking_)
        return;
    ReleaseCapture();
    tracking_ = FALSE;
    pressed_ = FALSE;
    PaintButton();
}

void knBitmapButton::OnKeyDown(WPARAM key)
{
    // A held key repeats WM_KEYDOWN; the check on pressed_ keeps the repeats from repainting.
    if (key == VK_SPACE && !pressed_) {
        pressed_ = TRUE;
        PaintButton();
    }
}

void knBitmapButton::OnKeyUp(WPARAM key)
{
    if (key == VK_SPACE && pressed_) {
        pressed_ = FALSE;
        PaintButton();
    }
}

LRESULT knBitmapButton::OnSetStyle(WPARAM style, LPARAM redraw)
{
    // The default state is kept as a bit of the window style, where IsDefPushButton reads it.
    // Styles other than the two handled leave the bits unchanged, but the button is still redrawn.
    DWORD bits = GetWindowStyle(m_hWnd);
    if (style == BS_PUSHBUTTON)
        bits &= ~kDefaultButton;
    else if (style == BS_DEFPUSHBUTTON)
        bits |= kDefaultButton;
    SetWindowStyle(m_hWnd, bits);
    // A nonzero low word repaints at once; otherwise the repaint waits for the next WM_PAINT.
    if (LOWORD(static_cast<uintptr_t>(redraw)))
        PaintButton();
    else
        InvalidateRect(m_hWnd);
    return 0;
}

void knBitmapButton::PostNotification(WORD code)
{
    // The control id goes in the low word and the code in the high word: id 5 with code 2 gives
    // 0x00020005. Without a parent nothing is posted.
    if (const HWND parent = GetParent(m_hWnd))
        PostMessage(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(m_hWnd), code),
                    reinterpret_cast<LPARAM>(m_hWnd));
}

// Painting happens only in WM_PAINT: this paints the window at once through it.
void knBitmapButton::PaintButton()
{
    InvalidateRect(m_hWnd);
    // UpdateWindow sends WM_PAINT only if some area is invalid, so the InvalidateRect before it is
    // required.
    UpdateWindow(m_hWnd);
}

void knBitmapButton::PaintButton3(HDC context)
{
    Paint(context, {&knBitmapButton::DrawBaldButton3, 8, 4, true, false});
}

void knBitmapButton::PaintButton4(HDC context)
{
    Paint(context, {&knBitmapButton::DrawBaldButton4, 6, 3, false, true});
}

void knBitmapButton::Paint(HDC context, const Look& look)
{
    // When the window text names a picture it must not appear as a caption, so the caption counts
    // as empty and the picture is centred.
    const CString caption =
        GetWindowStyle(m_hWnd) & kTextIsBitmapName ? CString() : CString(GetWindowText(m_hWnd));
    const RECT client = GetClientRect(m_hWnd);
    (this->*look.drawBald)(context, client);
    if (client.Width() < look.smallest || client.Height() < look.smallest)
        return;
    RECT content = client.Inflated(-look.inset, -look.inset);
    // Taken before PaintBitmap narrows content, so that this rectangle surrounds picture and
    // caption together.
    const RECT focus = content.Inflated(-1, -1);
    if (normal_) {
        // Disabled comes before pressed, and a missing special picture leaves the normal one.
        // Without a normal picture the other two are not shown.
        TransparentBitmap* shown = normal_.get();
        if (!IsWindowEnabled(m_hWnd) && disabled_)
            shown = disabled_.get();
        else if (pressed_ && down_)
            shown = down_.get();
        // Passes content by reference: beside a caption, the picture's strip is cut off and the
        // caption is laid out in the rest.
        PaintBitmap(context, content, shown, caption.IsEmpty());
    }
    if (!caption.IsEmpty())
        DrawButtonText(context, content, caption, look.focusText && hasFocus_);
    if (hasFocus_ && (look.focusAlways || caption.IsEmpty()))
        DrawFocusRect(context, focus);
}

void knBitmapButton::DrawBaldButton4(HDC context, RECT rect)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Line includes both its ends, so right and bottom become the last pixel inside. FrameRect and
    // FillRect leave out their right and bottom, hence the + 1 in those calls.
    --rect.right;
    --rect.bottom;
    if (IsDefPushButton()) {
        FrameRect(context, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, {kBlack});
        rect = rect.Inflated(-1, -1);
    }
    if (pressed_) {
        FrameRect(context, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, {shadow});
        rect = rect.Inflated(-1, -1);
    } else {
        // For a 20 by 10 button that is not the default, black takes row 9 and column 19, the
        // highlight row 0 and column 0, and the shadow row 8 and column 18. The face then fills
        // columns 1 to 17 and rows 1 to 7.
        Line(context, rect.left, rect.bottom, rect.right, rect.bottom, kBlack);
        Line(context, rect.right, rect.bottom, rect.right, rect.top, kBlack);
        --rect.right;
        --rect.bottom;
        const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        Line(context, rect.left, rect.bottom, rect.left, rect.top, highlight);
        Line(context, rect.left, rect.top, rect.right, rect.top, highlight);
        Line(context, rect.left + 1, rect.bottom, rect.right, rect.bottom, shadow);
        Line(context, rect.right, rect.bottom, rect.right, rect.top + 1, shadow);
        rect = rect.Inflated(-1, -1);
    }
    FillRect(context, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, GetSysColor(COLOR_BTNFACE));
}

void knBitmapButton::DrawBaldButton3(HDC context, RECT rect)
{
    --rect.right;
    --rect.bottom;
    // Each line stops one pixel short of the corners, which stay unpainted and make the outline
    // look rounded.
    Line(context, rect.left + 1, rect.top, rect.right - 1, rect.top, kBlack);
    Line(context, rect.right, rect.top + 1, rect.right, rect.bottom - 1, kBlack);
    Line(context, rect.right - 1, rect.bottom, rect.left + 1, rect.bottom, kBlack);
    Line(context, rect.left, rect.bottom - 1, rect.left, rect.top + 1, kBlack);
    if (IsDefPushButton()) {
        // A default button gets a second black frame just inside the first, and the bevel below
        // moves in with it.
        rect = rect.Inflated(-1, -1);
        FrameRect(context, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, {kBlack});
    }
    FillRect(context, {rect.left + 1, rect.top + 1, rect.right, rect.bottom}, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // A pressed button has shadow along the top and left and no edge at the bottom and right, so
    // it looks sunken.
    const COLORREF light = pressed_ ? shadow : GetSysColor(COLOR_BTNHIGHLIGHT);
    for (const LONG width : {1, 2}) {
        Line(context, rect.left + 1, rect.top + width, rect.right - 1, rect.top + width, light);
        Line(context, rect.left + width, rect.top + 1, rect.left + width, rect.bottom - 1, light);
    }
    if (pressed_)
        return;
    // Drawn after the light edges, and the second pass is shorter at both ends, so light and
    // shadow meet on a diagonal. With right 19 and bottom 9, the bottom rows are row 8 from column
    // 1 to 18 and row 7 from column 2 to 17.
    for (const LONG in : {1, 2}) {
        Line(context, rect.left + in, rect.bottom - in, rect.right - in, rect.bottom - in, shadow);
        Line(context, rect.right - in, rect.bottom - in, rect.right - in, rect.top + in, shadow);
    }
}

void knBitmapButton::PaintBitmap(HDC context, RECT& rect, TransparentBitmap* bitmap, BOOL centre)
{
    const LONG width = bitmap->Width(), height = bitmap->Height();
    POINT corner = rect.TopLeft();
    // A picture 16 wide in a space of 40 starts 12 from the left. One that is not centred, or is
    // too wide for that, goes to the right or left edge according to onRight_.
    if (centre && width < rect.Width())
        corner.x += (rect.Width() - width) / 2;
    else if (onRight_)
        corner.x = rect.right - width;
    if (height < rect.Height())
        corner.y += (rect.Height() - height) / 2;
    bitmap->DrawTransparent(context, corner.x, corner.y);
    // Narrows the caller's rectangle only if something remains, so its width stays positive. A
    // wider picture leaves it whole, and the caption is drawn over the picture.
    if (!centre && width < rect.Width()) {
        if (onRight_)
            rect.right -= width;
        else
            rect.left += width;
    }
}

void knBitmapButton::DrawButtonText(HDC context, RECT rect, const CString& text, BOOL focus)
{
    const bool enabled = IsWindowEnabled(m_hWnd);
    COLORREF colour = GetSysColor(COLOR_BTNTEXT);
    // Where the system's grey text has the colour of the button face, the caption would vanish, so
    // a fixed grey is used.
    if (!enabled)
        colour = GetSysColor(COLOR_GRAYTEXT) == GetSysColor(COLOR_BTNFACE) ? kDisabledGrey
                                                                           : GetSysColor(COLOR_GRAYTEXT);
    // The dialogs of this layer all speak the stock font.
    const HFONT font = GetScreenFont();
    const SIZE extent = GetTextExtent(font, std::string_view(text));
    // Limiting the size to the rectangle keeps the offsets below from going negative. In a width
    // of 50, a text of 30 starts 10 in, and one of 60 starts at the left edge.
    const LONG width = std::min(extent.cx, rect.Width()), height = std::min(extent.cy, rect.Height());
    RECT box{rect.left + (rect.Width() - width) / 2, rect.top + (rect.Height() - height) / 2, 0, 0};
    box.right = box.left + width;
    box.bottom = box.top + height;
    // The pressed caption shifts by one pixel, and the focus rectangle follows because it is made
    // from the shifted box. A disabled one first gets a light copy one pixel down and right, which
    // makes it look engraved.
    if (pressed_)
        box = box.Offset(1, 1);
    else if (!enabled)
        TextOut(context, {box.left + 1, box.top + 1}, std::string_view(text), font,
                GetSysColor(COLOR_BTNHIGHLIGHT));
    TextOut(context, box.TopLeft(), std::string_view(text), font, colour);
    if (focus)
        DrawFocusRect(context, box.Inflated(1, 1));
}
