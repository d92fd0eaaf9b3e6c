#include "dialogs/internal/file_dialogs.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/preferences.h"
#include "dialogs/detail/file_dialog_run.h"
#include "folders/control.h"
#include "platform/gui/classes.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <algorithm>
#include <utility>

using namespace kn;
using kn::dialogs::Choice;
using kn::dialogs::FileDialogRun;

namespace {

constexpr std::string_view kValidFiles = "Valid Files";

struct DialogControl {
    int control; // 0 for none
    int label;
};

constexpr DialogControl kControls[] = {{kFileNameEdit, kFileNameLabel},
                                       {kFileTypeList, kFileTypeLabel},
                                       {kFileList, 0},
                                       {kFolderList, kFolderLabel},
                                       {0, 0},
                                       {IDOK, IDOK}};

DialogControl ControlOf(knfdlgDialog::ControlID id)
{
    return id >= 0 && id < static_cast<int>(std::size(kControls)) ? kControls[id] : DialogControl{0, 0};
}

// As the preference reads, which is the other way round from its name.
bool BeepsOnError()
{
    return !PreferenceFlag(PrefStore::User, "General", "Error Beep");
}

// Over the middle of the main window, inside the screen's top and left.
void CentreOnMainWindow(HWND dialog)
{
    const knApplication* application = KNGetApplication();
    const knAppFrame* frame = application ? application->MainWindow() : nullptr;
    if (!frame || !frame->m_hWnd)
        return;
    const RECT main = GetWindowRect(frame->m_hWnd), own = GetWindowRect(dialog);
    const LONG left = std::max<LONG>(main.left + (main.Width() - own.Width()) / 2, 0);
    const LONG top = std::max<LONG>(main.top + (main.Height() - own.Height()) / 2, 0);
    MoveWindow(dialog, {left, top, left + own.Width(), top + own.Height()});
}

std::vector<CString> OneOf(const CString& text)
{
    return {text};
}

} // namespace

// The dialog handle

short knfdlgDialog::DlgMessage(MessageType type, const CString& text)
{
    if (type == Question)
        return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 2;
    if (BeepsOnError())
        xw_beep();
    AfxMessageBox(text, MB_OK | (type == Warning ? MB_ICONWARNING : MB_ICONERROR));
    return 3;
}

void knfdlgDialog::Enable(ControlID control)
{
    if (const int id = ControlOf(control).control)
        EnableWindow(GetDlgItem(window_, id), true);
}

void knfdlgDialog::Disable(ControlID control)
{
    if (const int id = ControlOf(control).control)
        EnableWindow(GetDlgItem(window_, id), false);
}

void knfdlgDialog::SetLabel(ControlID control, const CString& text)
{
    if (const int id = ControlOf(control).label)
        SetWindowText(GetDlgItem(window_, id), text);
}

void knfdlgDialog::SetValue(ControlID control, const CString& text)
{
    if (const int id = ControlOf(control).control)
        SetWindowText(GetDlgItem(window_, id), text);
}

// Handlers and their managers

short knfdlgEventHandler::Handle(knfdlgDialog&, const CString&)
{
    return 1;
}

void knfdlgEventManager::AddHandler(EventType event, knfdlgEventHandler* handler)
{
    if (event < 0 || event >= static_cast<int>(handlers_.size()) || handlers_[event].get() == handler)
        return;
    // One handler in two slots is still deleted once.
    const auto held = std::ranges::find(handlers_, handler, &std::shared_ptr<knfdlgEventHandler>::get);
    handlers_[event] = held != handlers_.end() ? *held : std::shared_ptr<knfdlgEventHandler>(handler);
}

short knfdlgEventManager::HandleEvent(knfdlgDialog& dialog, EventType event, const CString& name) const
{
    if (event < 0 || event >= static_cast<int>(handlers_.size()) || !handlers_[event])
        return 1;
    return handlers_[event]->Handle(dialog, name);
}

knfdlgChooseNewEventMgr::knfdlgChooseNewEventMgr()
{
    AddHandler(FileExists, new knfdlgErrorToExist);
    AddHandler(BadExtension, new knfdlgErrorBadExt);
}

knfdlgChooseExistingEventMgr::knfdlgChooseExistingEventMgr()
{
    AddHandler(FileMissing, new knfdlgErrorNoFile);
    AddHandler(BadExtension, new knfdlgErrorBadExt);
}

