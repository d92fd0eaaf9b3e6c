/*
 * Edits the text of a note on a property page and converts between its stored form, where a
 * carriage return alone ends a line, and the edit control's pairs of return and line feed. SetText
 * adds the feeds and Text removes them. Stamp appends a line with date, time and operator, which
 * Text cuts off again if nothing was written below it. What the user types reaches text_ only
 * through the data exchange, so UpdateData has to run before Text or Notes. The wrapper at the end
 * passes its calls to a page that it owns.
 */
#include "appframe/frame.h"
#include "base/internal/moment.h"
#include "base/values.h"
#include "dialogs/detail/attachment_pages.h"
#include "folders/security.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

using kn::dialogs::NotesPage;

namespace {

// Narrower than the frame's 440 units at its first size by the sheet's margins, so that the sheet lies
// within it.
const Resource<DialogTemplate>
    kNotesPage(NotesPage::kId, {"Notes",
                                {415, 154},
                                {{WC_EDIT,
                                  "",
                                  NotesPage::kEdit,
                                  {7, 7, 401, 144},
                                  WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP}}});

constexpr std::string_view kBlanksAndBreaks = " \r\n";

CString WithoutTrailing(std::string_view text)
{
    return CString(kn::TrimRight(text, kBlanksAndBreaks));
}

} // namespace

NotesPage::NotesPage(knAttachmentsDlg::UpdateMode mode) : knPropertyPage(kId), mode_(mode) {}

void NotesPage::SetText(const CString& text)
{
    std::string withFeeds;
    const std::string_view stored = text;
    for (size_t at = 0; at < stored.size(); ++at) {
        withFeeds += stored[at];
        // Only a return without its feed gets one: "a\rb" becomes "a\r\nb", while "a\r\nb" stays
        // as it is.
        if (stored[at] == '\r' && (at + 1 == stored.size() || stored[at + 1] != '\n'))
            withFeeds += '\n';
    }
    text_ = withFeeds;
    // Before the page has a window the text waits in text_, and the data exchange shows it later.
    if (m_hWnd)
        SetWindowText(GetDlgItem(kEdit), std::string_view(text_));
}

CString NotesPage::Text() const
{
    CString text = WithoutTrailing(text_);
    const std::string_view shown = text;
    // A stamp signed by an operator without a description, or with a blank at its end, ends in a blank that
    // the first cut took.
    const std::string_view stamp = kn::TrimRight(std::string_view(stamp_), kBlanksAndBreaks);
    // A stamp at the very end means that nothing was added under it. It goes together with the
    // blank lines above, so "Call back", an empty line and the stamp give "Call back" again.
    if (!stamp.empty() && shown.ends_with(stamp))
        text = WithoutTrailing(shown.substr(0, shown.size() - stamp.size()));
    std::string stored = text.str();
    std::erase(stored, '\n');
    return stored;
}

void NotesPage::SetNotes(const knioNotes& notes, bool stamp)
{
    // Kept whole, so that Notes can return a copy in which only the text is replaced.
    notes_ = notes;
    SetText(notes.Text());
    if (stamp)
        Stamp();
}

knioNotes NotesPage::Notes() const
{
    knioNotes notes = notes_;
    notes.SetText(Text());
    return notes;
}

void NotesPage::Stamp()
{
    if (mode_ == knAttachmentsDlg::ViewOnly)
        return;
    // Put back at the end, so that a stamp alone does not count as a change, whatever the control
    // reports while its text is set.
    const bool wasChanged = changed_;
    const auto [date, time] = kn::Now();
    const knDate day(date.month, date.day, date.year);
    const knTime clock(time.hour, time.minute, time.second, 0);
    CString stamp = day.Format(knDate::Long, knDate::FourDigitYear, false) + "  " +
                    CString(kn::TrimLeft(std::string_view(clock.Format(true)), " "));
    xs_oper_def oper;
    xs_get_oper_def(&oper);
    // Without an operator's id the stamp ends with the time.
    if (*oper.id)
        stamp += CString(", ") + oper.description;
    // An empty line parts the stamp from earlier text, and another leaves room below it. stamp_ is
    // kept without these breaks, as Text compares it after trimming the end.
    SetText((text_.IsEmpty() ? CString() : text_ + "\r\n\r\n") + stamp + "\r\n\r\n");
    stamp_ = stamp;
    changed_ = wasChanged;
}

BOOL NotesPage::OnInitDialog()
{
    // The base class goes first, since its data exchange fills the edit before the caret is set to
    // the end of the text.
    const BOOL result = knPropertyPage::OnInitDialog();
    const HWND edit = GetDlgItem(kEdit);
    if (mode_ == knAttachmentsDlg::ViewOnly)
        Edit_SetReadOnly(edit, true);
    else
        Edit_LimitText(edit, kLongest);
    SetWindowFont(edit, knAppFrame::AppFont());
    // The user goes on below the stamp.
    if (!stamp_.IsEmpty())
        Edit_SetSel(edit, text_.GetLength(), text_.GetLength());
    return result;
}

void NotesPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, kEdit, text_);
    // Checked only on saving. The length includes the line feeds, which Text drops later.
    if (exchange->m_bSaveAndValidate && text_.GetLength() > kLongest)
        exchange->Fail("Enter no more than 16000 characters.");
}

BOOL NotesPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != kEdit)
        return knPropertyPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == EN_CHANGE && mode_ != knAttachmentsDlg::ViewOnly) {
        changed_ = true;
        SetModified();
    } else if (HIWORD(wParam) == EN_SETFOCUS) {
        const HWND edit = GetDlgItem(kEdit);
        // Reduces a selection to its end as the edit gets the focus, so that the next key typed
        // does not replace the selected text.
        const int caret = Edit_GetSel(edit).end;
        Edit_SetSel(edit, caret, caret);
    }
    return TRUE;
}

// The wrapper for a caller's own sheet.

knNotesDlg::knNotesDlg(const char*, knAttachmentsDlg::UpdateMode mode) : page_(new NotesPage(mode)) {}

knNotesDlg::~knNotesDlg()
{
    // The sheet receives only the pointer, so this object has to outlive the sheet's use of the
    // page.
    delete page_;
}

void knNotesDlg::SetText(const CString& text)
{
    page_->SetText(text);
}

CString knNotesDlg::Text() const
{
    return page_->Text();
}

void knNotesDlg::SetNotes(const knioNotes& notes, bool stamp)
{
    page_->SetNotes(notes, stamp);
}

knioNotes knNotesDlg::Notes() const
{
    return page_->Notes();
}

void knNotesDlg::Stamp()
{
    page_->Stamp();
}

bool knNotesDlg::Changed() const
{
    return page_->Changed();
}

void knNotesDlg::AddToPropertySheet(knPropertySheet* sheet)
{
    sheet->AddPage(page_);
}

void knNotesDlg::UpdateData(int save)
{
    // A sheet creates a page's window when the page is first shown. Until then there is nothing to
    // exchange, and text_ is already current.
    if (page_->m_hWnd)
        page_->UpdateData(save);
}
