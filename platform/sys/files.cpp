// File handles: reading, writing and byte locks.

#include "platform/sys/files.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/file_observer.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/detail/shared_file.h"
#include "platform/sys/paths.h"

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace kn;
using namespace kn::sys;

namespace {

// Each thread has its own observer, so setting one affects only the files that this same thread
// makes or deletes.
thread_local FileObserver fileObserver = nullptr;

struct Range {
    int64_t offset;
    int64_t length;

    bool operator==(const Range&) const = default;
    // The order of the tests matters: once offset is known not to be negative, the subtraction
    // cannot overflow. A valid range ends at kFirstShareByte at the latest, which keeps callers'
    // locks off the bytes from there on and keeps the sums in Overlaps from overflowing.
    bool IsValid() const { return offset >= 0 && length > 0 && length <= kFirstShareByte - offset; }
    // Ranges are half open, so neighbours do not collide: {0, 10} and {10, 5} are apart, while {0,
    // 10} and {9, 1} share byte 9.
    bool Overlaps(Range other) const
    {
        return offset < other.offset + other.length && other.offset < offset + length;
    }
};

// What a file handle stands for: the shared file, the access its caller asked for, a file pointer
// and the list of its own locks. The functions below look it up by handle, and the shared pointer
// they get keeps it alive until they return.
class OpenFile final : public Object {
public:
    OpenFile(SharedFile file, DWORD access) : file_(std::move(file)), access_(access) {}

    bool Close() override { return file_.Close(); }

    bool Delete() const { return file_.Delete(); }
    bool ReplaceWith(const std::string& replacementHost) const { return file_.ReplaceWith(replacementHost); }

    const Descriptor& Host() const { return file_.Host(); }
    bool Allows(DWORD access) const
    {
        // An access of 0 asks for nothing and passes. Otherwise every requested bit must be there,
        // or the last error is set and the answer is false.
        return (access_ & access) == access || bool(Fail(ERROR_ACCESS_DENIED));
    }

    // The host merges the locks of one descriptor, so the handle keeps count of its own.
    bool Lock(Range range, bool wait)
    {
        if (!range.IsValid())
            return Fail(ERROR_INVALID_PARAMETER);
        // The range is entered before the host is asked, so of two threads locking overlapping
        // ranges through one handle, the second is refused at once, even if it would wait. The
        // mutex is not held during the host call, so a long wait does not block locks on other
        // ranges.
        if (!Remember(range))
            return Fail(ERROR_LOCK_VIOLATION);
        if (file_.Lock(range.offset, range.length, wait))
            return true;
        // The host refused, so the entry must go, or the handle could never lock this range again.
        Forget(range);
        return false;
    }

    bool Unlock(Range range)
    {
        // Only an exact match counts: after locking {0, 10}, unlocking {0, 5} finds nothing, fails
        // with ERROR_NOT_LOCKED and leaves the host's lock alone.
        return Forget(range) ? Host().Unlock(range.offset, range.length) : Fail(ERROR_NOT_LOCKED);
    }

    // The file pointer lives here and is passed to the host as an explicit offset with each read
    // or write.
    int64_t position = 0;

private:
    bool Remember(Range range)
    {
        const std::lock_guard lock(mutex_);
        if (std::ranges::any_of(locked_, [&](Range own) { return own.Overlaps(range); }))
            return false;
        locked_.push_back(range);
        return true;
    }

    bool Forget(Range range)
    {
        const std::lock_guard lock(mutex_);
        return std::erase(locked_, range) != 0;
    }