short knfdlgErrorToExist::Handle(knfdlgDialog& dialog, const CString&)
{
    return dialog.DlgMessage(knfdlgDialog::Question, "Overwrite existing file?") == 1;
}

short knfdlgErrorBadExt::Handle(knfdlgDialog& dialog, const CString&)
{
    dialog.DlgMessage(knfdlgDialog::Warning, "Invalid file extension!");
    return 0;
}

short knfdlgErrorNoFile::Handle(knfdlgDialog& dialog, const CString&)
{
    dialog.DlgMessage(knfdlgDialog::Warning, "File does not exist!");
    return 0;
}

short knfdlgNoDirChange::Handle(knfdlgDialog& dialog, const CString&)
{
    dialog.Disable(knfdlgDialog::FolderList);
    dialog.Disable(knfdlgDialog::None);
    dialog.SetLabel(knfdlgDialog::FileName, "Name that file:");
    return 1;
}

// One showing

FileDialogRun::FileDialogRun(Choice choice, const CString& title, const std::vector<CString>& extensions,
                             const std::vector<CString>& descriptions, short firstType,
                             const CString& initialName, const CString& initialFolder,
                             const knfdlgEventManager& events)
    : choice_(choice), extensions_(extensions), chosenType_(firstType), events_(events)
{
    OPENFILENAME request{
        .filterIndex = firstType + 1, .initialName = initialName.str(), .title = title.str()};
    // An empty description, or none left, reads "Valid Files".
    for (size_t index = 0; index < extensions_.size(); ++index) {
        const CString& extension = extensions_[index];
        const CString given = index < descriptions.size() ? descriptions[index] : CString();
        const std::string description = given.IsEmpty() ? std::string(kValidFiles) : given.str();
        request.filters.push_back({description + " (*." + extension.str() + ")", "*." + extension.str()});
    }
    CString folder = initialFolder;
    if (folder.IsEmpty() && chosenType_ >= 0 && chosenType_ < static_cast<int>(extensions_.size()))
        folder = DefaultFolder(extensions_[chosenType_]);
    request.initialFolder = StartFolder(folder).str();
    if (choice == Choice::Many)
        request.flags |= OFN_ALLOWMULTISELECT;

    request.onInit = [this](HWND window) {
        CentreOnMainWindow(window);
        if (!std::exchange(initDone_, true)) {
            knfdlgDialog dialog(window);
            events_.HandleEvent(dialog, knfdlgEventManager::InitDialog, {});
        }
    };
    request.onFileOk = [this](HWND window, int filterIndex, const std::vector<std::string>& names) {
        chosenType_ = static_cast<short>(filterIndex - 1);
        return ValidateChoice(window, names);
    };

    const bool chosen = choice == Choice::New ? GetSaveFileName(request) : GetOpenFileName(request);
    if (!chosen)
        return;
    status_ = knfdlgStatus::Chosen;
    chosenType_ = static_cast<short>(request.filterIndex - 1);
    const std::vector<std::string>& parts = request.chosen;
    if (parts.size() == 1)
        names_.push_back(WithDefaultExtension(parts[0]));
    for (size_t index = 1; index < parts.size(); ++index)
        names_.push_back(WithDefaultExtension(JoinPath(parts[0], parts[index])));
}

CString FileDialogRun::Name(short index) const
{
    return index >= 1 && index <= Count() ? names_[index - 1] : CString();
}

CString FileDialogRun::DefaultFolder(const CString& extension)
{
    xc_file_def location{};
    CopyText(location.kind, extension);
    xc_get_file_control_def(&location);
    std::string folder(TextOf(location.directory));
    if (folder.starts_with('\\') && !folder.starts_with("\\\\"))
        folder = std::string(1, CurrentDrive()) + ":" + folder;
    else if (folder.find(':') == std::string::npos && !folder.starts_with('\\'))
        folder = GetCurrentDirectory() + "\\" + folder;
    return CString(Trim(folder, " "));
}

