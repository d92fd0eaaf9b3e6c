// The attachments of one record: its notes and its linked files, shown and edited in a sheet of two pages.
// The sheet runs in the constructor; the object then tells what the user confirmed, and writes it when the
// caller is to write.
//
// The two pages also exist on their own, for a caller's own sheet.
#pragma once

#include "datafile/access.h"
#include "platform/gui/classes.h"

class knPropertySheet;
namespace kn::dialogs {
class AttachmentSheet;
class NotesPage;
class FileLinksPage;
} // namespace kn::dialogs

class knAttachmentsDlg {
public:
    // UpdateOnOK reads with a lock and writes what changed at OK; UpdateByCaller reads with a lock and
    // leaves writing to the caller; ViewOnly reads without one, and shows the pages read-only.
    enum UpdateMode : int32_t { UpdateOnOK = 0, UpdateByCaller = 1, ViewOnly = 2 };

    // The first value and the parent are not used: the sheet lies over the active window.
    knAttachmentsDlg(short unused, short file, short record, CString title = {},
                     UpdateMode mode = UpdateOnOK);
    knAttachmentsDlg(CWnd* parent, short file, short record, CString title = {},
                     UpdateMode mode = UpdateOnOK);
    // On a copy of these, as they are.
    knAttachmentsDlg(short unused, const knioAttachments& attachments, CString title, UpdateMode mode);
    knAttachmentsDlg(CWnd* parent, const knioAttachments& attachments, CString title, UpdateMode mode);
    // The cursor's current record, read as for a file and record.
    knAttachmentsDlg(CWnd* parent, knioCursor& cursor, CString title, UpdateMode mode);
    knAttachmentsDlg(const knAttachmentsDlg&) = delete;
    knAttachmentsDlg& operator=(const knAttachmentsDlg&) = delete;
    virtual ~knAttachmentsDlg();

    // Confirmed with something changed.
    bool Accepted() const;
    bool Canceled() const { return !Accepted(); }
    bool Changed() const;
    bool NotesChanged() const;
    bool FileLinksChanged() const;

    // What changed; the notes' buffer is released in any case. Answers the status, as Status() does.
    knioStatus::Status Write();
    knioStatus::Status WriteNotes();
    knioStatus::Status WriteFileLinks();
    // Ok until a write fails.
    knioStatus::Status Status() const;

    knioAttachments& Attachments();
    knioNotes& Notes();
    knioFileLinks& FileLinks();

    static CString DefaultDescription() { return "Attachments"; }

private:
    kn::dialogs::AttachmentSheet* sheet_;
};

class knNotesDlg {
public:
    // The text is not used.
    explicit knNotesDlg(const char* text = "",
                        knAttachmentsDlg::UpdateMode mode = knAttachmentsDlg::UpdateOnOK);
    knNotesDlg(const knNotesDlg&) = delete;
    knNotesDlg& operator=(const knNotesDlg&) = delete;
    virtual ~knNotesDlg();

    // Stored notes break lines with CR alone; the page with CR LF.
    void SetText(const CString& text);
    // As stored: without trailing blanks and breaks, without a stamp that nothing follows, without LF.
    CString Text() const;
    // With the flag, a stamp of the date, the time and the operator follows the text.
    void SetNotes(const knioNotes& notes, bool stamp);
    knioNotes Notes() const;
    void Stamp();
    bool Changed() const;
    void AddToPropertySheet(knPropertySheet* sheet);
    void UpdateData(int save);

private:
    kn::dialogs::NotesPage* page_;
};

class knFileLinksDlg {
public:
    explicit knFileLinksDlg(const char* text = "",
                            knAttachmentsDlg::UpdateMode mode = knAttachmentsDlg::UpdateOnOK);
    knFileLinksDlg(const knFileLinksDlg&) = delete;
    knFileLinksDlg& operator=(const knFileLinksDlg&) = delete;
    virtual ~knFileLinksDlg();

    void SetFileLinks(const knioFileLinks& links);
    // Those of the list; for a page never shown, those it was given.
    knioFileLinks FileLinks() const;
    // In its universal form; false when it is linked already.
    bool AddFile(const CString& path);
    unsigned short NumFiles() const;
    bool Changed() const;
    void AddToPropertySheet(knPropertySheet* sheet);

private:
    kn::dialogs::FileLinksPage* page_;
};
