// Files by DOS path: the handle-based calls with their share modes and byte locks, and the file object that
// owns a handle.
//
// In this order: files by handle; the file object.
#pragma once

#include "platform/sys/errors.h"
#include "platform/sys/text.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// --- Files by handle ---------------------------------------------------------------------------------------
// Files by DOS path, with share modes and byte locks that hold between processes and between the
// handles of one process. A failure answers false or INVALID_HANDLE_VALUE and sets the last error.
// kn::File (The file object, below) owns a handle, and is what most code wants.

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;

// What others may do while the file is open; 0 shares nothing.
inline constexpr DWORD FILE_SHARE_READ = 1;
inline constexpr DWORD FILE_SHARE_WRITE = 2;

inline constexpr DWORD CREATE_NEW = 1;    // fails with ERROR_FILE_EXISTS
inline constexpr DWORD CREATE_ALWAYS = 2; // empties an existing file, once the share modes allow it
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;

namespace kn {

// Who on the host may open a file that CreateFile makes; a file that is there already keeps its mode.
// Everyone is what the umask allows. A group's file is shared by the workstations of one company through
// the group of its folder; an owner's file is a process's own.
enum class Audience { Everyone, Group, Owner };

} // namespace kn

HANDLE CreateFile(std::string_view path, DWORD access, DWORD share, DWORD disposition,
                  kn::Audience audience = kn::Audience::Everyone);
// The same for a file that is to hold what the file at `model` holds, or to take its place: one that it
// makes, or that an earlier run left and it opens to write (CREATE_ALWAYS, OPEN_ALWAYS), has that file's
// permissions, and its group where the owner may give it that (the members of another group get no more than
// others), from the moment it is opened. Without the model, it is the audience's.
HANDLE CreateFileLike(std::string_view path, std::string_view model, DWORD access, DWORD share,
                      DWORD disposition, kn::Audience audience = kn::Audience::Everyone);

namespace kn {

// Told, on the thread that set it, of each file that CreateFile makes CREATE_NEW there, with the path as
// given and the handle, as soon as the file exists and before anything is written to it; and of each file
// that DeleteFile deletes there, once it is gone (the handle is then INVALID_HANDLE_VALUE). Answers the one
// it replaces.
enum class FileEvent { Made, Deleted };
using FileObserver = void (*)(FileEvent event, std::string_view path, HANDLE file);
FileObserver ObserveFiles(FileObserver observer);

} // namespace kn

// Reading at or across the end succeeds with a smaller count. Writing is all or a failure.
bool ReadFile(HANDLE file, void* buffer, size_t size, size_t* count);
bool WriteFile(HANDLE file, const void* data, size_t size);
// The same at an offset, leaving the file pointer alone.
bool ReadFileAt(HANDLE file, int64_t offset, void* buffer, size_t size, size_t* count);
bool WriteFileAt(HANDLE file, int64_t offset, const void* data, size_t size);
// Adds to the end in one piece, however many processes do so at once.
bool AppendFile(HANDLE file, const void* data, size_t size);

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

// The new position and the size; -1 on failure.
int64_t SetFilePointer(HANDLE file, int64_t distance, DWORD origin);
int64_t GetFileSize(HANDLE file);
bool SetFileSize(HANDLE file, int64_t size);
// Returns when the data is on the disk.
bool FlushFileBuffers(HANDLE file);

namespace kn {

// Tells a file from every other one that exists at the same time, whatever its name: a file that took the
// place of another under its name has another identity. A copy has its own.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t number = 0;
    bool operator==(const FileIdentity&) const = default;
};

} // namespace kn

std::optional<kn::FileIdentity> GetFileIdentity(HANDLE file);

