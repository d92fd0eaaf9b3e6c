// The pages and the sheet of the attachments dialog.
#pragma once

#include "appframe/dialogs.h"
#include "dialogs/attachments_dialog.h"
#include "dialogs/controls.h"
#include "dialogs/drop_target.h"

#include <functional>
#include <vector>

namespace kn::dialogs {

class NotesPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9621;
    static constexpr int kEdit = 1014;
    static constexpr int kLongest = 16000;

    explicit NotesPage(knAttachmentsDlg::UpdateMode mode);

    void SetText(const CString& text);
    CString Text() const;
    void SetNotes(const knioNotes& notes, bool stamp);
    knioNotes Notes() const;
    void Stamp();
    bool Changed() const { return changed_; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString text_; // with CR LF
    knioNotes notes_{0, 0};
    CString stamp_;
    bool changed_ = false;
    knAttachmentsDlg::UpdateMode mode_;
};

class FileLinksPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9622;
    static constexpr UINT kViewMenu = 9623;
    enum Control { kList = 1015, kOpen = 1016, kAdd = 1017, kDelete = 1018 };
    // How the Add dialog asks and warns: type 0 a yes/no question (1 yes, 2 no), type 1 a warning.
    using Asker = std::function<short(short type, const CString& text)>;

    explicit FileLinksPage(knAttachmentsDlg::UpdateMode mode);

    void SetFileLinks(const knioFileLinks& links);
    knioFileLinks FileLinks() const;
    bool AddFile(const CString& path);
    unsigned short NumFiles() const;
    bool Changed() const { return changed_; }
    void SetChanged()
    {
        changed_ = true;
        SetModified();
    }
    bool IsLinked(const CString& path) const;

    // The checks of a file chosen to add: linked already, or to be copied to the attachments folder first.
    // Answers 1 to let the file dialog close, with the path that is to be added.
    short CheckChosenFile(CString& path, const Asker& ask) const;
    // Adds the files that the user chooses.
    void Add();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    bool AddStep(const CString& path);
    void Open();
    // By the answer of the desktop's opener, told at once or later.
    void SayWhyNotOpened(UINT why);
    void Delete();
    void ShowViewMenu();
    void OnNotify(const NMLISTVIEW& note);
    void EnableButtons(bool enable);
    int Dropped(knDropTarget* drop, unsigned long keys, POINT point);

    CWnd openButton_, deleteButton_;
    knListCtrl list_;
    knioFileLinks links_{0, 0};
    bool changed_ = false;
    bool shown_ = false;
    std::vector<CString> paths_; // path n belongs to item n
    knAttachmentsDlg::UpdateMode mode_;
    knDropTarget drop_;
};

class AttachmentSheet : public knPropertySheet {
public:
    AttachmentSheet(const CString& title, knAttachmentsDlg::UpdateMode mode,
                    const knioAttachments& attachments);

    // Reads when it is to, and runs unless the attachments cannot be had.
    void Run(bool read, const CString& title);
    knioStatus::Status Write();

    bool notesChanged = false, linksChanged = false, accepted = false;
    knAttachmentsDlg::UpdateMode mode;
    knioStatus::Status status = knioStatus::Ok;
    knioAttachments attachments;
    knNotesDlg notes;
    knFileLinksDlg links;

protected:
    void OnApply() override;
    void OnCancel() override;
};

// Runs the dialog that chooses a file to add to the page's links.
void ChooseFileToAttach(FileLinksPage& page);

} // namespace kn::dialogs
