// The library's open and save dialogs. Every name chosen passes a small table of event handlers before
// the dialog may close: when the dialog opens, and for each name when it exists, when it is missing,
// when its extension does not fit, and at OK. A handler that answers 0 refuses the name, and the dialog
// stays open. Handlers reach the dialog through a knfdlgDialog: a message, a control enabled or disabled,
// a label or a value changed.
//
//     knfdlgChooseExistingEventMgr events;
//     knfdlgFileChooseOne dialog("Open Macro", "mac", "Macros", {}, {}, events);
//     if (dialog.Status() == knfdlgStatus::Chosen)
//         Open(dialog.FileName());
#pragma once

#include "platform/gui/windows.h"
#include "platform/sys/text.h"

#include <array>
#include <memory>
#include <vector>

namespace kn::dialogs {
class FileDialogRun;
enum class Choice { New, One, Many };
} // namespace kn::dialogs

struct knfdlgStatus {
    enum StatusCode : short { Chosen = 0, Cancelled = 1 };
};

// The running dialog, as its handlers see it.
class knfdlgDialog {
public:
    enum MessageType : short { Question = 0, Warning = 1, Error = 2 };
    enum ControlID : short {
        FileName = 0,
        FileType = 1,
        FileList = 2,
        FolderList = 3,
        None = 4,
        OkButton = 5
    };

    explicit knfdlgDialog(HWND window) : window_(window) {}

    // A question answers 1 for yes and 2 for no; the others answer 3.
    short DlgMessage(MessageType type, const CString& text);
    void Enable(ControlID control);
    void Disable(ControlID control);
    void SetLabel(ControlID control, const CString& text);
    void SetValue(ControlID control, const CString& text);

    HWND Window() const { return window_; }

private:
    HWND window_;
};

class knfdlgEventHandler {
public:
    virtual ~knfdlgEventHandler() = default;
    // 0 refuses the name.
    virtual short Handle(knfdlgDialog& dialog, const CString& name);
};

// Copies share their handlers; the last copy that holds one deletes it.
class knfdlgEventManager {
public:
    enum EventType : short {
        InitDialog = 0,   // once, with an empty name
        FileExists = 1,   // the name is that of a file
        FileMissing = 2,  // it is not
        BadExtension = 3, // it has none of the dialog's extensions
        FileOk = 4,       // after the others; for several names once more with an empty name at the end
    };

    knfdlgEventManager() = default;
    virtual ~knfdlgEventManager() = default;

    // Takes the handler over, and lets go of the one that the slot held.
    void AddHandler(EventType event, knfdlgEventHandler* handler);
    // 1 for an empty slot.
    short HandleEvent(knfdlgDialog& dialog, EventType event, const CString& name) const;

private:
    std::array<std::shared_ptr<knfdlgEventHandler>, 5> handlers_;
};

// Asks before an existing file is overwritten, and refuses a wrong extension.
class knfdlgChooseNewEventMgr : public knfdlgEventManager {
public:
    knfdlgChooseNewEventMgr();
};

// Refuses a missing file and a wrong extension.
class knfdlgChooseExistingEventMgr : public knfdlgEventManager {
public:
    knfdlgChooseExistingEventMgr();
};

class knfdlgErrorToExist : public knfdlgEventHandler {
public:
    short Handle(knfdlgDialog& dialog, const CString& name) override;
};

class knfdlgErrorBadExt : public knfdlgEventHandler {
public:
    short Handle(knfdlgDialog& dialog, const CString& name) override;
};

class knfdlgErrorNoFile : public knfdlgEventHandler {
public:
    short Handle(knfdlgDialog& dialog, const CString& name) override;
};

// At init: the name only, in the folder given.
class knfdlgNoDirChange : public knfdlgEventHandler {
public:
    short Handle(knfdlgDialog& dialog, const CString& name) override;
};

namespace kn::dialogs {

// Each dialog runs in its constructor and then answers what was chosen. An empty description reads
// "Valid Files"; the extension "*" takes every name.
template <Choice kind>
class FileChoice {
public:
    FileChoice(const CString& title, const CString& extension, const CString& description,
               const CString& initialName, const CString& initialFolder, const knfdlgEventManager& events);
    FileChoice(const CString& title, const std::vector<CString>& extensions,
               const std::vector<CString>& descriptions, short firstType, const CString& initialName,
               const CString& initialFolder, const knfdlgEventManager& events);
    virtual ~FileChoice();

    knfdlgStatus::StatusCode Status() const;

protected:
    std::unique_ptr<FileDialogRun> dialog_;
};

// A dialog that chooses one name.
template <Choice kind>
class SingleFileChoice : public FileChoice<kind> {
public:
    using FileChoice<kind>::FileChoice;

    CString FileName() const;
    // After the last backslash.
    CString NameOnly() const;
    // Up to and with the last backslash.
    CString PathOnly() const;
    // From 0.
    short ChosenType() const;
};

} // namespace kn::dialogs

// A name that may be new.
class knfdlgFileChooseNew : public kn::dialogs::SingleFileChoice<kn::dialogs::Choice::New> {
public:
    using SingleFileChoice::SingleFileChoice;
};

// A name that exists.
class knfdlgFileChooseOne : public kn::dialogs::SingleFileChoice<kn::dialogs::Choice::One> {
public:
    using SingleFileChoice::SingleFileChoice;
};

// Names that exist, one or more.
class knfdlgFileChooseMany : public kn::dialogs::FileChoice<kn::dialogs::Choice::Many> {
public:
    using FileChoice::FileChoice;

    short FileCount() const;
    // From 1; empty outside the names chosen.
    CString FileName(short index) const;
    CString NameOnly(short index) const;
    CString PathOnly(short index) const;
};
