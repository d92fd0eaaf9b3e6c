/*
 * Draws and runs an owner-drawn button that shows a picture, a caption or both. The window text
 * holds caption and tooltip together, split at the first line feed. The loaders pass their picture
 * to TakePicture, which fills the slots that DrawItem paints from once WM_DRAWITEM arrives through
 * OnChildNotify. The button can also merely look disabled: the window itself then stays enabled,
 * enabled_ holds the state, and WindowProc drops the input. Code here therefore asks IsEnabled,
 * not the window, for the state.
 */
#include "dialogs/detail/image_button.h"

#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Each mask covers both bits of one alignment pair. A style with neither bit or with both matches
// no single side, and Place centres it.
constexpr DWORD kHorizontal = 0x0300, kVertical = 0x0C00;
// Indexes images_ and masks_ alike, so a picture and its mask share a slot number.
enum Slot { kNormal = 0, kGrey = 1, kDisabled = 2 };

// Without a line feed, find gives npos and the whole text is the caption.
std::string CaptionOf(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Splits at the first line feed only: "Save\nSaves the file" gives "Saves the file", and further
// line feeds stay in the tip.
std::string TipOf(const std::string& text)
{
    const size_t feed = text.find('\n');
    return feed == std::string::npos ? std::string() : text.substr(feed + 1);
}

// Where a box of that size lies in the room, by the alignment bits.
LONG Place(LONG from, LONG room, LONG size, DWORD bits, DWORD start, DWORD end)
{
    if (bits == start)
        return from;
    if (bits == end)
        return from + room - size;
    // With from 10, room 100 and size 40, the box starts at 10 + 60 / 2 = 40.
    return from + (room - size) / 2;
}

} // namespace

knBitmapButtonCtrl::knBitmapButtonCtrl(bool background, ImagePosition position)
    : position_(position), background_(background)
{}

knBitmapButtonCtrl::~knBitmapButtonCtrl() = default;

// The parent must not be null. The button type is a number within the style, not a set of flags,
// so the caller's type is cleared before BS_OWNERDRAW goes in; other style bits pass through.
BOOL knBitmapButtonCtrl::Create(const CString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create({.className = WC_BUTTON,
                         .text = std::string_view(text),
                         .style = (style & ~BS_TYPEMASK) | BS_OWNERDRAW | WS_CHILD,
                         .rect = rect,
                         .parent = parent->m_hWnd,
                         .id = static_cast<int>(id)});
}

// All slots are emptied first, so a null picture leaves the button without one and answers false.
// May be called before Create: sizing and repainting are then skipped.
bool knBitmapButtonCtrl::TakePicture(HBITMAP picture, std::optional<COLORREF> transparent, bool sizeToContent)
{
    std::ranges::fill(images_, nullptr);
    std::ranges::fill(masks_, nullptr);
    if (!picture)
        return false;
    // Without a colour to leave out, nothing is: the corner may not be a colour of the picture.
    const COLORREF through = transparent.value_or(0xFF000000);
    images_[kNormal] = picture;
    images_[kGrey] = GetGreyPicture(picture, through);
    // Always in its own place, whatever the picture's depth, so that a disabled button shows it.
    images_[kDisabled] = GetDisabledPicture(picture, through);
    // The normal and grey pictures share one mask. The disabled one gets a mask made from its own
    // pixels, so it must already be in its slot.
    masks_[kNormal] = masks_[kGrey] = GetPictureMask(picture, through);
    masks_[kDisabled] = GetPictureMask(images_[kDisabled], through);
    if (sizeToContent)
        SizeToContent();
    if (m_hWnd)
        InvalidateRect(m_hWnd);
    return true;
}

// The colour counts only when transparent is set. A null name is looked up as an empty one.
BOOL knBitmapButtonCtrl::LoadBitmap(const char* name, bool transparent, COLORREF colour, bool sizeToContent)
{
    return TakePicture(::LoadBitmap(std::string_view(name ? name : "")),
                       transparent ? std::optional(colour) : std::nullopt, sizeToContent);
}

