#include "dialogs/detail/file_checks.h"

#include "appframe/application.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/detail/drive_path.h"
#include "dialogs/detail/file_methods.h"
#include "dialogs/detail/run_state.h"
#include "dialogs/internal/file_access.h"
#include "dialogs/internal/file_info.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

using namespace kn;

namespace {

constexpr int kLongestPath = 255;

bool Refuse(knfdlgDialog& dialog, const CString& text)
{
    dialog.DlgMessage(knfdlgDialog::Warning, text);
    return false;
}

bool Asks(knfdlgDialog& dialog, const CString& text)
{
    return dialog.DlgMessage(knfdlgDialog::Question, text) == 1;
}

// " A or B", " A, B, or C": the codes of the type that the mask holds.
CString RequiredCodes(const knafFileInfo& type, short mask)
{
    std::vector<short> codes;
    for (short code = 1; code <= type.CodeCount(); ++code)
        if (dialogs::HoldsCode(mask, code))
            codes.push_back(code);
    if (codes.size() <= 1)
        return " " + type.FileCodeNameOf(mask);
    CString text;
    for (size_t index = 0; index < codes.size(); ++index) {
        text += " " + type.FileCodeName(codes[index]);
        const size_t after = codes.size() - index - 1;
        if (after > 0 && codes.size() > 2)
            text += ",";
        if (after == 1)
            text += " or";
    }
    return text;
}

// Two names of one file, however written: "C:\DATA\.\A.EXJ" is "C:\data\a.exj".
bool SamePath(const CString& a, const CString& b)
{
    return EqualNoCase(GetFullPathName(a), GetFullPathName(b));
}

} // namespace

// The OK checks

knafUserDefinedError::knafUserDefinedError(short task, short mayCreate, knafFileAccess& file,
                                           const knafFileInfo& type)
    : task_(task), mayCreate_(mayCreate), file_(file), type_(type)
{}

bool knafUserDefinedError::CheckSame(knfdlgDialog&, const CString&)
{
    return true;
}

bool knafUserDefinedError::Fits(knfdlgDialog& dialog, const CString& path)
{
    return path.GetLength() <= kLongestPath || Refuse(dialog, path + "\r\rFile path is too long.");
}

bool knafUserDefinedError::CheckFolder(knfdlgDialog& dialog, const CString& path)
{
    if (!Fits(dialog, path))
        return false;
    file_.FilePath = path;
    if (!FolderDiffers())
        return true;
    return Asks(dialog, "Warning!\r\rThe data directory for this file type is " +
                            knafDrivePath(type_.Directory()).Text() + "\r\rThe data directory selected was " +
                            knafDrivePath(file_.Folder()).Text() + "\r\rContinue?");
}

bool knafUserDefinedError::CheckFileCode(knfdlgDialog& dialog, const CString& path)
{
    const short mask = file_.FileCodeMask;
    if (mask == 0 || !FileExists(path))
        return true;
    const short code = xio_file_code(path);
    if ((code & mask) != 0)
        return true;
    return Refuse(dialog, path + "\r\rThe type of the " + type_.Description() + " file selected is " +
                              type_.FileCodeNameOf(code) + ".\r\rThe " + type_.Description() +
                              " file type required is" + RequiredCodes(type_, mask) + ".");
}

void knafUserDefinedError::Upgrade()
{
    status_ = file_.UpgradeAndOpen(task_);
}

short knafUserDefinedError::Accept(knfdlgDialog& dialog, const CString& path)
{
    // The checks of a source or a destination do not test the length themselves.
    if (!Fits(dialog, path))
        return 0;
    AskRunTimeName(dialog, path);
    file_.FilePath = path;
    return OpenChosen(dialog);
}

bool knafUserDefinedError::AskRunTimeName(knfdlgDialog& dialog, const CString& path)
{
    if (!dialogs::RecordingOrChanging())
        return false;
    if (Asks(dialog, path + "\r\rChange name at run time?"))
        file_.ChangeNameAtRunTime = 1;
    return file_.ChangeNameAtRunTime != 0;
}

short knafUserDefinedError::OpenChosen(knfdlgDialog& dialog)
{
    // No password and no upgrade yet: those follow once the dialog is closed.
    status_ = file_.Exists() ? file_.Open() : file_.Create(task_);
    switch (status_) {
    case Status::Ok:
    case Status::WrongPassword: return 1;
    case Status::Cancelled: return 0;
    case Status::Incompatible:
        // Offered under the same rules as outside the dialog; otherwise the file is only told about.
        if (!knafFileAccess::UpgradeOffered() || file_.OfOtherType())
            break;
        if (file_.AskUpgrade(type_))
            return 1;
        status_ = Status::Cancelled;
        return 0;
    }
    file_.ReportStatus(type_, MayCreate(), status_, &dialog);
    return 0;
}

