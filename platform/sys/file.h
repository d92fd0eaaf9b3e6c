// An open file that closes itself, and whole-file reading and writing.
#pragma once

#include "platform/sys/bytes.h"
#include "platform/sys/files.h"

#include <optional>
#include <utility>

namespace kn {

inline constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
inline constexpr DWORD kShareNone = 0;
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

class File {
public:
    File() = default;
    File(std::string_view path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING,
         Audience audience = Audience::Everyone)
        : handle_(CreateFile(path, access, share, disposition, audience))
    {}
    explicit File(HANDLE handle) : handle_(handle) {}
    File(File&& other) noexcept : handle_(other.Detach()) {}
    File& operator=(File other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    // Leaves the last error alone. After writing, call Close and look at its answer.
    ~File();

    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }
    HANDLE Detach() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool Close();

    // Exactly that many bytes; a file that ends first fails with ERROR_HANDLE_EOF.
    [[nodiscard]] bool Read(void* buffer, size_t size) const;
    [[nodiscard]] bool ReadAt(int64_t offset, void* buffer, size_t size) const;
    // The whole file, wherever the file pointer is.
    std::optional<Bytes> ReadAll() const;

    [[nodiscard]] bool Write(const void* data, size_t size) const { return WriteFile(handle_, data, size); }
    [[nodiscard]] bool Write(ByteView bytes) const { return Write(bytes.data(), bytes.size()); }
    [[nodiscard]] bool WriteAt(int64_t offset, const void* data, size_t size) const
    {
        return WriteFileAt(handle_, offset, data, size);
    }
    [[nodiscard]] bool WriteAt(int64_t offset, ByteView bytes) const
    {
        return WriteAt(offset, bytes.data(), bytes.size());
    }
    [[nodiscard]] bool Append(ByteView bytes) const
    {
        return AppendFile(handle_, bytes.data(), bytes.size());
    }
    [[nodiscard]] bool Flush() const { return FlushFileBuffers(handle_); }

    // Gives the file new contents in place and flushes them, for a file that cannot be replaced because
    // others have it open. After a failure the old contents are put back.
    [[nodiscard]] bool Rewrite(ByteView bytes) const;

    bool Seek(int64_t offset) const { return SetFilePointer(handle_, offset, FILE_BEGIN) >= 0; }
    int64_t Position() const { return SetFilePointer(handle_, 0, FILE_CURRENT); }
    int64_t Size() const { return GetFileSize(handle_); }
    [[nodiscard]] bool Resize(int64_t size) const { return SetFileSize(handle_, size); }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Waits for a range of a file and holds it for a scope.
class ScopedFileLock {
public:
    ScopedFileLock(HANDLE file, int64_t offset, int64_t length)
        : file_(file), offset_(offset), length_(length), held_(LockFileWait(file, offset, length))
    {}
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;
    ~ScopedFileLock();

    explicit operator bool() const { return held_; }

private:
    HANDLE file_;
    int64_t offset_;
    int64_t length_;
    bool held_;
};

// The bytes of a file, as they are. Others may have it open.
std::optional<std::string> ReadWholeFile(std::string_view path);
// Writes beside the file and then replaces it: a failure or a crash leaves the old contents whole.
[[nodiscard]] bool WriteWholeFile(std::string_view path, std::string_view contents);

// Whether the last error says that there is no such file, as opposed to one that cannot be reached.
bool LastErrorIsNotFound();

} // namespace kn