BOOL knBitmapButtonCtrl::LoadBitmap(UINT id, bool transparent, COLORREF colour, bool sizeToContent)
{
    return TakePicture(::LoadBitmap(id), transparent ? std::optional(colour) : std::nullopt, sizeToContent);
}

// An icon that is not found reaches TakePicture as null, which clears the pictures and gives
// FALSE.
BOOL knBitmapButtonCtrl::LoadIcon(const char* name, bool sizeToContent)
{
    const auto* icon = FindResource<IconResource>(std::string_view(name ? name : ""));
    return TakePicture(icon ? icon->Handle() : nullptr, std::nullopt, sizeToContent);
}

BOOL knBitmapButtonCtrl::LoadIcon(UINT id, bool sizeToContent)
{
    return TakePicture(::LoadIcon(id), std::nullopt, sizeToContent);
}

CString knBitmapButtonCtrl::Caption() const
{
    return CaptionOf(GetWindowText(m_hWnd));
}

CString knBitmapButtonCtrl::ToolTip() const
{
    return TipOf(GetWindowText(m_hWnd));
}

// Reads the old tip before writing, since both live in one text: "Save\nSaves the file" with the
// caption "Store" becomes "Store\nSaves the file". An empty tip leaves no line feed behind.
void knBitmapButtonCtrl::SetCaption(const CString& caption)
{
    const std::string tip = TipOf(GetWindowText(m_hWnd));
    SetWindowText(m_hWnd, caption.str() + (tip.empty() ? "" : "\n" + tip));
}

void knBitmapButtonCtrl::SetToolTip(const CString& tip)
{
    SetWindowText(m_hWnd, CaptionOf(GetWindowText(m_hWnd)) + (tip.IsEmpty() ? "" : "\n" + tip.str()));
}

void knBitmapButtonCtrl::EnableToolTips(bool on)
{
    toolTips_ = on;
    ShowToolTip();
}

// Switched off, it passes an empty text. The view reads a temporary string that lives only until
// this call ends.
void knBitmapButtonCtrl::ShowToolTip()
{
    SetWindowToolTip(m_hWnd, toolTips_ ? std::string_view(TipOf(GetWindowText(m_hWnd))) : std::string_view());
}

DWORD knBitmapButtonCtrl::HorizontalAlignment() const
{
    return GetWindowStyle(m_hWnd) & kHorizontal;
}

void knBitmapButtonCtrl::SetHorizontalAlignment(DWORD alignment)
{
    // Both old bits are cleared first: going from BS_LEFT (0x0100) to BS_RIGHT (0x0200) would
    // otherwise leave 0x0300, which is centred. Masking the argument keeps it from changing other
    // style bits.
    SetWindowStyle(m_hWnd, (GetWindowStyle(m_hWnd) & ~kHorizontal) | (alignment & kHorizontal));
    InvalidateRect(m_hWnd);
}

DWORD knBitmapButtonCtrl::VerticalAlignment() const
{
    return GetWindowStyle(m_hWnd) & kVertical;
}

void knBitmapButtonCtrl::SetVerticalAlignment(DWORD alignment)
{
    SetWindowStyle(m_hWnd, (GetWindowStyle(m_hWnd) & ~kVertical) | (alignment & kVertical));
    InvalidateRect(m_hWnd);
}

// Entry 0 serves the enabled button and entry 1 the disabled one. An id of 0 means no cursor of
// its own, for which ShowCursor falls back to the arrow.
BOOL knBitmapButtonCtrl::SetCursors(UINT enabled, UINT disabled)
{
    const UINT ids[] = {enabled, disabled};
    for (const int state : {0, 1}) {
        const auto* cursor = ids[state] ? FindResource<CursorResource>(ids[state]) : nullptr;
        if (ids[state] && !cursor)
            return FALSE;
        cursorIds_[state] = ids[state];
        cursors_[state] = cursor ? cursor->Handle() : nullptr;
        hotSpots_[state] = cursor ? cursor->hotSpot : POINT{};
    }
    ShowCursor();
    return TRUE;
}

