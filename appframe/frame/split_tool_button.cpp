/*
 * Makes one tool button out of two child push buttons and keeps the latest choices behind it. A
 * click on the left half goes through Repeat to InvokeCommand, which moves the id to the front of
 * remembered_, saves the list and sends the command to the main window; the arrow calls the
 * derived class's DisplayDropDown. The profile holds captions, not ids, so the derived class has
 * to translate both ways, and its choices must exist before the first LoadMRU.
 */
#include "appframe/frame.h"

#include "appframe/application.h"
#include "appframe/command.h"
#include "base/values.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/dialog_keys.h"

#include <algorithm>
#include <utility>

namespace {

constexpr LONG kRepeatWidth = 22;
constexpr UINT kArrowBitmap = 15010;
constexpr const char* kTriangle[] = {"7 4 2 1", "  c None", "# c #000000", "#######",
                                     " ##### ", "  ###  ",  "   #   "};
const Resource<BitmapResource> kArrow(kArrowBitmap, {{kTriangle}});

const knCommand* CommandOf(UINT id)
{
    return KNGetApplication()->FindCommand(static_cast<unsigned short>(id));
}

} // namespace

knSplitToolButton::knSplitToolButton()
{
    // The click has taken the keyboard, of which the frame makes better use.
    HandleCommand(kRepeatId, [this] {
        SetFocus(GetTopLevelWindow(m_hWnd));
        Repeat();
    });
    HandleCommand(kArrowId, [this] {
        SetFocus(GetTopLevelWindow(m_hWnd));
        DisplayDropDown();
    });
}

BOOL knSplitToolButton::Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                               const CString& name, int capacity)
{
    name_ = name;
    capacity_ = capacity;
    // The halves are laid out by this default size even if the caller's rectangle is another one:
    // 22 pixels for the left half and the remaining 14 for the arrow.
    const RECT whole{0, 0, DefaultSize().cx, DefaultSize().cy};
    // To be called only once the button's own window exists, because m_hWnd becomes the parent of
    // the half.
    const auto makeHalf = [&](Half& half, int halfId, const RECT& place, UINT picture) {
        half.Create({.className = WC_BUTTON,
                     .style = WS_CHILD | WS_VISIBLE,
                     .rect = place,
                     .parent = m_hWnd,
                     .id = halfId});
        Button_SetPicture(half.m_hWnd, LoadBitmap(picture));
    };
    // An empty rectangle still gives the position: {100, 2, 100, 2} becomes {100, 2, 136, 24}.
    if (!CWnd::Create({.style = style,
                       .rect = rect.IsEmpty() ? whole.Offset(rect.left, rect.top) : rect,
                       .parent = parent->m_hWnd,
                       .id = static_cast<int>(id)}))
        return FALSE;
    makeHalf(repeat_, kRepeatId, {0, 0, kRepeatWidth, whole.bottom}, bitmapId);
    makeHalf(arrow_, kArrowId, {kRepeatWidth, 0, whole.right, whole.bottom}, kArrowBitmap);
    return TRUE;
}

// The button has the id of the command that owns it, so its control id leads to that command.
// Without such a command the name is empty, and the choices are neither read nor written.
CString knSplitToolButton::OwnerName() const
{
    const knCommand* owner = CommandOf(GetDlgCtrlID(m_hWnd));
    return owner ? owner->Name() : CString();
}

CString knSplitToolButton::CapitalName() const
{
    CString first = name_.Left(1);
    first.MakeUpper();
    return first + name_.Mid(1);
}

// For the name "report" and position 1 this is "MRUReport1".
CString knSplitToolButton::ProfileKey(int position) const
{
    return "MRU" + CapitalName() + CString(std::to_string(position));
}

const std::vector<UINT>& knSplitToolButton::LoadMRU()
{
    // The exchange stands first so that the first call counts as the loading even when there is no
    // owner to read for.
    if (std::exchange(loaded_, true) || OwnerName().IsEmpty())
        return remembered_;
    for (int position = 1; position <= capacity_; ++position) {
        const CString caption = AfxGetApp()->GetProfileString(OwnerName(), ProfileKey(position));
        const UINT id = caption.IsEmpty() ? 0 : CommandStringToID(caption);
        // Captions that no longer stand for a choice, and repeated ones, are passed over without
        // ending the loop, so later entries still get in.
        if (id != 0 && std::ranges::find(remembered_, id) == remembered_.end())
            remembered_.push_back(id);
    }
    return remembered_;
}

