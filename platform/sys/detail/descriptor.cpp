// A host file descriptor: whole reads and writes at an offset, flushing, and open-file-description locks.
#include "platform/sys/detail/host.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kn::sys {

namespace {

// Open-file-description locks: they belong to the descriptor, and network mounts pass them on.
bool SetLock(int descriptor, int command, short type, int64_t offset, int64_t length)
{
    struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = offset, .l_len = length};
    if (Uninterrupted([&] { return fcntl(descriptor, command, &range); }) == 0)
        return true;
    return errno == EACCES ? Fail(ERROR_LOCK_VIOLATION) : FailWithErrno();
}

short TypeOf(Descriptor::Lock kind)
{
    return kind == Descriptor::Lock::Shared ? F_RDLCK : F_WRLCK;
}

bool WriteAll(int descriptor, int64_t offset, const char* data, size_t size)
{
    const bool appending = offset == Descriptor::kAtEnd;
    for (size_t done = 0; done < size;) {
        const iovec rest{const_cast<char*>(data + done), size - done};
        const ssize_t count = Uninterrupted([&] {
            return appending ? pwritev2(descriptor, &rest, 1, 0, RWF_APPEND)
                             : pwrite(descriptor, rest.iov_base, rest.iov_len, offset + done);
        });
        if (count <= 0)
            return count == 0 ? Fail(ERROR_DISK_FULL) : FailWithErrno();
        done += count;
    }
    return true;
}

} // namespace

// Not blocking, or opening a named pipe would hang.
Descriptor::Descriptor(const std::string& path, int flags, mode_t mode)
    : number_(
          Uninterrupted([&] { return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode); }))
{}

Descriptor::~Descriptor()
{
    const int hostError = errno;
    if (*this)
        close(number_);
    errno = hostError;
}

bool Descriptor::Close()
{
    return close(std::exchange(number_, -1)) == 0 || errno == EINTR || bool(FailWithErrno());
}

std::optional<struct stat> Descriptor::Status() const
{
    struct stat status;
    return Succeeded(fstat(number_, &status)) ? std::optional(status) : std::nullopt;
}

bool Descriptor::IsAt(const std::string& path) const
{
    struct stat named;
    const auto own = Status();
    return own && stat(path.c_str(), &named) == 0 && named.st_dev == own->st_dev &&
           named.st_ino == own->st_ino;
}

bool Descriptor::ReadAt(int64_t offset, void* buffer, size_t size, size_t* count) const
{
    *count = 0;
    if (FaultAt(DiskOperation::Read))
        return false;
    while (*count < size) {
        const ssize_t got = Uninterrupted([&] {
            return pread(number_, static_cast<char*>(buffer) + *count, size - *count, offset + *count);
        });
        if (got < 0)
            return FailWithErrno();
        if (got == 0)
            break;
        *count += got;
    }
    return true;
}

std::optional<std::string> Descriptor::ReadAll() const
{
    std::string contents;
    char piece[16384];
    for (size_t count = sizeof piece; count == sizeof piece; contents.append(piece, count))
        if (!ReadAt(contents.size(), piece, sizeof piece, &count))
            return std::nullopt;
    return contents;
}

bool Descriptor::WriteAt(int64_t offset, const void* data, size_t size) const
{
    const auto fault = FaultAt(DiskOperation::Write);
    if (fault)
        size = fault == FaultEffect::FailHalfway ? size / 2 : 0;
    return WriteAll(number_, offset, static_cast<const char*>(data), size) && !fault;
}

bool Descriptor::Flush() const
{
    if (const auto fault = FaultAt(DiskOperation::Flush))
        return fault == FaultEffect::Skip;
    return Succeeded(Uninterrupted([&] { return fdatasync(number_); }));
}

bool Descriptor::TryLock(Lock kind, int64_t offset, int64_t length) const
{
    return SetLock(number_, F_OFD_SETLK, TypeOf(kind), offset, length);
}

bool Descriptor::WaitForLock(Lock kind, int64_t offset, int64_t length) const
{
    return SetLock(number_, F_OFD_SETLKW, TypeOf(kind), offset, length);
}

bool Descriptor::Unlock(int64_t offset, int64_t length) const
{
    return SetLock(number_, F_OFD_SETLK, F_UNLCK, offset, length);
}

bool Descriptor::IsLocked(int64_t offset, int64_t length) const
{
    struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = offset, .l_len = length};
    return !Succeeded(fcntl(number_, F_OFD_GETLK, &range)) || range.l_type != F_UNLCK;
}

} // namespace kn::sys