// Must run again after a change of the enabled state, because the window keeps a single cursor.
void knBitmapButtonCtrl::ShowCursor()
{
    const int state = IsEnabled() ? 0 : 1;
    if (!m_hWnd)
        return;
    if (cursors_[state])
        SetWindowCursor(m_hWnd, cursors_[state], hotSpots_[state]);
    else
        SetWindowCursor(m_hWnd, Cursor::Arrow);
}

void knBitmapButtonCtrl::ShowDisabled(bool on)
{
    // A repeated call must stop here. A second ShowDisabled(true) would read the window, by then
    // enabled, and overwrite an enabled_ of false.
    if (on == showDisabled_)
        return;
    if (on) {
        // The real state and the tab stop are read before the calls below change them.
        // showDisabled_ is set before Enable, so that Enable alters only the look and leaves the
        // window enabled.
        enabled_ = IsWindowEnabled(m_hWnd);
        hadTabStop_ = GetWindowStyle(m_hWnd) & WS_TABSTOP;
        showDisabled_ = true;
        EnableWindow(m_hWnd, true);
        Enable(enabled_);
    } else {
        showDisabled_ = false;
        // Enable(false) may have removed the tab stop, so it is put back before the window takes
        // over the state from enabled_.
        if (hadTabStop_)
            SetWindowStyle(m_hWnd, GetWindowStyle(m_hWnd) | WS_TABSTOP);
        EnableWindow(m_hWnd, enabled_);
    }
}