CString FileDialogRun::StartFolder(CString folder)
{
    if (const int last = folder.ReverseFind('\\'); last > 2)
        folder = folder.Left(last);
    while (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == '\\' &&
           !(folder.GetLength() == 3 && folder[1] == ':'))
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

CString FileDialogRun::WithDefaultExtension(const CString& name) const
{
    if (chosenType_ < 0 || chosenType_ >= static_cast<int>(extensions_.size()))
        return name;
    const CString& extension = extensions_[chosenType_];
    const bool hasDot = name.Mid(name.ReverseFind('\\') + 1).Find('.') >= 0;
    return hasDot || extension == "*" ? name : name + "." + extension;
}

bool FileDialogRun::HasValidExtension(const CString& name) const
{
    return std::ranges::any_of(extensions_, [&](const CString& extension) {
        const std::string ending = "." + extension.str();
        return extension == "*" || (name.GetLength() >= static_cast<int>(ending.size()) &&
                                    EqualNoCase(name.Right(static_cast<int>(ending.size())), ending));
    });
}

short FileDialogRun::ValidateName(knfdlgDialog& dialog, const CString& typed) const
{
    const CString name = WithDefaultExtension(typed);
    if (!HasValidExtension(name) && !events_.HandleEvent(dialog, knfdlgEventManager::BadExtension, name))
        return 0;
    // Whether the file is there, not whether it can be read: a locked file still exists.
    const auto event = FileExists(name) ? knfdlgEventManager::FileExists : knfdlgEventManager::FileMissing;
    if (!events_.HandleEvent(dialog, event, name))
        return 0;
    return events_.HandleEvent(dialog, knfdlgEventManager::FileOk, name);
}

bool FileDialogRun::ValidateChoice(HWND window, const std::vector<std::string>& names)
{
    knfdlgDialog dialog(window);
    if (names.size() == 1 && !ValidateName(dialog, names[0]))
        return false;
    for (size_t index = 1; index < names.size(); ++index)
        if (!ValidateName(dialog, JoinPath(names[0], names[index])))
            return false;
    // A multiple choice has an OK of its own once all its names passed.
    return choice_ != Choice::Many || events_.HandleEvent(dialog, knfdlgEventManager::FileOk, {}) != 0;
}

// The public dialogs

namespace {

CString NameOnlyOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString PathOnlyOf(const CString& path)
{
    return path.Left(path.ReverseFind('\\') + 1);
}

} // namespace

namespace kn::dialogs {

template <Choice kind>
FileChoice<kind>::FileChoice(const CString& title, const CString& extension, const CString& description,
                             const CString& initialName, const CString& initialFolder,
                             const knfdlgEventManager& events)
    : dialog_(std::make_unique<FileDialogRun>(kind, title, OneOf(extension), OneOf(description), 0,
                                              initialName, initialFolder, events))
{}

template <Choice kind>
FileChoice<kind>::FileChoice(const CString& title, const std::vector<CString>& extensions,
                             const std::vector<CString>& descriptions, short firstType,
                             const CString& initialName, const CString& initialFolder,
                             const knfdlgEventManager& events)
    : dialog_(std::make_unique<FileDialogRun>(kind, title, extensions, descriptions, firstType, initialName,
                                              initialFolder, events))
{}

template <Choice kind>
FileChoice<kind>::~FileChoice() = default;

template <Choice kind>
knfdlgStatus::StatusCode FileChoice<kind>::Status() const
{
    return dialog_->Status();
}

template <Choice kind>
CString SingleFileChoice<kind>::FileName() const
{
    return this->dialog_->Name(1);
}

template <Choice kind>
CString SingleFileChoice<kind>::NameOnly() const
{
    return NameOnlyOf(FileName());
}

template <Choice kind>
CString SingleFileChoice<kind>::PathOnly() const
{
    return PathOnlyOf(FileName());
}

template <Choice kind>
short SingleFileChoice<kind>::ChosenType() const
{
    return this->dialog_->ChosenType();
}

template class FileChoice<Choice::New>;
template class FileChoice<Choice::One>;
template class FileChoice<Choice::Many>;
template class SingleFileChoice<Choice::New>;
template class SingleFileChoice<Choice::One>;

} // namespace kn::dialogs

short knfdlgFileChooseMany::FileCount() const
{
    return dialog_->Count();
}
CString knfdlgFileChooseMany::FileName(short index) const
{
    return dialog_->Name(index);
}
CString knfdlgFileChooseMany::NameOnly(short index) const
{
    return NameOnlyOf(FileName(index));
}
CString knfdlgFileChooseMany::PathOnly(short index) const
{
    return PathOnlyOf(FileName(index));
}
