#include "platform/sys/file.h"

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
    bytes.resize(count);
    return bytes;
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
