// The host's calls as the layer uses them: retried when interrupted, past the fault seam, and with
// the last error set when they fail. Paths here are host paths.
#pragma once

#include "platform/sys/detail/faults.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kn::sys {

// What a failing function returns: false, an invalid handle or null.
struct Failure {
    template <class Result>
    requires std::is_scalar_v<Result>
    operator Result() const { return Result{}; }
};

inline Failure Fail(DWORD error)
{
    SetLastError(error);
    return {};
}
Failure FailWithErrno();

// For a host call that answers 0 or -1.
inline bool Succeeded(int result)
{
    return result == 0 || bool(FailWithErrno());
}

template <class Call>
auto Uninterrupted(Call call)
{
    for (;;)
        if (const auto result = call(); result != -1 || errno != EINTR)
            return result;
}

// The armed fault's effect when it strikes this operation, with the last error set.
std::optional<FaultEffect> FaultAt(DiskOperation operation);

// The host's descriptor of an open file, or -1; it lasts as long as the handle.
int DescriptorOf(HANDLE file);

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_(number) {}
    // No child inherits it. On failure errno tells why; the last error is left to the caller.
    Descriptor(const std::string& path, int flags, mode_t mode = DEFFILEMODE);
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept
    {
        std::swap(number_, other.number_);
        return *this;
    }
    ~Descriptor();

    explicit operator bool() const { return number_ >= 0; }
    int Number() const { return number_; }
    bool Close();

    std::optional<struct stat> Status() const;
    // Whether the path still leads to this file: it may have been deleted or replaced since the open.
    bool IsAt(const std::string& path) const;

    bool ReadAt(int64_t offset, void* buffer, size_t size, size_t* count) const;
    std::optional<std::string> ReadAll() const;
    static constexpr int64_t kAtEnd = -1;
    bool WriteAt(int64_t offset, const void* data, size_t size) const;
    bool Flush() const;

    enum class Lock { Shared, Exclusive };
    bool TryLock(Lock kind, int64_t offset, int64_t length = 1) const;
    bool WaitForLock(Lock kind, int64_t offset, int64_t length = 1) const;
    bool Unlock(int64_t offset, int64_t length = 1) const;
    // Through another descriptor, in either way. A failure to tell counts as yes.
    bool IsLocked(int64_t offset, int64_t length = 1) const;

private:
    int number_ = -1;
};

// What becomes of a file that already has the name that another is to get.
enum class Existing { Keep, Replace };

// Whose owner and permissions a file has once it stands under a name that another file may have had.
enum class Heritage {
    // The replaced file's, so that those who shared it still can.
    Replaced,
    // Its own: it was made for those whom it concerns.
    Own,
    // The replaced file's, but a copy never lets others do more than its source lets them.
    Copy,
};

// A file that is written beside its future name, and removed again unless it gets there. It is its owner's
// alone, whatever the umask, until it is published: nobody can open it while it is being filled.
class Draft {
public:
    explicit Draft(std::string target);
    Draft(const Draft&) = delete;
    ~Draft();

    explicit operator bool() const { return bool(file_); }
    const Descriptor& File() const { return file_; }
    // A copy under a new name has the source's permissions.
    bool CopyFrom(const Descriptor& source);
    // The same for what it is filled with otherwise, which the file of `model` holds.
    void HoldsWhatIsIn(const struct stat& model)
    {
        sourceMode_ = model.st_mode & ACCESSPERMS;
        sourceGroup_ = model.st_gid;
    }
    // Without a source, a new name gets what the umask allows.
    bool Publish(Existing existing, Heritage heritage);

private:
    std::string target_;
    std::string path_;
    Descriptor file_;
    std::optional<mode_t> sourceMode_;
    gid_t sourceGroup_ = 0;
};

// Gives a file the permissions of the file of `model`, and that file's group where its owner may give it
// that; the members of another group get no more than others. For a file that is to hold what the model
// holds, or to take its place, made its owner's alone or left by an earlier run: nobody may read it who may
// not read that.
void TakeAccessOf(const struct stat& model, const Descriptor& file);

// Gives a finished file a name in one step, and makes both durable.
bool Publish(const Descriptor& file, const std::string& path, const std::string& target, Existing existing,
             Heritage heritage);
// On failure errno tells why.
bool Rename(const std::string& from, const std::string& to, Existing existing);

std::string ParentOf(const std::string& path);
// Returns when the folder's entries are on the disk; a folder that cannot be flushed need not be.
bool FlushFolder(const std::string& path);
// Without "." and "..".
std::optional<std::vector<std::string>> NamesIn(const std::string& folder);
bool IsFolder(const std::string& path);
bool MakeFolders(const std::string& path);
// With links resolved; the path itself when it does not exist.
std::string RealPath(const std::string& path);

// "%XX" for every byte but letters, digits and the given ones, and back.
std::string Escape(std::string_view text, std::string_view kept);
std::optional<std::string> Unescape(std::string_view text);
// Any text as one harmless file name.
std::string EscapeFileName(std::string_view name);

// Where the desktop keeps the user's data.
std::string DataHome();

} // namespace kn::sys
