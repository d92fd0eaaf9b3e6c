/*
 * Runs a tabbed dialog whose size follows its largest page. The template holds just the tab
 * control; OnInitDialog adds the tabs, a holder window for the pages and the buttons. Clicks on
 * tabs, keys and SetActivePage lead to ShowPage once the old page has agreed through OnKillActive.
 * active_ has to name the old page until ShowPage has hidden it.
 */
#include "platform/gui/classes.h"

#include "platform/gui/windows/internal/dialog_keys.h"

#include <algorithm>

namespace {

constexpr int kTabsId = 0x3020;
constexpr int kPagesId = 0x3021;

// In dialog units.
constexpr LONG kMargin = 5;
constexpr SIZE kAroundPage{4, 20};
constexpr SIZE kButton{50, 14};

} // namespace

CPropertySheet::CPropertySheet(const CString& caption, CWnd* owner, int firstPage)
    : CDialog(0, owner), caption_(caption), active_(firstPage)
{
    // Help goes to the page in front as ID_HELP, so the page can answer for itself.
    HandleCommand(IDHELP, [this] { SendMessage(GetActivePage()->m_hWnd, WM_COMMAND, ID_HELP); });
}

std::optional<DialogTemplate> CPropertySheet::Template() const
{
    if (pages_.empty())
        return {};
    // The tabs are at least as wide as the three buttons with their gaps, 3 * 50 + 2 * 5 = 160. A
    // page of 200 by 100 gives tabs of 204 by 120 and a sheet of 214 by 149.
    SIZE tabs{3 * kButton.cx + 2 * kMargin, 0};
    for (const CPropertyPage* page : pages_) {
        const std::optional<DialogTemplate> layout = page->Template();
        if (!layout)
            return {};
        tabs = {std::max(tabs.cx, layout->size.cx + kAroundPage.cx),
                std::max(tabs.cy, layout->size.cy + kAroundPage.cy)};
    }
    const SIZE size{tabs.cx + 2 * kMargin, tabs.cy + kButton.cy + 3 * kMargin};
    return DialogTemplate{
        caption_.str(),
        size,
        {{WC_TABCONTROL, "", kTabsId, {kMargin, kMargin, tabs.cx, tabs.cy}, WS_TABSTOP | WS_GROUP}}};
}

BOOL CPropertySheet::OnInitDialog()
{
    const HWND tabs = GetDlgItem(kTabsId);
    for (const CPropertyPage* page : pages_)
        TabCtrl_AddItem(tabs, page->Template()->caption);

    // Made before the buttons, it keeps the pages' place in the tab order.
    const std::string plainClass = GetClassName(m_hWnd);
    // The page rectangle is relative to the tab control, while the holder is a child of the sheet,
    // hence the offset.
    const RECT place = GetWindowPlace(tabs);
    CreateWindow({.className = plainClass,
                  .style = WS_CHILD | WS_VISIBLE,
                  .exStyle = WS_EX_CONTROLPARENT,
                  .rect = TabCtrl_GetPageRect(tabs).Offset(place.left, place.top),
                  .parent = m_hWnd,
                  .id = kPagesId});

    const SIZE size = Template()->size;
    const auto button = [&](const char* text, int id, int fromRight, DWORD kind) {
        // Counted from the right edge: in a sheet 214 wide, OK starts at 49, Cancel at 104 and
        // Help at 159.
        const DialogItem::Place at{size.cx - fromRight * (kButton.cx + kMargin),
                                   size.cy - kMargin - kButton.cy, kButton.cx, kButton.cy};
        return DialogItem{WC_BUTTON, text, id, at, kind | WS_TABSTOP};
    };
    CreateDialogItems(m_hWnd, {button("OK", IDOK, 3, BS_DEFPUSHBUTTON | WS_GROUP),
                               button("Cancel", IDCANCEL, 2, BS_PUSHBUTTON),
                               button("Help", IDHELP, 1, BS_PUSHBUTTON)});

    // A first page out of range becomes the nearest one: of three pages, 7 shows the last and -1
    // the first.
    ShowPage(std::clamp(active_, 0, static_cast<int>(pages_.size()) - 1));
    // TRUE asks for the default focus, so it is returned just when ShowPage has not put the focus
    // inside the sheet.
    return !IsChild(m_hWnd, GetFocus());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return active_ >= 0 && active_ < std::ssize(pages_) ? pages_[active_] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    // The index is checked first, so a bad one does not make the page save. Without a window the
    // choice is merely recorded for OnInitDialog.
    if (index < 0 || index >= std::ssize(pages_) || (m_hWnd && !GetActivePage()->OnKillActive()))
        return false;
    if (m_hWnd)
        ShowPage(index);
    active_ = index;
    return true;
}

void CPropertySheet::ShowPage(int index)
{
    const HWND tabs = GetDlgItem(kTabsId);
    // Taken before the old page is hidden. Focus on the tabs stays there, so the arrow keys can go
    // on along them.
    const bool onTabs = GetFocus() == tabs;
    if (const CPropertyPage* old = GetActivePage())
        ShowWindow(old->m_hWnd, SW_HIDE);
    active_ = index;
    TabCtrl_SetCurSel(tabs, index);

    CPropertyPage& page = *pages_[index];
    // A page that already has a window keeps it, with its contents, and is not initialised again.
    if (!page.m_hWnd && page.CreateFromTemplate(WS_CHILD, WS_EX_CONTROLPARENT, GetDlgItem(kPagesId)))
        page.OnInitDialog();
    page.OnSetActive();
    ShowWindow(page.m_hWnd, SW_SHOW);
    if (!onTabs) {
        const HWND first = GetNextDlgTabItem(page.m_hWnd, nullptr, false);
        GotoDlgCtrl(first ? first : tabs);
    }
}

void CPropertySheet::OnOK()
{
    // Pages that were not shown have nothing to apply and count as done. The first refusal stops
    // the round and leaves the sheet open, though earlier pages have then applied already.
    const auto applied = [](CPropertyPage* page) { return !page->m_hWnd || page->OnApply(); };
    if (GetActivePage()->OnKillActive() && std::ranges::all_of(pages_, applied))
        EndDialog(IDOK);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    const WPARAM key = message->wParam;
    if (message->message != WM_KEYDOWN || !GetKeyState().control ||
        (key != VK_TAB && key != VK_NEXT && key != VK_PRIOR))
        return CDialog::PreTranslateMessage(message);
    const int count = static_cast<int>(pages_.size());
    const bool back = key == VK_PRIOR || (key == VK_TAB && GetKeyState().shift);
    // Adding count - 1 steps back without a negative remainder: from page 0 of 3, (0 + 2) % 3 is
    // 2.
    SetActivePage((active_ + (back ? count - 1 : 1)) % count);
    return TRUE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* notice = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    if (!notice || notice->idFrom != kTabsId)
        return CDialog::WindowProc(message, wParam, lParam);
    // A nonzero answer makes the tab control keep its selection, so a refusal from the page is
    // turned round here.
    if (notice->code == TCN_SELCHANGING)
        return !GetActivePage()->OnKillActive();
    ShowPage(TabCtrl_GetCurSel(notice->hwndFrom));
    return 0;
}
