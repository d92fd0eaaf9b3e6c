#include "dialogs/internal/file_access.h"

#include "appframe/application.h"
#include "base/path.h"
#include "datafile/xio.h"
#include "dialogs/detail/run_state.h"
#include "dialogs/internal/file_dialogs.h"
#include "dialogs/internal/file_info.h"
#include "dialogs/internal/hooks.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

using namespace kn;

namespace {

constexpr int kPathLength = 255;
constexpr int kPasswordLength = 8;

// Status 1 says no more than that something went wrong with the file.
short AsCorrupt(short status)
{
    return status == Status::IoError ? short{Status::Corrupt} : status;
}

bool MayUpgrade()
{
    return xs_option_allowed(kUpgradeFilesRight, kLibraryApplication) == 1;
}

} // namespace

knafNameMap& knafNames()
{
    static knafNameMap names;
    return names;
}

void knafNameMap::Record(const CString& typeName, short mask, const CString& name)
{
    names_[{typeName, mask}] = name;
}

const CString& knafNameMap::Lookup(const CString& typeName, short mask)
{
    return names_[{typeName, mask}];
}

void knafFileAccess::SetPath(const CString& folder, const CString& name, const CString& extension)
{
    CString path = folder;
    if (path.IsEmpty()) {
        const std::string current = GetCurrentDirectory();
        if (!current.empty())
            path = CString(current.substr(0, kPathLength));
    }
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\')
        path += '\\';
    path += name;
    if (!extension.IsEmpty())
        path += "." + extension;
    path.MakeUpper();
    FilePath = path;
}

bool knafFileAccess::Exists() const
{
    return FileExists(FilePath);
}

CString knafFileAccess::Folder() const
{
    return FilePath.Left(FilePath.str().find_last_of("\\:") + 1);
}

CString knafFileAccess::FileName() const
{
    CString name = FilePath.Mid(static_cast<int>(FilePath.str().find_last_of("\\:") + 1));
    if (const int dot = name.ReverseFind('.'); dot >= 0)
        name = name.Left(dot);
    name.TrimLeft();
    return name;
}

void knafFileAccess::TakeOpened(short file)
{
    FileNumber = file;
    knafNames().Record(TypeName, FileCodeMask, FileName());
}

// The data-file layer holds a path of so many characters; a longer one, cut, would lead to another file.
bool knafFileAccess::PathFits() const
{
    return FilePath.GetLength() <= kPathLength;
}

short knafFileAccess::Open()
{
    if (!PathFits())
        return Status::FileNotFound;
    xio_open_def open{.read_only = ReadOnly, .share = Exclusive};
    CopyText(open.path, FilePath);
    CopyText(open.password, Password.Left(kPasswordLength));
    const short status = xio_open_file(&open);
    otherType_ = status == Status::Ok && !OfItsType(open.file);
    if (otherType_) {
        xio_cls_file(open.file);
        return Status::Incompatible;
    }
    if (status == Status::Ok)
        TakeOpened(open.file);
    return AsCorrupt(status);
}

bool knafFileAccess::OfItsType(short file) const
{
    if (TypeName.IsEmpty())
        return true;
    xio_file_def definition{};
    xio_get_def(file, &definition);
    return EqualNoCase(std::string(TextOf(definition.application)) + definition.file_type, TypeName.str());
}

short knafFileAccess::OpenOrUpgrade(short task, const knafFileInfo& type)
{
    const short status = Open();
    if (status != Status::Incompatible || otherType_ || !UpgradeOffered())
        return status;
    return AskUpgrade(type) ? UpgradeAndOpen(task) : short{Status::Cancelled};
}

bool knafFileAccess::UpgradeOffered()
{
    return MayUpgrade() && !dialogs::InBackground() && !dialogs::RecordingOrChanging();
}