void knBitmapButtonCtrl::Enable(bool enable)
{
    if (!showDisabled_) {
        EnableWindow(m_hWnd, enable);
        ShowCursor();
        return;
    }
    // Compared before enabled_ is overwritten, so that setting the same state again causes no
    // repaint.
    const bool changed = enable != enabled_;
    enabled_ = enable;
    // A button that looks disabled is skipped by the Tab key. One that had no tab stop when
    // ShowDisabled began never gains one here.
    if (hadTabStop_) {
        const DWORD style = GetWindowStyle(m_hWnd);
        SetWindowStyle(m_hWnd, enable ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
    ShowCursor();
    if (changed)
        InvalidateRect(m_hWnd);
}

bool knBitmapButtonCtrl::IsEnabled() const
{
    return showDisabled_ ? enabled_ : IsWindowEnabled(m_hWnd);
}

void knBitmapButtonCtrl::SetFlat(bool flat)
{
    if (std::exchange(flat_, flat) != flat)
        InvalidateRect(m_hWnd);
}

// Hiding the window can cost it the focus, so that is noted first and given back at the end.
// SW_SHOWNA shows the window without activating it.
void knBitmapButtonCtrl::Refresh()
{
    const bool focused = GetFocus() == m_hWnd;
    ShowWindow(m_hWnd, SW_HIDE);
    ShowWindow(m_hWnd, SW_SHOWNA);
    if (focused)
        SetFocus(m_hWnd);
}

SIZE knBitmapButtonCtrl::CaptionSize() const
{
    const std::string caption = CaptionOf(GetWindowText(m_hWnd));
    return caption.empty() ? SIZE{} : GetTextExtent(GetScreenFont(), caption);
}

// Takes the wider of the picture and caption boxes and adds up their heights. The caption has its
// horizontal margin on both sides, but its vertical margin once in all, which DrawCaption splits
// by starting half of it down.
SIZE knBitmapButtonCtrl::PreferredSize() const
{
    const SIZE image = GetPictureSize(images_[kNormal]);
    SIZE imageBox{image.cx + 2 * kImageMargin, image.cy + 2 * kImageMargin};
    SIZE caption = CaptionSize();
    if (caption.cx && caption.cy)
        caption = {caption.cx + 2 * kCaptionMargin.cx, caption.cy + kCaptionMargin.cy};
    else
        caption = {};
    return {std::max(imageBox.cx, caption.cx), imageBox.cy + caption.cy};
}

void knBitmapButtonCtrl::SizeToContent()
{
    if (!m_hWnd)
        return;
    const RECT old = GetWindowPlace(m_hWnd);
    const SIZE size = PreferredSize();
    const RECT now{old.left, old.top, old.left + size.cx, old.top + size.cy};
    MoveWindow(m_hWnd, now);
    // The parent repaints the area covered before or after the move, since a shrinking button
    // uncovers some of it. If the right edge goes from 110 to 60, the strip between them is
    // included.
    if (const HWND parent = GetParent(m_hWnd))
        InvalidateRect(parent, {std::min(old.left, now.left), std::min(old.top, now.top),
                                std::max(old.right, now.right), std::max(old.bottom, now.bottom)});
}

// Answers only WM_DRAWITEM, whose lParam points to the drawing data; for other messages the result
// stays untouched.
BOOL knBitmapButtonCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

void knBitmapButtonCtrl::DrawItem(const DRAWITEMSTRUCT& item)
{
    UINT state = item.itemState;
    // The window's own disabled flag is replaced by IsEnabled, since a button that looks disabled
    // is an enabled window. A disabled button is also never drawn pressed.
    state = IsEnabled() ? state & ~ODS_DISABLED : state | ODS_DISABLED;
    if (state & ODS_DISABLED)
        state &= ~ODS_SELECTED;
    const RECT& whole = item.rcItem;
    // Without a face of its own, the parent's drawing shows inside the edges, which the content keeps clear
    // of.
    const RECT room = background_ ? whole.Inflated(-kBackgroundInset, -kBackgroundInset) : whole;
    // A missing picture or caption gets an empty box, so it takes no room and brings no gap.
    const SIZE picture = GetPictureSize(images_[kNormal]);
    const SIZE imageBox{images_[kNormal] ? picture.cx + 2 * kImageMargin : 0,
                        images_[kNormal] ? picture.cy + 2 * kImageMargin : 0};
    const SIZE text = CaptionSize();
    const SIZE captionBox{text.cx ? text.cx + 2 * kCaptionMargin.cx : 0,
                          text.cy ? text.cy + kCaptionMargin.cy : 0};
    const bool stacked = position_ == ImageAbove || position_ == ImageBelow;
    const bool both = imageBox.cx && captionBox.cx;
    // The block encloses both boxes. Side by side, boxes of 20 x 20 and 50 x 14 give a width of 70
    // + kGap and a height of 20; stacked, a width of 50 and a height of 34 + kGap.
    const SIZE block{
        stacked ? std::max(imageBox.cx, captionBox.cx) : imageBox.cx + captionBox.cx + (both ? kGap : 0),
        stacked ? imageBox.cy + captionBox.cy + (both ? kGap : 0) : std::max(imageBox.cy, captionBox.cy)};
    const DWORD style = GetWindowStyle(m_hWnd);
    // The size is capped at the room, so a block too large starts at the room's near edge. Centred
    // without the cap, a block of 120 in a room of 100 would start 10 before it.
    const LONG left = Place(room.left, room.Width(), std::min(block.cx, room.Width()), style & kHorizontal,
                            BS_LEFT, BS_RIGHT);
    const LONG top = Place(room.top, room.Height(), std::min(block.cy, room.Height()), style & kVertical,
                           BS_TOP, BS_BOTTOM);
    RECT image{}, caption{};
    const auto box = [&](LONG x, LONG y, SIZE size) { return RECT{x, y, x + size.cx, y + size.cy}; };
    // Each case puts one box at the near edge of the block and the other at its far edge, which
    // leaves the gap between them. Across that direction, both are centred in the block.
    switch (position_) {
    case ImageAbove:
        image = box(left + (block.cx - imageBox.cx) / 2, top, imageBox);
        caption = box(left + (block.cx - captionBox.cx) / 2, top + block.cy - captionBox.cy, captionBox);
        break;
    case ImageBelow:
        caption = box(left + (block.cx - captionBox.cx) / 2, top, captionBox);
        image = box(left + (block.cx - imageBox.cx) / 2, top + block.cy - imageBox.cy, imageBox);
        break;
    case ImageLeft:
        image = box(left, top + (block.cy - imageBox.cy) / 2, imageBox);
        caption = box(left + block.cx - captionBox.cx, top + (block.cy - captionBox.cy) / 2, captionBox);
        break;
    case ImageRight:
        caption = box(left, top + (block.cy - captionBox.cy) / 2, captionBox);
        image = box(left + block.cx - imageBox.cx, top + (block.cy - imageBox.cy) / 2, imageBox);
        break;
    }
    // Only the content moves by a pixel when pressed; the frame and the focus rectangle keep their
    // place.
    if (state & ODS_SELECTED) {
        image = image.Offset(1, 1);
        caption = caption.Offset(1, 1);
    }
    // The frame comes first because a push button frame fills its face and would cover the picture
    // and caption.
    DrawFrame(item.hDC, whole, state);
    DrawImage(item.hDC, image, state);
    DrawCaption(item.hDC, caption, state);
    if (state & ODS_FOCUS)
        DrawFocus(item.hDC, whole);
}

void knBitmapButtonCtrl::DrawFrame(HDC context, const RECT& rect, UINT state)
{
    // Only the edges are drawn here, so what the parent painted stays visible inside them.
    if (background_) {
        DrawEdge(context, rect, state & ODS_SELECTED ? Edge::Sunken : Edge::Raised);
        return;
    }
    UINT look = DFCS_BUTTONPUSH;
    if (state & ODS_SELECTED)
        look |= DFCS_PUSHED;
    else if (state & ODS_DISABLED)
        look |= DFCS_INACTIVE;
    DrawFrameControl(context, rect, DFC_BUTTON, look);
}

void knBitmapButtonCtrl::DrawImage(HDC context, const RECT& rect, UINT state)
{
    // Without a disabled picture, the normal one is shown. The rectangle includes the margins, so
    // the picture starts one margin inside it.
    const Slot slot = state & ODS_DISABLED && images_[kDisabled] ? kDisabled : kNormal;
    if (images_[slot])
        DrawMaskedPicture(context, {rect.left + kImageMargin, rect.top + kImageMargin}, images_[slot],
                          masks_[slot]);
}

void knBitmapButtonCtrl::DrawCaption(HDC context, const RECT& rect, UINT state)
{
    std::string caption = CaptionOf(GetWindowText(m_hWnd));
    if (caption.empty())
        return;
    // The mnemonic mark is not drawn: "&Save" appears as "Save".
    std::erase(caption, '&');
    const POINT corner{rect.left + kCaptionMargin.cx, rect.top + kCaptionMargin.cy / 2};
    if (state & ODS_DISABLED)
        DrawDisabledText(context, corner, caption, GetScreenFont());
    else
        TextOut(context, corner, caption, GetScreenFont(), GetSysColor(COLOR_BTNTEXT));
}

void knBitmapButtonCtrl::DrawFocus(HDC context, const RECT& rect)
{
    // For a button from 0, 0 to 80, 24, this gives 3, 3 to 76, 21, inside the frame's edges.
    const RECT inside{rect.left + 3, rect.top + 3, rect.right - 4, rect.bottom - 3};
    DrawFocusRect(context, inside);
}

BOOL knBitmapButtonCtrl::PreTranslateMessage(MSG* message)
{
    // Sets the tip again as the mouse moves over this button. The message then goes on to the base
    // class in any case.
    if (message->message == WM_MOUSEMOVE && message->hwnd == m_hWnd && IsEnabled())
        ShowToolTip();
    return knButtonCtrl::PreTranslateMessage(message);
}

LRESULT knBitmapButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case BM_CLICK:
        // A button that only looks disabled takes no input, nor the click of its mnemonic or of Enter.
        if (!IsEnabled())
            return 0;
        break;
    case WM_SETTEXT: {
        // The base class must store the new text first, because ShowToolTip and the next drawing
        // read it back from the window.
        const LRESULT result = knButtonCtrl::WindowProc(message, wParam, lParam);
        ShowToolTip();
        InvalidateRect(m_hWnd);
        return result;
    }
    // DrawCaption asks for the text colour at each drawing, so a repaint is enough to pick up the
    // new one.
    case WM_SYSCOLORCHANGE: InvalidateRect(m_hWnd); break;
    }
    return knButtonCtrl::WindowProc(message, wParam, lParam);
}