    SharedFile file_;
    DWORD access_;
    std::mutex mutex_;
    // Guarded by mutex_. Includes a range whose host lock is still being waited for.
    std::vector<Range> locked_;
};

// Null when the handle is no file or lacks the access. Callers that pass no access, such as those
// for locks and sizes, work with any file handle.
std::shared_ptr<OpenFile> FindFile(HANDLE handle, DWORD access = 0)
{
    auto file = FindObject<OpenFile>(handle);
    return file && file->Allows(access) ? std::move(file) : nullptr;
}

bool Resize(const Descriptor& file, int64_t size)
{
    return !FaultAt(DiskOperation::Write) &&
           Succeeded(Uninterrupted([&] { return ftruncate(file.Number(), size); }));
}

bool Empty(const Descriptor& file)
{
    const auto status = file.Status();
    // A file that is already empty is not truncated, so a newly made one needs no write here.
    return status && (status->st_size == 0 || Resize(file, 0));
}

HANDLE Create(std::string_view path, DWORD access, DWORD share, DWORD disposition, Audience audience,
              const struct stat* model)
{
    // Emptying a file is writing to it, and the share modes must know.
    const bool empties = disposition == CREATE_ALWAYS;
    auto file = SharedFile::Open(path, empties ? access | GENERIC_WRITE : access, share, disposition,
                                 audience, model);
    // Emptying comes only after the open has succeeded, so a refusal by the share modes leaves the
    // old contents.
    if (!file || (empties && !Empty(file->Host())))
        return INVALID_HANDLE_VALUE;
    // The handle gets the caller's own access, without the write access added above: CREATE_ALWAYS
    // with GENERIC_READ empties the file, yet WriteFile on that handle is refused.
    const HANDLE handle = AddObject(std::make_shared<OpenFile>(std::move(*file), access));
    if (disposition == CREATE_NEW && handle != INVALID_HANDLE_VALUE)
        TellFileObserver(FileEvent::Made, path, handle);
    return handle;
}

} // namespace

HANDLE CreateFile(std::string_view path, DWORD access, DWORD share, DWORD disposition, kn::Audience audience)
{
    return Create(path, access, share, disposition, audience, nullptr);
}

HANDLE CreateFileLike(std::string_view path, std::string_view model, DWORD access, DWORD share,
                      DWORD disposition, Audience audience)
{
    const auto status = ModelAt(model);
    return Create(path, access, share, disposition, audience, status ? &*status : nullptr);
}

FileObserver kn::ObserveFiles(FileObserver observer)
{
    return std::exchange(fileObserver, observer);
}

void kn::sys::TellFileObserver(FileEvent event, std::string_view path, HANDLE file)
{
    if (fileObserver)
        fileObserver(event, path, file);
}

bool ReadFile(HANDLE handle, void* buffer, size_t size, size_t* count)
{
    *count = 0;
    const auto file = FindFile(handle, GENERIC_READ);
    if (!file || !file->Host().ReadAt(file->position, buffer, size, count))
        return false;
    // Moves by what was read, not by what was asked: at 100 with 20 bytes left, a read of 50 ends
    // at 120.
    file->position += *count;
    return true;
}

bool WriteFile(HANDLE handle, const void* data, size_t size)
{
    const auto file = FindFile(handle, GENERIC_WRITE);
    if (!file || !file->Host().WriteAt(file->position, data, size))
        return false;
    file->position += size;
    return true;
}

int kn::sys::DescriptorOf(HANDLE handle)
{
    const auto file = FindFile(handle);
    return file ? file->Host().Number() : -1;
}

bool ReadFileAt(HANDLE handle, int64_t offset, void* buffer, size_t size, size_t* count)
{
    *count = 0;
    const auto file = FindFile(handle, GENERIC_READ);
    return file && file->Host().ReadAt(offset, buffer, size, count);
}

bool WriteFileAt(HANDLE handle, int64_t offset, const void* data, size_t size)
{
    // Tested before the handle is looked up, so a negative offset is the error reported even for a
    // bad handle.
    if (offset < 0)
        return Fail(ERROR_NEGATIVE_SEEK);
    const auto file = FindFile(handle, GENERIC_WRITE);
    return file && file->Host().WriteAt(offset, data, size);
}

bool AppendFile(HANDLE handle, const void* data, size_t size)
{
    const auto file = FindFile(handle, GENERIC_WRITE);
    // The file pointer is neither used nor moved, so a later ReadFile goes on where it was.
    return file && file->Host().WriteAt(Descriptor::kAtEnd, data, size);
}

int64_t SetFilePointer(HANDLE handle, int64_t distance, DWORD origin)
{
    const auto file = FindFile(handle);
    if (!file)
        return -1;
    // Any origin other than FILE_BEGIN and FILE_CURRENT counts from the end of the file.
    const int64_t base = origin == FILE_BEGIN     ? 0
                         : origin == FILE_CURRENT ? file->position
                                                  : GetFileSize(handle);
    if (base < 0)
        return -1;
    // Compared without adding first, since base + distance could overflow. From base 100, a
    // distance of -100 gives 0 and -101 is refused; a target beyond kFirstShareByte gets the same
    // error.
    if (distance < -base || distance > kFirstShareByte - base) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return -1;
    }
    return file->position = base + distance;
}

