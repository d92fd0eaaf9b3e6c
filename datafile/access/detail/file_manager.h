// The data files that one task has open. They are opened on demand, and closed with the manager.
#pragma once

#include "base/functor.h"
#include "datafile/access.h"

#include <memory>
#include <vector>

class knTask;

class knioFileManager {
public:
    enum CreateType : int32_t { NoCreate = 0, MayCreate = 1 };
    enum RequiredType : int32_t { NotRequired = 0, Required = 1 };

    struct OpenFileStatus {
        std::unique_ptr<knioDataFile> file;
        knioStatus::Status status;
    };

    knioFileManager() = default;
    explicit knioFileManager(const knTask& task) : task_(&task) {}
    virtual ~knioFileManager() { CloseAll(); }

    short TaskID() const;

    // Fatal when no open file has that number: a number names a file that was opened already.
    virtual knioDataFile& File(short file);
    // A file that is not open yet is opened first, so that a caller may name a file before its first use;
    // fatal only when that open fails.
    virtual knioDataFile& File(const knioFileSpec& spec);
    // A spec without a path lets the user choose.
    virtual knioStatus::Status Open(const knioFileSpec& spec, CreateType create = NoCreate,
                                    RequiredType required = NotRequired,
                                    knioFile::OpenMode openMode = knioFile::ReadWrite,
                                    knioFile::ShareMode shareMode = knioFile::Shared);
    bool IsFileOpen(const knioFileSpec& spec) const { return Find(spec) != nullptr; }
    bool IsFileOpen(short file) const { return Find(file) != nullptr; }
    void Close(const knioFileSpec& spec);
    void CloseAll();
    // Deletes the data file. Ok when none matches.
    knioStatus::Status Remove(const knioFileSpec& spec);
    // In the order of opening, until the functor answers false.
    void ForEach(const CBFunctor1wRet<knioDataFile*, bool>& visit) const;

protected:
    virtual void Close(knioDataFile& file) { file.Close(); }
    virtual knioStatus::Status Remove(knioDataFile& file) { return file.Remove(); }
    virtual OpenFileStatus AllocateAndOpenFile(const knioFileSpec& spec, CreateType create,
                                               RequiredType required, knioFile::OpenMode openMode,
                                               knioFile::ShareMode shareMode);
    virtual void Add(std::unique_ptr<knioDataFile> file) { files_.push_back(std::move(file)); }

private:
    knioDataFile* Find(const knioFileSpec& spec) const;
    knioDataFile* Find(short file) const;
    void Forget(const knioDataFile* file);

    std::vector<std::unique_ptr<knioDataFile>> files_;
    const knTask* task_ = nullptr;
};
