// One data file of a task, on its way from a chosen name to an open file number: its path, how it is to be
// opened, the upgrade of an old file, the creation of a missing one, and the message for a failure.
//
// Every operation answers a kn::Status; Status::Cancelled is the user's no and is never reported. The
// record does not own the open file: the task that asked for it closes it.
#pragma once

#include "platform/sys/text.h"

#include <map>
#include <utility>

class knafFileInfo;
class knfdlgDialog;

class knafFileAccess {
public:
    knafFileAccess() = default;
    virtual ~knafFileAccess() = default;

    // The folder (the current directory when empty), the name and the extension, in capitals.
    void SetPath(const CString& folder, const CString& name, const CString& extension);
    bool Exists() const;
    // Up to its last backslash or ":".
    CString Folder() const;
    // Without folder and extension, and without leading blanks.
    CString FileName() const;

    // Whether the data-file layer can take the path whole.
    bool PathFits() const;
    // A file of another type, a Customer file named as a Journal, is incompatible: no upgrade makes it fit.
    short Open();
    bool OfOtherType() const { return otherType_; }
    // An old file is upgraded when the user agrees and may.
    short OpenOrUpgrade(short task, const knafFileInfo& type);
    // Whether an old file may be upgraded here and now: by an operator who may, in the foreground, and not
    // while a macro step is recorded or changed.
    static bool UpgradeOffered();
    bool AskUpgrade(const knafFileInfo& type) const;
    short UpgradeAndOpen(short task);
    // From the template in the system's "default\" folder, or else from the dictionary.
    short Create(short task);
    // In the dialog when one is given.
    void ReportStatus(const knafFileInfo& type, bool mayCreate, short status, knfdlgDialog* dialog) const;
    void Close();

    CString FilePath;
    // The catalogue id, which is also the extension of the file and the name of its dictionary.
    CString TypeName;
    short FileCodeMask = 0;
    // Only its first 8 characters count.
    CString Password;
    short ReadOnly = 0;
    short Exclusive = 0;
    short FileNumber = 0;
    // The macro step asks for the file again when it is played.
    short ChangeNameAtRunTime = 0;

private:
    bool OfItsType(short file) const;
    void TakeOpened(short file);

    bool otherType_ = false;
};

// The name last opened or created for each type and mask, which the file dialogs offer first.
class knafNameMap {
public:
    void Record(const CString& typeName, short mask, const CString& name);
    // Empty for one never recorded.
    const CString& Lookup(const CString& typeName, short mask);

private:
    std::map<std::pair<CString, short>, CString> names_;
};

// The one of the process.
knafNameMap& knafNames();