// Locks are exclusive, belong to the handle (read-only ones too) and end with it or its process. They
// do not keep anyone from reading or writing. A range that overlaps one of the handle's own is
// refused, and an unlock must name a range exactly as it was locked.
bool LockFile(HANDLE file, int64_t offset, int64_t length);
bool LockFileWait(HANDLE file, int64_t offset, int64_t length);
bool UnlockFile(HANDLE file, int64_t offset, int64_t length);
// Whether another handle holds any byte of the range. When that cannot be told, it counts as held.
bool IsFileLocked(HANDLE file, int64_t offset, int64_t length);

// A file that belongs to the file at `path` and lies beside it, named as that file followed by `suffix`.
// The suffix holds a character outside the code page, so that no DOS path names it and no listing shows
// it: only the owner's code reaches it. It takes no share modes; its owner orders the access. An existing
// one must be a plain file with no other name. It holds what the file holds: it takes the file's permissions
// as CreateFileLike gives them.
HANDLE CreateSideFile(std::string_view path, std::string_view suffix, DWORD access, DWORD disposition);
// True also when there was none.
bool DeleteSideFile(std::string_view path, std::string_view suffix);

// These fail with ERROR_SHARING_VIOLATION while any handle holds the file that would go.
bool DeleteFile(std::string_view path);
// The same for the one handle that holds it, with no moment in which another could open and fill it.
bool DeleteOpenFile(HANDLE file);
// Moves a file or folder, a file also to another drive. Never overwrites: ERROR_ALREADY_EXISTS.
bool MoveFile(std::string_view from, std::string_view to);
// Flushes a finished, closed file and gives it the target's name in one step that a crash cannot
// split. The target need not exist. Everything that swaps a data file goes through here.
// After a failure the target is whole: the old file, or the new one when only its folder's flush failed.
bool ReplaceFile(std::string_view target, std::string_view replacement);
// The same for the one handle that holds the target, which then stands for the replaced file and is still
// to be closed: no moment lets another open the target in between.
bool ReplaceOpenFile(HANDLE target, std::string_view replacement);
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 8;
// MoveFile, or with MOVEFILE_REPLACE_EXISTING a file put in the place of another as ReplaceFile puts it,
// but keeping its own owner and permissions: for a file that was made for those whom it concerns.
// MOVEFILE_WRITE_THROUGH answers once the new name is on the disk; a failure after the move leaves the file
// under it.
bool MoveFileEx(std::string_view from, std::string_view to, DWORD flags);
// Moves a file to the desktop's trash.
bool RecycleFile(std::string_view path);

// The copy is writable and keeps the source's time. Under a new name it has the source's permissions, and
// its group where the owner may give it that; over an existing target it keeps the target's owner and
// permissions, but never lets others do more than the source lets them, and the members of another group
// than the source's are others. Nobody else can open it before it is whole. A failure leaves an existing
// target as it was. The source may be open for writing, as long as it shares reading.
bool CopyFile(std::string_view from, std::string_view to, bool failIfExists);

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT =
    0x400; // a symbolic link: a walk must not descend into it
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

DWORD GetFileAttributes(std::string_view path);
// Sets or clears FILE_ATTRIBUTE_READONLY.
bool SetFileAttributes(std::string_view path, DWORD attributes);

// --- The file object ---------------------------------------------------------------------------------------
// An open file that closes itself, and whole-file reading and writing.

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
// Writes beside the file and then replaces it: a failure or a crash leaves the old contents whole. A new one
// that holds what the file at `like` holds is no more readable than that file, as CreateFileLike makes
// it, also over a file that an earlier run left.
[[nodiscard]] bool WriteWholeFile(std::string_view path, std::string_view contents,
                                  std::string_view like = {});
// Writes beside the name and then gives the file that name, unless another file has it (ERROR_FILE_EXISTS):
// a failure or a crash leaves nothing under it.
[[nodiscard]] bool WriteNewFile(std::string_view path, std::string_view contents);

// Whether the last error says that there is no such file, as opposed to one that cannot be reached.
bool LastErrorIsNotFound();

} // namespace kn
