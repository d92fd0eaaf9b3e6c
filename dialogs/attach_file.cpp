// Adding a file to a record's links through the file dialog, which starts in the attachments folder.

#include "dialogs/detail/attachment_pages.h"
#include "dialogs/internal/file_dialogs.h"
#include "folders/control.h"
#include "platform/sys/text.h"

using kn::dialogs::FileLinksPage;

namespace {

// The dialog's OK button reads "Add".
class AddFilesInitDlgHandler : public knfdlgEventHandler {
public:
    short Handle(knfdlgDialog& dialog, const CString&) override
    {
        dialog.SetLabel(knfdlgDialog::OkButton, "Add");
        return 1;
    }
};

// The chosen file passes the page's checks, which may copy it to the attachments folder, and is added.
class AddFilesOKBtnHandler : public knfdlgEventHandler {
public:
    explicit AddFilesOKBtnHandler(FileLinksPage& page) : page_(page) {}

    short Handle(knfdlgDialog& dialog, const CString& name) override
    {
        CString path = name;
        const short result = page_.CheckChosenFile(path, [&](short type, const CString& text) {
            return dialog.DlgMessage(type == 0 ? knfdlgDialog::Question : knfdlgDialog::Warning, text);
        });
        if (result == 1 && page_.AddFile(path))
            page_.SetChanged();
        return result;
    }

private:
    FileLinksPage& page_;
};

} // namespace

void kn::dialogs::ChooseFileToAttach(FileLinksPage& page)
{
    xc_file_def location{};
    CopyText(location.kind, std::string_view(knioAttachments::CTL_ABBR()));
    xc_get_file_control_def(&location);
    knfdlgChooseExistingEventMgr events;
    events.AddHandler(knfdlgEventManager::InitDialog, new AddFilesInitDlgHandler);
    events.AddHandler(knfdlgEventManager::FileOk, new AddFilesOKBtnHandler(page));
    const knfdlgFileChooseOne dialog("Add File", "*", "All Files", "", location.directory, events);
}
