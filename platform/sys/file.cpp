/*
 * Builds whole reads, rewriting in place and scoped clean-up on the handle calls. Reads of a given
 * size treat a short count as a failure, while ReadAll accepts it. The destructors keep the last
 * error, so a failure can still be examined after the scope has ended.
 */
#include "platform/sys/files.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/shared_file.h"

namespace kn {

namespace {

bool IsWhole(size_t count, size_t size)
{
    return count == size || bool(sys::Fail(ERROR_HANDLE_EOF));
}

} // namespace

File::~File()
{
    const KeepLastError keep;
    Close();
}

bool File::Close()
{
    // The handle is given up before it is closed, so a second Close does nothing and answers true,
    // even after a failed one.
    return !*this || CloseHandle(Detach());
}

bool File::Read(void* buffer, size_t size) const
{
    size_t count = 0;
    return ReadFile(handle_, buffer, size, &count) && IsWhole(count, size);
}

bool File::ReadAt(int64_t offset, void* buffer, size_t size) const
{
    size_t count = 0;
    return ReadFileAt(handle_, offset, buffer, size, &count) && IsWhole(count, size);
}

std::optional<Bytes> File::ReadAll() const
{
    const int64_t size = Size();
    if (size < 0)
        return std::nullopt;
    Bytes bytes(size);
    size_t count = 0;
    if (!ReadFileAt(handle_, 0, bytes.data(), bytes.size(), &count))
        return std::nullopt;
    // The file may have shrunk since its size was taken; only what was read is kept.
    bytes.resize(count);
    return bytes;
}

bool File::Rewrite(ByteView bytes) const
{
    const auto old = ReadAll();
    if (!old)
        return false;
    // Growing comes first: a full disk then strikes while the old contents are whole.
    const size_t common = std::min(old->size(), bytes.size());
    // From 10 bytes to 4, the first write is empty, the second puts 4 bytes at 0, and Resize cuts
    // the rest. From 4 to 10, bytes 4 to 9 go first, then 0 to 3, and no cut is needed.
    if (WriteAt(common, bytes.subspan(common)) && WriteAt(0, bytes.first(common)) &&
        (common == old->size() || Resize(common)) && Flush())
        return true;
    const KeepLastError keep;
    std::ignore = WriteAt(0, *old) && Resize(old->size()) && Flush();
    return false;
}

ScopedFileLock::~ScopedFileLock()
{
    const KeepLastError keep;
    if (held_)
        UnlockFile(file_, offset_, length_);
}

std::optional<std::string> ReadWholeFile(std::string_view path)
{
    const auto location = sys::Locate(path);
    return location ? sys::ReadHostFile(location->host) : std::nullopt;
}

bool LastErrorIsNotFound()
{
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

} // namespace kn