bool knafUserDefinedError::FolderDiffers() const
{
    return !knafDrivePath(file_.Folder()).Equals(knafDrivePath(type_.Directory()));
}

short knafChooseOneError::Handle(knfdlgDialog& dialog, const CString& path)
{
    if (!CheckFileCode(dialog, path) || !CheckFolder(dialog, path))
        return 0;
    return Accept(dialog, path);
}

short knafNamedSourceError::Handle(knfdlgDialog& dialog, const CString& path)
{
    if (!CheckFileCode(dialog, path) || !CheckFolder(dialog, path))
        return 0;
    return Accept(dialog, path);
}

bool knafNamedSourceError::CheckFolder(knfdlgDialog& dialog, const CString& path)
{
    file_.FilePath = path;
    if (FolderDiffers())
        return Refuse(dialog, "Source file directory must be " + type_.Directory() + ".");
    return true;
}

short knafNamedDestError::Handle(knfdlgDialog& dialog, const CString& path)
{
    if (!CheckFileCode(dialog, path) || !CheckSame(dialog, path))
        return 0;
    return Accept(dialog, path);
}

bool knafNamedDestError::CheckSame(knfdlgDialog& dialog, const CString& path)
{
    if (SamePath(path, source_.FilePath))
        return Refuse(dialog, "Destination file must be different from source file.");
    return true;
}

bool knafNamedDestError::CheckFileCode(knfdlgDialog& dialog, const CString& path)
{
    if (file_.FileCodeMask == 0)
        file_.FileCodeMask = xio_file_code(source_.FilePath);
    return knafUserDefinedError::CheckFileCode(dialog, path);
}

short knafPrenamedDestError::Handle(knfdlgDialog& dialog, const CString& path)
{
    if (!CheckFolder(dialog, path) || !CheckSame(dialog, path))
        return 0;
    return Accept(dialog, path);
}

bool knafPrenamedDestError::CheckFolder(knfdlgDialog& dialog, const CString& path)
{
    if (SamePath(path, source_.FilePath))
        return Refuse(dialog, "Destination directory must be different from source directory.");
    return true;
}

bool knafPrenamedDestError::CheckSame(knfdlgDialog& dialog, const CString& path)
{
    file_.FilePath = path;
    if (EqualNoCase(file_.FileName(), source_.FileName()))
        return true;
    Refuse(dialog, "Destination file name must be " + source_.FileName() + ".");
    dialog.SetValue(knfdlgDialog::FileName, ToLower(source_.FileName()));
    return false;
}

// The other events

short knafInitDialogHandler::Handle(knfdlgDialog& dialog, const CString&)
{
    dialog.Disable(knfdlgDialog::FileType);
    dialog.SetLabel(knfdlgDialog::FileType, "File Type:");
    if (methods_.FileCount() > 1 && kind_ == knafFileKind::Source) {
        dialog.SetLabel(knfdlgDialog::FileName, "Source File Name:");
        dialog.Disable(knfdlgDialog::FolderList);
        dialog.Disable(knfdlgDialog::None);
    } else if (methods_.FileCount() > 1 && kind_ == knafFileKind::Destination) {
        dialog.SetLabel(knfdlgDialog::FileName, "Destination File Name:");
    }
    return 1;
}

short knafNewFileError::Handle(knfdlgDialog& dialog, const CString& path)
{
    const CString text = path + "\r\rFile not found.";
    if (!mayCreate_)
        return Refuse(dialog, text);
    if (!check_.CheckSame(dialog, path))
        return 0;
    return Asks(dialog, text + "  Okay to create?");
}

short knafBadExtensionError::Handle(knfdlgDialog& dialog, const CString&)
{
    return Refuse(dialog, "Bad file extension");
}

knafEventManager::knafEventManager(const knafFileMethods& methods, short kind, knafUserDefinedError* check)
{
    AddHandler(InitDialog, new knafInitDialogHandler(kind, methods));
    AddHandler(FileMissing,
               new knafNewFileError(kind == knafFileKind::Destination || methods.MayCreate(), *check));
    AddHandler(BadExtension, new knafBadExtensionError);
    AddHandler(FileOk, check);
}

namespace {

CString DialogTitle(const knafFileMethods& methods, short kind)
{
    const char* const which = kind == knafFileKind::Source        ? "Source"
                              : kind == knafFileKind::Destination ? "Destination"
                                                                  : "";
    return methods.Title() + " - " + which + " File Selection";
}

} // namespace

knafChooseFile::knafChooseFile(const knafFileMethods& methods, short kind, knafUserDefinedError* check)
    : events_(methods, kind, check),
      dialog_(std::make_unique<knfdlgFileChooseOne>(
          DialogTitle(methods, kind), methods.TypeName(), methods.FilterDescription(kind),
          methods.InitialName(kind), methods.InitialFolder(kind), events_))
{
    if (dialog_->Status() == knfdlgStatus::Chosen && check->Status() == Status::Incompatible)
        check->Upgrade();
}
