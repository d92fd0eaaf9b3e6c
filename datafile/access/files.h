// Objects that own an open data file or dictionary, borrow one, describe one or name one.
#pragma once

#include "base/version.h"
#include "datafile/access/status.h"
#include "datafile/definitions.h"

// Every operation keeps its answer as IOStatus. Opening closes the file that was open before.
class knioFile {
public:
    enum OpenMode : int32_t { ReadWrite = 0, ReadOnly = 1 };
    enum ShareMode : int32_t { Shared = 0, Exclusive = 1, DenyWrite = 2 };

    knioFile(const knioFile&) = delete;
    knioFile& operator=(const knioFile&) = delete;
    virtual ~knioFile() { knioFile::Close(); }

    virtual knioStatus::Status Open(const CString& path) = 0;
    virtual void Close();

    knioStatus::Status IOStatus() const { return status_; }
    // 0 without a file.
    short FileNum() const { return file_; }

protected:
    explicit knioFile(OpenMode openMode = ReadWrite, ShareMode shareMode = Shared)
        : readOnly_(openMode == ReadOnly),
          share_(shareMode == Exclusive || shareMode == DenyWrite ? shareMode : Shared)
    {}

    knioStatus::Status Answer(short status) { return status_ = knioStatus::ConvertToKnio(status); }
    knioStatus::Status Take(short status, short file);

    short file_ = 0;
    short readOnly_;
    short share_;

private:
    knioStatus::Status status_ = knioStatus::FileNotFound;
};

class knioDictFile : public knioFile {
public:
    knioDictFile(const CString& path, OpenMode openMode = ReadOnly, ShareMode shareMode = Shared);
    explicit knioDictFile(OpenMode openMode = ReadOnly, ShareMode shareMode = Shared)
        : knioFile(openMode, shareMode)
    {}

    knioStatus::Status Open(const CString& path) override;
};

class knioDataFile : public knioFile {
public:
    // Macros and the file chooser know the file by its id.
    knioDataFile(const CString& path, OpenMode openMode = ReadWrite, ShareMode shareMode = Shared,
                 short fileId = 0);
    explicit knioDataFile(OpenMode openMode = ReadWrite, ShareMode shareMode = Shared, short fileId = 0)
        : knioFile(openMode, shareMode), fileId_(fileId)
    {}
    // Takes over an open file, and will close it.
    knioDataFile(short file, short fileId);

    // Gives no password: a file that has one needs PromptedOpen.
    knioStatus::Status Open(const CString& path) override;
    virtual knioStatus::Status Create(const CString& path, const CString& dictionary);
    // Lets the user choose the file. The text is not used.
    virtual knioStatus::Status PromptedOpen(const CString& fileAbbr, short task, const CString& text,
                                            short fileCode, bool create, bool required);
    // Deletes the file. The object has none afterwards, whatever the status.
    virtual knioStatus::Status Remove();

    knioStatus::Status BeginTransaction();
    knioStatus::Status EndTransaction();
    knioStatus::Status SetSecurityID(const CString& id);
    knioStatus::Status SetFileCode(unsigned short code);
    void ClearBuffers();
    short FileID() const { return fileId_; }

private:
    short fileId_;
};

// Somebody else's open file. It is never closed, replaced or removed through this.
class knioDataFileReference : public knioDataFile {
public:
    explicit knioDataFileReference(short file);
    knioDataFileReference(const knioDataFile& file) : knioDataFileReference(file.FileNum()) {}
    knioDataFileReference(const knioDataFileReference& other) : knioDataFileReference(other.FileNum()) {}
    ~knioDataFileReference() override { file_ = 0; }

    void Close() override { file_ = 0; }
    knioStatus::Status Open(const CString&) override { return knioStatus::IoError; }
    knioStatus::Status Create(const CString&, const CString&) override { return knioStatus::IoError; }
    knioStatus::Status Remove() override { return knioStatus::IoError; }
};

// A file's description as it was when this was made. Empty for file 0.
class knioFileInfo {
public:
    explicit knioFileInfo(const knioFile& file) : knioFileInfo(file.FileNum()) {}
    explicit knioFileInfo(unsigned short file);
    virtual ~knioFileInfo() = default;

    CString Description() const { return definition_.description; }
    knVersion Version() const { return definition_.version; }
    CString ApplAbbr() const { return definition_.application; }
    CString FileAbbr() const;
    CString FileName() const { return definition_.path; }
    unsigned short FileCode() const { return definition_.file_code; }
    short NumHeaders() const { return definition_.headers; }
    short NumTables() const { return definition_.record_types; }
    short NumAltIndexes() const { return definition_.keys; }
    short CountryCode() const { return definition_.code_word; }

private:
    xio_file_def definition_{};
};

// Names a data file by its path, or by its kind and file code. Code 0 stands for any.
class knioFileSpec {
public:
    knioFileSpec(const CString& fileAbbr, short fileCode, short fileId = 0)
        : abbreviation_(fileAbbr), fileCode_(fileCode), fileId_(fileId)
    {}
    explicit knioFileSpec(const CString& path) : path_(path) {}

    bool operator==(const knioFileSpec&) const = default;
    bool IsMatchingFile(const knioDataFile& file) const;

    const CString& FileAbbr() const { return abbreviation_; }
    const CString& Path() const { return path_; }
    short FileCode() const { return fileCode_; }
    short FileID() const { return fileId_; }

private:
    CString abbreviation_;
    CString path_;
    short fileCode_ = 0;
    short fileId_ = 0;
};
