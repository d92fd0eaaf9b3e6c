// One showing of a file dialog: the filter built from the extensions, the folder it starts in, and the
// check of every name chosen against the extensions and the caller's handlers.
#pragma once

#include "dialogs/internal/file_dialogs.h"

namespace kn::dialogs {

class FileDialogRun {
public:
    FileDialogRun(Choice choice, const CString& title, const std::vector<CString>& extensions,
                  const std::vector<CString>& descriptions, short firstType, const CString& initialName,
                  const CString& initialFolder, const knfdlgEventManager& events);

    knfdlgStatus::StatusCode Status() const { return status_; }
    short ChosenType() const { return chosenType_; }
    short Count() const { return static_cast<short>(names_.size()); }
    // From 1; empty outside.
    CString Name(short index) const;

    // Where a dialog starts for files of that extension: the company's folder for them.
    static CString DefaultFolder(const CString& extension);
    // Without a trailing backslash, but for a root; a path that names a file gives its folder.
    static CString StartFolder(CString folder);

private:
    CString WithDefaultExtension(const CString& name) const;
    bool HasValidExtension(const CString& name) const;
    // 0 refuses.
    short ValidateName(knfdlgDialog& dialog, const CString& name) const;
    bool ValidateChoice(HWND window, const std::vector<std::string>& names);

    Choice choice_;
    std::vector<CString> extensions_;
    short chosenType_ = 0;
    knfdlgStatus::StatusCode status_ = knfdlgStatus::Cancelled;
    bool initDone_ = false;
    std::vector<CString> names_;
    knfdlgEventManager events_;
};

} // namespace kn::dialogs
