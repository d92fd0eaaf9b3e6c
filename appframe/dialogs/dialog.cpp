/*
 * Decides what happens to unsaved changes when a dialog or property sheet is closed. Each handler
 * first calls UpdateData, so that the latest input reaches the variables and Modified can notice
 * it, and only then asks the user. Cancelling asks whether to drop the changes, whereas closing
 * offers to save them. A sheet gathers the state of its pages and applies them one by one.
 */
#include "appframe/dialogs.h"

#include "platform/gui/classes.h"
#include "platform/gui/resources.h"

#include <algorithm>

namespace {

bool MayCancelChanges(HWND dialog)
{
    return AfxMessageBox("Cancel changes to " + GetWindowText(dialog) + "?", MB_YESNO) == IDYES;
}

int AskToSave(HWND dialog)
{
    return AfxMessageBox("Save changes to " + GetWindowText(dialog) + "?", MB_YESNOCANCEL);
}

} // namespace

void knDialog::OnCancel()
{
    // The result is ignored on purpose: input that fails validation must not prevent cancelling.
    UpdateData();
    if (!Modified() || MayCancelChanges(m_hWnd))
        CDialog::OnCancel();
}

void knDialog::OnClose()
{
    if (!UpdateData())
        return;
    // Unmodified counts as the answer no. On IDCANCEL neither branch runs and the dialog stays
    // open.
    const int answer = Modified() ? AskToSave(m_hWnd) : IDNO;
    if (answer == IDYES) {
        OnOK();
    } else if (answer == IDNO) {
        // Cleared first, so that closing does not raise the question again if it passes through
        // OnCancel.
        SetModified(false);
        CDialog::OnClose();
    }
}

knPropertyPage::knPropertyPage(UINT templateId) : knNotingChanges(templateId)
{
    HandleCommand(ID_HELP, [this] { HelpHandler().OnHelp(); });
}

knOwningPropertySheet::~knOwningPropertySheet()
{
    // Pages must come from new. The cast gives null for pages of other types, and deleting null
    // does nothing, so those are left alone.
    for (CPropertyPage* page : Pages())
        delete dynamic_cast<knPropertyPage*>(page);
}

knPropertySheet::knPropertySheet(const CString& caption, CWnd* owner, int firstPage, unsigned short helpId)
    : knWithHelp(caption, owner, firstPage)
{
    HelpHandler().SetMajorHelpID(helpId);
}

knPropertySheet::knPropertySheet(UINT captionId, CWnd* owner, int firstPage, unsigned short helpId)
    : knPropertySheet(CString(LoadString(captionId)), owner, firstPage, helpId)
{}

BOOL knPropertySheet::OnInitDialog()
{
    const BOOL answer = CPropertySheet::OnInitDialog();
    // The buttons exist only after the base class has initialised the sheet.
    SetWindowText(GetDlgItem(IDOK), "&OK");
    SetWindowText(GetDlgItem(IDHELP), "&Help");
    return answer;
}

bool knPropertySheet::AnyPageModified() const
{
    return std::ranges::any_of(Pages(), [](const CPropertyPage* any) {
        const auto* page = dynamic_cast<const knPropertyPage*>(any);
        return page && page->Modified();
    });
}

void knPropertySheet::OnApply()
{
    for (CPropertyPage* any : Pages()) {
        auto* const page = dynamic_cast<knPropertyPage*>(any);
        // A page that was never shown has no window, and so no controls to read from.
        if (!page || !page->m_hWnd)
            continue;
        page->UpdateData();
        if (page->Modified())
            Applied(*page, page->OnApply());
    }
}

void knPropertySheet::OnOK()
{
    if (!GetActivePage()->UpdateData())
        return;
    // Reset before each attempt, or an earlier refusal would keep the sheet open for good.
    applyRefused_ = false;
    OnApply();
    if (!applyRefused_)
        EndDialog(IDOK);
}

void knPropertySheet::OnCancel()
{
    GetActivePage()->UpdateData();
    if (!AnyPageModified() || MayCancelChanges(m_hWnd))
        EndDialog(IDCANCEL);
}

void knPropertySheet::OnClose()
{
    if (!GetActivePage()->UpdateData())
        return;
    const int answer = AnyPageModified() ? AskToSave(m_hWnd) : IDNO;
    if (answer == IDYES) {
        applyRefused_ = false;
        OnApply();
        // As after OK: changes that could not be kept stay on the sheet.
        if (applyRefused_)
            return;
    }
    // Not through OnCancel, which would ask again.
    if (answer != IDCANCEL)
        EndDialog(IDCANCEL);
}
