#include "base/text_utilities.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/detail/attachment_pages.h"
#include "platform/gui/classes.h"

using kn::dialogs::AttachmentSheet;

namespace {

using Mode = knAttachmentsDlg::UpdateMode;

// Only the full definition holds the description.
CString RecordDescription(short file, short record)
{
    xio_rec_def definition{};
    xio_get_rec_def(file, record, &definition, kn::kFull);
    x_init_caps(definition.name);
    return definition.name;
}

} // namespace

AttachmentSheet::AttachmentSheet(const CString& title, Mode mode, const knioAttachments& attachments)
    : knPropertySheet(title, nullptr, 0, 0), mode(mode), attachments(attachments), notes("", mode),
      links("", mode)
{}

void AttachmentSheet::Run(bool read, const CString& title)
{
    knioStatus::Status found = attachments.Status();
    if (read)
        found = attachments.Fetch(mode != knAttachmentsDlg::ViewOnly);
    if (found != knioStatus::Ok) {
        if (found == knioStatus::InUse)
            AfxMessageBox("Attachments in use.", MB_OK | MB_ICONWARNING);
        else if (found == knioStatus::NotFound)
            AfxMessageBox("No attachments exist.", MB_OK | MB_ICONWARNING);
        else
            xio_io_error(attachments.FileNum(), knioStatus::ConvertToXio(found));
        return;
    }
    SetTitle((title.IsEmpty() ? RecordDescription(attachments.FileNum(), attachments.RecNum()) : title) +
             " " + knAttachmentsDlg::DefaultDescription());
    notes.AddToPropertySheet(this);
    notes.SetNotes(attachments.Notes(), true);
    links.AddToPropertySheet(this);
    links.SetFileLinks(attachments.FileLinks());
    DoModal();
    // The sheet's window is gone: so are the locks of a dialog that writes by itself.
    if (mode == knAttachmentsDlg::UpdateOnOK)
        attachments.Free();
}

void AttachmentSheet::OnApply()
{
    notes.UpdateData(TRUE);
    attachments.Notes() = notes.Notes();
    attachments.FileLinks() = links.FileLinks();
    notesChanged = notes.Changed();
    linksChanged = links.Changed();
    accepted = notesChanged || linksChanged;
    if (mode == knAttachmentsDlg::UpdateOnOK && accepted)
        Write();
}

void AttachmentSheet::OnCancel()
{
    notes.UpdateData(TRUE);
    if (!notes.Changed() && !links.Changed()) {
        EndDialog(IDCANCEL);
        return;
    }
    const int answer =
        AfxMessageBox("Do you want to save changes to " + knAttachmentsDlg::DefaultDescription() + "?",
                      MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
        OnApply();
        EndDialog(IDOK);
    } else if (answer == IDNO) {
        EndDialog(IDCANCEL);
    }
}

knioStatus::Status AttachmentSheet::Write()
{
    status = knioStatus::Ok;
    if (notesChanged)
        status = attachments.Notes().Write();
    attachments.Notes().Free();
    if (linksChanged && status == knioStatus::Ok)
        status = attachments.FileLinks().Write();
    return status;
}

knAttachmentsDlg::knAttachmentsDlg(short, short file, short record, CString title, UpdateMode mode)
    : sheet_(new AttachmentSheet(title, mode, knioAttachments(file, record)))
{
    sheet_->Run(true, title);
}

knAttachmentsDlg::knAttachmentsDlg(CWnd*, short file, short record, CString title, UpdateMode mode)
    : knAttachmentsDlg(short{0}, file, record, title, mode)
{}

knAttachmentsDlg::knAttachmentsDlg(short, const knioAttachments& attachments, CString title, UpdateMode mode)
    : sheet_(new AttachmentSheet(title, mode, attachments))
{
    sheet_->Run(false, title);
}

knAttachmentsDlg::knAttachmentsDlg(CWnd*, const knioAttachments& attachments, CString title, UpdateMode mode)
    : knAttachmentsDlg(short{0}, attachments, title, mode)
{}

// Read first, so that what the user confirms does not replace what is stored unseen.
knAttachmentsDlg::knAttachmentsDlg(CWnd*, knioCursor& cursor, CString title, UpdateMode mode)
    : sheet_(new AttachmentSheet(title, mode, knioAttachments(cursor)))
{
    sheet_->Run(true, title);
}

knAttachmentsDlg::~knAttachmentsDlg()
{
    delete sheet_;
}

bool knAttachmentsDlg::Accepted() const
{
    return sheet_->accepted;
}

bool knAttachmentsDlg::Changed() const
{
    return sheet_->notesChanged || sheet_->linksChanged;
}

bool knAttachmentsDlg::NotesChanged() const
{
    return sheet_->notesChanged;
}

bool knAttachmentsDlg::FileLinksChanged() const
{
    return sheet_->linksChanged;
}

knioStatus::Status knAttachmentsDlg::Write()
{
    return sheet_->Write();
}

knioStatus::Status knAttachmentsDlg::WriteNotes()
{
    return sheet_->status = sheet_->attachments.Notes().Write();
}

knioStatus::Status knAttachmentsDlg::WriteFileLinks()
{
    return sheet_->status = sheet_->attachments.FileLinks().Write();
}

knioStatus::Status knAttachmentsDlg::Status() const
{
    return sheet_->status;
}

knioAttachments& knAttachmentsDlg::Attachments()
{
    return sheet_->attachments;
}

knioNotes& knAttachmentsDlg::Notes()
{
    return sheet_->attachments.Notes();
}

knioFileLinks& knAttachmentsDlg::FileLinks()
{
    return sheet_->attachments.FileLinks();
}
