/*
 * Runs a modal dialog: DoModal builds the hidden window from its template, lets OnInitDialog load
 * the controls, and handles messages until EndDialog sets result_ or the window goes. UpdateData
 * runs DoDataExchange in either direction and turns its Failure exception into FALSE. OK and
 * Cancel arrive as commands, whose handlers the constructor registers.
 */
#include "platform/gui/classes.h"

#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/dialog_keys.h"

CDialog::CDialog(UINT templateId, CWnd* owner) : templateId_(templateId), owner_(owner)
{
    HandleCommand(IDOK, [this] { OnOK(); });
    HandleCommand(IDCANCEL, [this] { OnCancel(); });
}

std::optional<DialogTemplate> CDialog::Template() const
{
    const DialogTemplate* found = FindResource<DialogTemplate>(templateId_);
    return found ? std::optional(*found) : std::nullopt;
}

bool CDialog::CreateFromTemplate(DWORD style, DWORD exStyle, HWND parent)
{
    const std::optional<DialogTemplate> layout = Template();
    if (!layout)
        return false;
    // The template measures the client area, so the frame's widths are added on each side to get
    // the outer size.
    const SIZE client = DialogUnitsToPixels(layout->size);
    const RECT frame = GetFrameSizes(style);
    const RECT outer{0, 0, frame.left + client.cx + frame.right, frame.top + client.cy + frame.bottom};
    // When a control fails, the half-made window is destroyed. The return below relies on m_hWnd
    // being null after that.
    if (Create(
            {.text = layout->caption, .style = style, .exStyle = exStyle, .rect = outer, .parent = parent}) &&
        !CreateDialogItems(m_hWnd, layout->items))
        DestroyWindow(m_hWnd);
    return m_hWnd != nullptr;
}

int CDialog::DoModal()
{
    const HWND owner = owner_ ? GetTopLevelWindow(owner_->m_hWnd) : GetActiveWindow();
    // Made before the dialog's own window exists, so that this is not among the others, and kept
    // until DoModal returns.
    const OthersDisabled others;
    // Forgets the result of an earlier run. OnInitDialog may already call EndDialog; then the
    // dialog gets no focus, is not shown and handles no messages.
    result_.reset();
    if (!CreateFromTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, owner))
        return -1;
    CenterWindow();
    if (OnInitDialog() && !result_)
        GotoDlgCtrl(GetNextDlgTabItem(m_hWnd, nullptr, false));
    if (!result_)
        ShowWindow(m_hWnd, SW_SHOW);

    MessageLoop loop(m_hWnd);
    while (m_hWnd && !result_) {
        std::optional<MSG> message = loop.Next();
        if (!message)
            break;
        if (!PreTranslateOutward(*message)) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        }
    }
    DestroyWindow(m_hWnd);
    // Without a result, as when the window was destroyed from elsewhere or the messages ran out,
    // the answer is IDCANCEL.
    return result_.value_or(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL save)
{
    CDataExchange exchange(m_hWnd, save);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    // A page leaves the keys to its sheet.
    return !(GetWindowStyle(m_hWnd) & WS_CHILD) && IsDialogMessage(m_hWnd, *message);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData())
        EndDialog(IDOK);
}

void CDialog::OnClose()
{
    // Closing takes the command's way, so whatever handles IDCANCEL also handles this.
    SendMessage(m_hWnd, WM_COMMAND, IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELPHITTEST)
        return templateId_ != 0 ? HID_BASE_RESOURCE + templateId_ : 0;
    return CWnd::WindowProc(message, wParam, lParam);
}
