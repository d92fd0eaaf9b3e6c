/*
 * Shows a list whose rows carry check boxes, and keeps the states in checks_, a vector that runs
 * parallel to the list's items. AddString and ResetContent change both together. A click on the
 * box or a typed space goes through Toggle to SetCheck, which invalidates the window; the painting
 * comes back as WM_DRAWITEM to OnChildNotify, and DrawRow reads the state again through GetCheck.
 */
#include "platform/gui/classes/internal/check_list_box.h"

#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"

#include <algorithm>

namespace {

constexpr LONG kBox = 11;
constexpr LONG kMargin = 2;
// A click left of this, in the list's client area, is on the box.
constexpr LONG kBoxEnd = kMargin + kBox + kMargin;

} // namespace

int CCheckListBox::AddString(std::string_view text)
{
    const int index = List_InsertString(m_hWnd, -1, text);
    // The state goes in where the list reports the item, so the two stay in step even when that is
    // not the end. The min keeps the iterator within the vector.
    checks_.insert(checks_.begin() + std::min<size_t>(index, checks_.size()), BST_UNCHECKED);
    return index;
}

void CCheckListBox::ResetContent()
{
    List_ResetContent(m_hWnd);
    checks_.clear();
}

int CCheckListBox::GetCount() const
{
    return List_GetCount(m_hWnd);
}

int CCheckListBox::GetCheck(int index) const
{
    // An index out of range reads as unchecked, so callers may pass on -1, which stands for no
    // selection.
    return index >= 0 && index < static_cast<int>(checks_.size()) ? checks_[index] : BST_UNCHECKED;
}

void CCheckListBox::SetCheck(int index, int check)
{
    if (index < 0 || index >= static_cast<int>(checks_.size()))
        return;
    checks_[index] = check;
    InvalidateRect(m_hWnd);
}

void CCheckListBox::Toggle(int index)
{
    // With another style or a disabled window the user's input changes nothing, while SetCheck
    // still works for the program. An indeterminate box becomes checked.
    if (style_ == BS_AUTOCHECKBOX && IsWindowEnabled(m_hWnd))
        SetCheck(index, GetCheck(index) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        const POINT point = UnpackPoint(lParam);
        const int row = ListBox_ItemFromPoint(m_hWnd, point);
        // The row was looked up first, so it is the one under the pointer at the press, whatever
        // the base class then does to the list. The window may even be gone afterwards, hence
        // IsWindow.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (point.x < kBoxEnd && row >= 0 && IsWindow(m_hWnd))
            Toggle(row);
        return result;
    }
    case WM_CHAR:
        if (wParam == ' ') {
            Toggle(List_GetCurSel(m_hWnd));
            return 0;
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

void CCheckListBox::DrawRow(const DRAWITEMSTRUCT& row) const
{
    const RECT& place = row.rcItem;
    // Centres the box: in a row 16 high, (16 - 11) / 2 puts it 2 below the row's top.
    const LONG top = place.top + (place.Height() - kBox) / 2;
    const RECT box{place.left + kMargin, top, place.left + kMargin + kBox, top + kBox};
    FillRect(row.hDC, box, GetSysColor(COLOR_WINDOW));
    FrameRect(row.hDC, box, {GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)});
    if (GetCheck(row.itemID) == BST_CHECKED)
        DrawCheckMark(row.hDC, box, GetSysColor(COLOR_WINDOWTEXT));
    const HFONT font = GetScreenFont();
    const std::string text = List_GetText(m_hWnd, row.itemID);
    const LONG textTop = place.top + (place.Height() - GetTextMetrics(font).tmHeight) / 2;
    // The text starts 17 from the row's left edge: 15 for the box with its margins, and 2 more.
    TextOut(row.hDC, {place.left + kBoxEnd + kMargin, textTop}, text, font, GetTextColor(row.hDC));
}
