// The checks that a file dialog of the file methods makes when the user confirms a name, so that a wrong
// choice keeps the dialog open with a message instead of failing afterwards: the file code against the
// mask, the folder against the type's data folder, the name against the source, the question before a
// missing file is made, the question whether a recorded step asks for the name again, and the open itself.
#pragma once

#include "dialogs/internal/file_dialogs.h"

class knafFileAccess;
class knafFileInfo;
class knafFileMethods;

// Which file a dialog chooses.
struct knafFileKind {
    enum : short { Only = 1, Source = 2, Destination = 3 };
};

// The OK check of a choice. It opens or creates the file it accepts; its status is that of the open.
class knafUserDefinedError : public knfdlgEventHandler {
public:
    knafUserDefinedError(short task, short mayCreate, knafFileAccess& file, const knafFileInfo& type);

    short Handle(knfdlgDialog& dialog, const CString& path) override = 0;
    virtual bool CheckSame(knfdlgDialog& dialog, const CString& path);
    virtual bool CheckFolder(knfdlgDialog& dialog, const CString& path);
    virtual bool CheckFileCode(knfdlgDialog& dialog, const CString& path);

    short Status() const { return status_; }
    bool MayCreate() const { return mayCreate_ != 0; }
    // The upgrade that the user agreed to in the dialog, once it is closed.
    void Upgrade();

protected:
    // A path that a data file's name cannot hold is refused: cut, it would name another file.
    static bool Fits(knfdlgDialog& dialog, const CString& path);
    // The two checks passed: the name is taken, and the file opened or made.
    short Accept(knfdlgDialog& dialog, const CString& path);
    bool AskRunTimeName(knfdlgDialog& dialog, const CString& path);
    short OpenChosen(knfdlgDialog& dialog);
    bool FolderDiffers() const;

    short task_;
    short mayCreate_;
    short status_ = 0;
    knafFileAccess& file_;
    const knafFileInfo& type_;
};

class knafChooseOneError : public knafUserDefinedError {
public:
    using knafUserDefinedError::knafUserDefinedError;
    short Handle(knfdlgDialog& dialog, const CString& path) override;
};

// The source must lie in the type's data folder.
class knafNamedSourceError : public knafUserDefinedError {
public:
    using knafUserDefinedError::knafUserDefinedError;
    short Handle(knfdlgDialog& dialog, const CString& path) override;
    bool CheckFolder(knfdlgDialog& dialog, const CString& path) override;
};

// A destination, checked against the source that was chosen before it.
class knafDestinationError : public knafUserDefinedError {
public:
    knafDestinationError(short task, short mayCreate, knafFileAccess& file, const knafFileInfo& type,
                         const knafFileAccess& source)
        : knafUserDefinedError(task, mayCreate, file, type), source_(source)
    {}

protected:
    const knafFileAccess& source_;
};

// Another file than the source, of the source's code when the request names none.
class knafNamedDestError : public knafDestinationError {
public:
    using knafDestinationError::knafDestinationError;
    short Handle(knfdlgDialog& dialog, const CString& path) override;
    bool CheckSame(knfdlgDialog& dialog, const CString& path) override;
    bool CheckFileCode(knfdlgDialog& dialog, const CString& path) override;
};

// The source's name in another folder.
class knafPrenamedDestError : public knafDestinationError {
public:
    using knafDestinationError::knafDestinationError;
    short Handle(knfdlgDialog& dialog, const CString& path) override;
    bool CheckSame(knfdlgDialog& dialog, const CString& path) override;
    bool CheckFolder(knfdlgDialog& dialog, const CString& path) override;
};

class knafInitDialogHandler : public knfdlgEventHandler {
public:
    knafInitDialogHandler(short kind, const knafFileMethods& methods) : kind_(kind), methods_(methods) {}
    short Handle(knfdlgDialog& dialog, const CString& path) override;

private:
    short kind_;
    const knafFileMethods& methods_;
};

class knafNewFileError : public knfdlgEventHandler {
public:
    knafNewFileError(bool mayCreate, knafUserDefinedError& check) : mayCreate_(mayCreate), check_(check) {}
    short Handle(knfdlgDialog& dialog, const CString& path) override;

private:
    bool mayCreate_;
    knafUserDefinedError& check_;
};

class knafBadExtensionError : public knfdlgErrorBadExt {
public:
    short Handle(knfdlgDialog& dialog, const CString& path) override;
};

class knafEventManager : public knfdlgEventManager {
public:
    // Takes the check over.
    knafEventManager(const knafFileMethods& methods, short kind, knafUserDefinedError* check);
};

// Runs the dialog of one kind in its constructor. The check lives as long as this does.
class knafChooseFile {
public:
    knafChooseFile(const knafFileMethods& methods, short kind, knafUserDefinedError* check);
    virtual ~knafChooseFile() = default;

    knfdlgStatus::StatusCode Status() const { return dialog_->Status(); }

private:
    knafEventManager events_;
    std::unique_ptr<knfdlgFileChooseOne> dialog_;
};
