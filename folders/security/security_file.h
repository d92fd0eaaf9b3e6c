// What the operator file and the applications' security files have in common.
//
// Several processes have them open. Each operation locks the file's first byte and reads the file anew, so
// none works from a stale index. A change that cannot be written is reported, and leaves the file as it was.
#pragma once

#include "folders/security/entries.h"
#include "folders/security/index.h"
#include "platform/sys/file.h"

#include <functional>

class SecurityFile {
public:
    SecurityFile() = default;
    SecurityFile(const SecurityFile&) = delete;
    virtual ~SecurityFile() = default;

    bool IsOpen() const { return bool(file_); }

    // Counted. Hold it to read and write an entry without another process coming between.
    void Lock();
    void Unlock();

    class ScopedLock {
    public:
        explicit ScopedLock(SecurityFile& file) : file_(file) { file_.Lock(); }
        ScopedLock(const ScopedLock&) = delete;
        ~ScopedLock() { file_.Unlock(); }

    private:
        SecurityFile& file_;
    };

    // In the order of their bytes.
    std::vector<CString> OperatorNames() { return Names(&SecFileIndex::operators); }
    std::vector<CString> GroupNames() { return Names(&SecFileIndex::groups); }

protected:
    using ListMember = SecFileIndex::List SecFileIndex::*;
    static constexpr std::string_view kVersion = "4.0";
    static constexpr size_t kVersionWidth = 9;
    static constexpr size_t kHeaderReserved = 12;

    // Waits a moment for a file that is in use.
    bool OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition);
    void CloseFile();

    virtual std::optional<SecFileIndex> Decode(kn::ByteView file) const = 0;
    virtual void WriteHeader(kn::ByteWriter& file, const SecFileIndex& index) const = 0;
    static int32_t HeaderCheck(size_t operators, size_t groups);

    // None when the file cannot be read or is damaged.
    std::optional<SecFileIndex> Load();
    // The same for the operations of an open file.
    virtual std::optional<SecFileIndex> Reload() { return Load(); }
    bool Change(const std::function<void(SecFileIndex&)>& change);
    bool Save(const SecFileIndex& index);

    std::vector<CString> Names(ListMember list);
    bool ReadEntry(ListMember list, SecurityEntry& entry);
    bool WriteEntry(ListMember list, const SecurityEntry& entry);
    bool DeleteEntry(ListMember list, const CString& name);
    static kn::Bytes BodyOf(const SecurityEntry& entry);

    kn::File file_;
    std::string path_;

private:
    int lockCount_ = 0;
};