int64_t GetFileSize(HANDLE handle)
{
    const auto file = FindFile(handle);
    const auto status = file ? file->Host().Status() : std::nullopt;
    return status ? status->st_size : -1;
}

std::optional<kn::FileIdentity> GetFileIdentity(HANDLE handle)
{
    const auto file = FindFile(handle);
    const auto status = file ? file->Host().Status() : std::nullopt;
    if (!status)
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return kn::FileIdentity{static_cast<uint64_t>(status->st_dev), static_cast<uint64_t>(status->st_ino)};
}

bool SetFileSize(HANDLE handle, int64_t size)
{
    const auto file = FindFile(handle, GENERIC_WRITE);
    // The file pointer stays, and may lie beyond the new end.
    return file && Resize(file->Host(), size);
}

bool FlushFileBuffers(HANDLE handle)
{
    const auto file = FindFile(handle, GENERIC_WRITE);
    return file && file->Host().Flush();
}

bool LockFile(HANDLE handle, int64_t offset, int64_t length)
{
    const auto file = FindFile(handle);
    return file && file->Lock({offset, length}, false);
}

bool LockFileWait(HANDLE handle, int64_t offset, int64_t length)
{
    const auto file = FindFile(handle);
    return file && file->Lock({offset, length}, true);
}

bool UnlockFile(HANDLE handle, int64_t offset, int64_t length)
{
    const auto file = FindFile(handle);
    return file && file->Unlock({offset, length});
}

bool IsFileLocked(HANDLE handle, int64_t offset, int64_t length)
{
    const auto file = FindFile(handle);
    // Unlike the other calls, this answers true for a handle that is not found.
    return !file || file->Host().IsLocked(offset, length);
}

namespace {

// The suffix is added to the host path after the lookup, because it is no part of a DOS name. The
// main file must exist.
std::optional<std::string> SideName(std::string_view path, std::string_view suffix)
{
    const auto location = Locate(path);
    if (location && !location->exists)
        Fail(ERROR_FILE_NOT_FOUND);
    return location && location->exists ? std::optional(location->host + std::string(suffix)) : std::nullopt;
}

} // namespace

HANDLE CreateSideFile(std::string_view path, std::string_view suffix, DWORD access, DWORD disposition)
{
    const auto name = SideName(path, suffix);
    const int flags = disposition == CREATE_NEW      ? O_CREAT | O_EXCL
                      : disposition == OPEN_EXISTING ? 0
                                                     : O_CREAT;
    // It holds what the file holds: nobody may read it who may not read the file.
    struct stat owner {};
    // Cutting the suffix off again gives the main file's host path: a name of 20 bytes with a
    // suffix of 4 leaves 16.
    const size_t ownerLength = name ? name->size() - suffix.size() : 0;
    // If the main file's status cannot be read, there are no permissions to pass on, and no side
    // file is opened or made.
    if (name && stat(name->substr(0, ownerLength).c_str(), &owner) != 0) {
        FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    auto file = name ? SharedFile::OpenUnshared(*name, flags, owner) : std::nullopt;
    if (!file)
        return INVALID_HANDLE_VALUE;
    return AddObject(std::make_shared<OpenFile>(std::move(*file), access));
}

bool DeleteSideFile(std::string_view path, std::string_view suffix)
{
    const auto name = SideName(path, suffix);
    // The main file must still be there, since SideName fails without it; so delete the side file
    // first. A side file that is already gone counts as success.
    return name && (unlink(name->c_str()) == 0 || errno == ENOENT || bool(FailWithErrno()));
}

bool DeleteOpenFile(HANDLE handle)
{
    const auto file = FindFile(handle);
    return file && file->Delete();
}

bool ReplaceOpenFile(HANDLE handle, std::string_view replacement)
{
    const auto file = FindFile(handle);
    const std::string host = file ? HostPathOf(replacement) : std::string();
    // An empty path also stands for a handle that was not found, so this test keeps the null file
    // from being used.
    return !host.empty() && file->ReplaceWith(host);
}