void knSplitToolButton::SaveMRU() const
{
    if (OwnerName().IsEmpty())
        return;
    int position = 0;
    // The position advances only for ids that have a caption, so the keys are written without
    // gaps.
    for (const UINT id : remembered_)
        if (const CString caption = CommandIDToString(id); !caption.IsEmpty())
            AfxGetApp()->WriteProfileString(OwnerName(), ProfileKey(++position), caption);
}

void knSplitToolButton::InvokeCommand(UINT id)
{
    // Before the command runs, which may rebuild the tool bar and delete this button.
    if (capacity_ > 0) {
        // Must come before the change. Otherwise a choice made before anything was loaded would be
        // saved over the earlier ones.
        LoadMRU();
        // The id is a copy, which matters because Repeat passes the front element of this same
        // list. With capacity 3 and 5, 7, 9 remembered, choosing 7 gives 7, 5, 9, and then
        // choosing 4 gives 4, 7, 5.
        std::erase(remembered_, id);
        remembered_.insert(remembered_.begin(), id);
        remembered_.resize(std::min<size_t>(remembered_.size(), capacity_));
        SaveMRU();
    }
    // Stays last, since no member may be touched once the command has run.
    Send(id);
}

void knSplitToolButton::Repeat()
{
    if (LoadMRU().empty())
        AfxMessageBox("This button is used to repeat the last " + name_ + ".\rHowever, no " + name_ +
                      " has yet been selected.\r\rClick on the down arrow to select a " + name_ + ".");
    else
        InvokeCommand(remembered_.front());
}

CString knSplitToolButton::ToolTipText(int half)
{
    if (half == kArrowId)
        return OwnerName();
    // A remembered choice may have lost its caption since; the tip then leaves out the part in
    // parentheses.
    const CString last = LoadMRU().empty() ? CString() : CommandIDToString(remembered_.front());
    return "Repeat Last " + CapitalName() + (last.IsEmpty() ? last : " (" + last + ")");
}

// An id without a registered command counts as allowed.
bool knSplitToolButton::IsForbidden(UINT id)
{
    return CommandOf(id) && !CommandOf(id)->SecurityAccessAllowed();
}

void knSplitToolButton::Send(UINT id)
{
    // SendMessage returns only after the main window has handled the command. Without a main
    // window the choice is dropped.
    if (const CWnd* frame = AfxGetMainWnd())
        SendMessage(frame->m_hWnd, WM_COMMAND, id);
}

void knSplitToolButton::SayThereIsNoChoice() const
{
    AfxMessageBox("No " + knAlpha(name_).Pluralize() + " available.");
}

POINT knSplitToolButton::DropDownCorner() const
{
    knAppFrame* const frame = KNGetApplication()->MainWindow();
    // While the button is hidden, the list opens at the upper right corner of the owner's item on
    // the first tool bar instead of below the arrow. Without a frame there is no such item, and
    // the arrow's place is used regardless.
    if (IsWindowVisible(m_hWnd) || !frame) {
        const RECT arrow = GetWindowRect(arrow_.m_hWnd);
        return {arrow.left, arrow.bottom};
    }
    const CToolBar& bar = *frame->ToolBar().GetCToolBar(0);
    const RECT button = bar.GetItemRect(bar.CommandToIndex(GetDlgCtrlID(m_hWnd)));
    return ClientToScreen(bar.m_hWnd, {button.right, button.top});
}

LRESULT knSplitToolButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_BUTTON;
    // Disabling a parent window does not change how its children look, so both halves are told as
    // well.
    if (message == WM_ENABLE)
        for (const Half* half : {&repeat_, &arrow_})
            EnableWindow(half->m_hWnd, wParam != 0);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT knSplitToolButton::Half::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast relies on halves being created only by knSplitToolButton::Create, with the button
    // as parent. The tip is set again on mouse moves because its text changes with the last
    // choice.
    auto* const whole = static_cast<knSplitToolButton*>(FromHandle(GetParent(m_hWnd)));
    if (message == WM_MOUSEMOVE && whole)
        SetWindowToolTip(m_hWnd, whole->ToolTipText(GetDlgCtrlID(m_hWnd)));
    return CWnd::WindowProc(message, wParam, lParam);
}
