/*
 * Finds the help topic for a window or one of its controls and opens it in WinHelp. A control's
 * own context id is preferred; failing that, an id is composed from the control's number and the
 * window's topic. Zero means "no help" throughout, and so the searches carry on past it.
 */
#include "appframe/dialogs.h"

#include "appframe/frame.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/internal/desktop.h"

namespace {

constexpr SIZE kButtonSize{47, 14}; // dialog units

int ControlId(HWND control)
{
    // Static labels share one id, which cannot tell them apart, so they count as having none.
    return GetDlgCtrlID(control) == IDC_STATIC ? 0 : GetDlgCtrlID(control);
}

// The first value that is not 0 among the windows inside the parent that lie at a point of the screen.
template <class Value>
Value FirstAt(HWND parent, POINT point, Value (*valueOf)(HWND))
{
    // Goes depth first: a child's own value comes before those of the windows inside it. A hidden
    // child is skipped with everything in it.
    for (const HWND child : GetChildWindows(parent)) {
        if (!IsWindowVisible(child))
            continue;
        if (GetWindowRect(child).Contains(point) && valueOf(child) != 0)
            return valueOf(child);
        if (const Value inner = FirstAt(child, point, valueOf))
            return inner;
    }
    return 0;
}

} // namespace

knHelp::~knHelp()
{
    if (helpOpened_)
        WinHelp("", HELP_QUIT, 0);
    DestroyWindow(button_);
}

void knHelp::CreateHelpButton(POINT corner)
{
    const knDialogUnit size(kButtonSize.cx, kButtonSize.cy);
    CreateHelpButton(RECT{0, 0, size.cx, size.cy}.Offset(corner.x, corner.y));
}

void knHelp::CreateHelpButton(const RECT& place)
{
    // Replaces any earlier button, so there is at most one.
    DestroyWindow(button_);
    button_ = CreateWindow({.className = WC_BUTTON,
                            .text = "&Help",
                            .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            .rect = place,
                            .parent = owner_->m_hWnd,
                            .id = IDHELP});
}

unsigned short knHelp::MajorId() const
{
    if (majorId_ != 0)
        return majorId_;
    // Sent without a point, the message passes by OnHelpHitTest and asks the base class for the
    // window's own topic. An answer of HID_BASE_RESOURCE + 130 yields 130.
    const LRESULT context = SendMessage(owner_->m_hWnd, WM_HELPHITTEST);
    return context != 0 ? LOWORD(context - HID_BASE_RESOURCE) : 0;
}

DWORD knHelp::Compose(int controlId) const
{
    // Control 5 in topic 130 gives 0x00820005; if either part is missing the result is 0.
    return controlId != 0 && MajorId() != 0 ? MAKELONG(controlId, MajorId()) : 0;
}

void knHelp::OnHelp()
{
    if (const unsigned short topic = MajorId()) {
        helpOpened_ = true;
        AfxGetApp()->WinHelp(MAKELONG(0, topic), HELP_CONTEXT);
    } else {
        AfxMessageBox("Help not available.");
    }
}

void knHelp::OnHelpInfo(const HELPINFO* request)
{
    const HWND owner = owner_->m_hWnd;
    const bool onOwner = request->hItemHandle == owner;
    DWORD context = request->dwContextId;
    // When the owner itself was hit, the request names no control, so the mouse position is used
    // to look for one.
    if (context == 0 && onOwner)
        context = FirstAt(owner, request->MousePos, GetWindowContextHelpId);
    if (context == 0)
        context = Compose(request->iCtrlId == 0 && onOwner ? FirstAt(owner, request->MousePos, ControlId)
                                                           : request->iCtrlId);
    AfxGetApp()->WinHelp(context, HELP_CONTEXTPOPUP);
}

DWORD knHelp::OnHelpHitTest(WPARAM, LPARAM point) const
{
    const HWND owner = owner_->m_hWnd;
    // FirstAt compares with window rectangles, which are in screen coordinates.
    const POINT onScreen = ClientToScreen(owner, UnpackPoint(point));
    const DWORD own = FirstAt(owner, onScreen, GetWindowContextHelpId);
    return own != 0 ? own : Compose(FirstAt(owner, onScreen, ControlId));
}