bool knafFileAccess::AskUpgrade(const knafFileInfo& type) const
{
    const CString text =
        type.ApplicationCode() + " " + type.Description() +
        " file is incompatible.\r\rThe file will be upgraded now.\r\r"
        "(You can use Upgrade Files from KN-Main to upgrade later or to upgrade more files.)";
    return xw_wr_message(0, MessageKind::OkCancel, text) == Answer::Ok;
}

short knafFileAccess::UpgradeAndOpen(short task)
{
    if (const short status = kn::dialogs::fileCheckHooks.upgradeFile(task, FilePath, true);
        status != Status::Ok)
        return status;
    return Open();
}

short knafFileAccess::Create(short task)
{
    if (!PathFits())
        return Status::FileNotFound;
    if (const CString folder = Folder(); !folder.IsEmpty() && !FolderExists(folder))
        x_mkdir(folder);

    // A file that someone made meanwhile is never overwritten by the template.
    const CString templatePath = knPath::DefaultData(TypeName + ".def");
    short status = Status::FileNotFound;
    if (FileExists(templatePath) && CopyFile(templatePath, FilePath, true)) {
        status = kn::dialogs::fileCheckHooks.upgradeFile(task, FilePath, false);
        if (status == Status::Ok)
            status = Open();
        // A copy that cannot be used would stand in the way of the next try.
        if (status != Status::Ok)
            DeleteFile(FilePath);
    }
    if (status == Status::FileNotFound) {
        xio_create_def create{.share = Exclusive};
        CopyText(create.path, FilePath);
        CopyText(create.dictionary, TypeName);
        status = xio_create_file(&create);
        if (status == Status::Ok)
            TakeOpened(create.file);
    }
    if (status == Status::Ok && dialogs::HoldsOneCode(FileCodeMask)) {
        status = xio_chg_file_code(FileNumber, FileCodeMask);
        if (status != Status::Ok)
            Close();
    }
    return AsCorrupt(status);
}

void knafFileAccess::ReportStatus(const knafFileInfo& type, bool mayCreate, short status,
                                  knfdlgDialog* dialog) const
{
    if (status == Status::Ok)
        return;
    const CString kind = type.ApplicationCode() + " " + type.Description();
    const bool exists = Exists();
    CString text;
    if (!dialogs::InBackground()) {
        switch (status) {
        case Status::FileNotFound:
            text = mayCreate && !exists ? "Unable to create the " + kind + " file.\r\rReinstall the " +
                                              type.ApplicationCode() + " application."
                                        : kind + " file not found.\r\r" + FilePath;
            break;
        case Status::InUse: text = kind + " file in use.\r\r" + FilePath; break;
        case Status::Corrupt: text = kind + " file may be corrupt.\r\rUse Vavo Vedavu.\r\r" + FilePath; break;
        case Status::Incompatible:
            if (!exists)
                text = "The " + TypeName + " dictionary file is incompatible.";
            else if (otherType_)
                text = kind + " file is incompatible.\r\r" + FilePath;
            else if (MayUpgrade())
                text = kind +
                       " file is incompatible.\r\rRun Upgrade Files from KN-Main to use this file.\r\r" +
                       FilePath;
            else
                text = kind +
                       " file is incompatible.\r\r"
                       "The current security settings prohibit this file from being upgraded automatically.  "
                       "Contact your system administrator to have the file upgraded or to have your security "
                       "permissions changed to include Upgrade Files from KN-Main.\r\r" +
                       FilePath;
            break;
        case Status::NoAccess: text = kind + " file access is restricted.\r\r" + FilePath; break;
        }
    }
    if (text.IsEmpty())
        xio_io_error(0, status);
    else if (dialog)
        dialog->DlgMessage(knfdlgDialog::Warning, text);
    else
        xw_wr_message(0, MessageKind::Warning, text);
}

void knafFileAccess::Close()
{
    if (FileNumber != 0)
        xio_cls_file(std::exchange(FileNumber, 0));
}
