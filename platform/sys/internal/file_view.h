// A file mapped for reading, so that a read costs no system call.
#pragma once

#include "platform/sys/types.h"

#include <memory>

namespace kn {

// It shows what any handle on this host writes to the file, at once. On a network drive, where other
// workstations write past this host's cache, there is none to be had: the file is read as usual.
// It covers the file as long as it was when the view last followed it. Its user keeps the file from
// shrinking below that while it reads, and lets it follow whenever the file may have changed its length.
class FileView {
public:
    // Null where the file cannot be mapped, or lies on a network drive.
    static std::unique_ptr<FileView> Open(HANDLE file);
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();

    // Covers the file's present length. False when it cannot: it then covers nothing.
    bool Follow();
    int64_t Size() const { return size_; }
    bool Covers(int64_t offset, size_t size) const;
    // False, with nothing read, for what it does not cover, and for a disk fault that a test set.
    bool Read(int64_t offset, void* buffer, size_t size) const;
    // The same bytes where the view shows them, for a reader that nobody can write them under, and only
    // until the view follows the file again. Null where Read would fail.
    const uint8_t* Bytes(int64_t offset, size_t size) const;
    // Asks the processor to bring what it covers of those bytes into its cache, for a read soon after: a
    // block of a large file is rarely there, and a scan knows the next one well before it reads it.
    void Prefetch(int64_t offset, size_t size) const;
    // The aligned word there, in one load and without a system call, so that whatever another process
    // writes there meanwhile shows whole or not at all. False for what it does not cover.
    bool LoadWord(int64_t offset, uint32_t& word) const
    {
        if (offset < 0 || offset > size_ - static_cast<int64_t>(sizeof word))
            return false;
        word = __atomic_load_n(reinterpret_cast<const uint32_t*>(base_ + offset), __ATOMIC_ACQUIRE);
        return true;
    }

private:
    FileView(int descriptor) : descriptor_(descriptor) {}

    int descriptor_; // its own, which takes no locks
    const char* base_ = nullptr;
    int64_t size_ = 0;
};

} // namespace kn
