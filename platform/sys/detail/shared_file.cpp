/*
 * Gives host files the sharing rules of Windows by means of locks on a few agreed bytes. Open
 * finds or creates the file, passes its gate, checks that the path still leads to it and claims
 * its uses and denials, which last until the file is closed. Delete, ReplaceWith and Seize pass
 * the same gate and refuse a file that somebody else has open. Guard leaves the gate held for its
 * caller, which EditWholeFile uses to read and replace a file in one go.
 */
#include "platform/sys/detail/shared_file.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/threads.h"

#include <fcntl.h>
#include <unistd.h>

namespace kn::sys {

namespace {

// A lock on one of these bytes states what an open file is used for or what it denies to others.
// Such locks are shared, so that many openers can state the same.
enum ShareByte : int64_t {
    kGate = kFirstShareByte,
    kOpen,
    kReading,
    kWriting,
    kDenyingReads,
    kDenyingWrites
};

constexpr auto kShared = Descriptor::Lock::Shared;
constexpr auto kExclusive = Descriptor::Lock::Exclusive;

bool IsReadOnly(const struct stat& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int CreationFlags(DWORD disposition)
{
    // O_TRUNC is left out, as it would empty the file before Claim has found out whether it may be
    // opened.
    return disposition == OPEN_EXISTING ? 0 : disposition == CREATE_NEW ? O_CREAT | O_EXCL : O_CREAT;
}

// A file for a few is the owner's alone until it is opened to them, whatever the umask.
mode_t CreationMode(Audience audience)
{
    return audience == Audience::Everyone ? DEFFILEMODE : S_IRUSR | S_IWUSR;
}

} // namespace

// A reader too asks for a writable descriptor, since only that can take an exclusive lock.
std::optional<SharedFile> SharedFile::OpenHost(const std::string& path, int flags, bool mustWrite,
                                               mode_t mode)
{
    SharedFile file;
    file.path_ = path;
    file.host_ = Descriptor(path, O_RDWR | flags, mode);
    file.writable_ = bool(file.host_);
    // With O_CREAT there is no second try, which is why Open drops the flag for a reader whose
    // file exists. A folder can get through this read-only open and is refused below.
    if (!file.host_ && !mustWrite && !(flags & O_CREAT) && errno != ENOENT)
        file.host_ = Descriptor(path, O_RDONLY);
    if (!file.host_) {
        errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailWithErrno();
        return std::nullopt;
    }
    const auto status = file.host_.Status();
    // Root can open a file for writing that has no write permission at all, so the mode is looked
    // at as well.
    if (!status || !S_ISREG(status->st_mode) || (mustWrite && IsReadOnly(*status))) {
        Fail(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    return file;
}

std::optional<struct stat> ModelAt(std::string_view dosPath)
{
    const auto location = Locate(dosPath);
    struct stat status;
    if (!location || !location->exists || stat(location->host.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool SharedFile::GiveTo(Audience audience) const
{
    constexpr mode_t kGroupShares = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    return audience != Audience::Group || Succeeded(fchmod(host_.Number(), kGroupShares));
}

bool SharedFile::EnterGate() const
{
    // A read-only descriptor cannot take an exclusive lock, so several readers may be inside at
    // once; the order of steps in Claim allows for that.
    return host_.WaitForLock(writable_ ? kExclusive : kShared, kGate);
}

bool SharedFile::Claim(DWORD access, DWORD share) const
{
    struct Rule {
        bool applies;
        ShareByte own, opposite;
    };
    const Rule rules[] = {
        {(access & GENERIC_READ) != 0, kReading, kDenyingReads},
        {(access & GENERIC_WRITE) != 0, kWriting, kDenyingWrites},
        {(share & FILE_SHARE_READ) == 0, kDenyingReads, kReading},
        {(share & FILE_SHARE_WRITE) == 0, kDenyingWrites, kWriting},
    };
    // Each lock is taken before its opposite is looked for, so of two conflicting openers at once
    // at least one sees the other. For example, a reader that shares only reading holds kReading
    // and kDenyingWrites; a later writer takes kWriting, finds kDenyingWrites held and gets
    // ERROR_SHARING_VIOLATION.
    for (const auto [applies, own, opposite] : rules) {
        if (applies && !host_.TryLock(kShared, own))
            return false;
        if (applies && host_.IsLocked(opposite))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    return host_.TryLock(kShared, kOpen);
}

std::optional<SharedFile> SharedFile::Open(std::string_view dosPath, DWORD access, DWORD share,
                                           DWORD disposition, Audience audience, const struct stat* model)
{
    const int flags = CreationFlags(disposition);
    const bool mustWrite = access & GENERIC_WRITE;
    for (;;) {
        Descriptor names = flags ? LockNames() : Descriptor();
        const auto location = Locate(dosPath);
        if (!location)
            return std::nullopt;
        const bool onlyReads = disposition == OPEN_ALWAYS && location->exists && !mustWrite;
        auto file = OpenHost(location->host, onlyReads ? 0 : flags, mustWrite,
                             CreationMode(model ? Audience::Owner : audience));
        // One that is to hold what the model holds takes its access, also where an earlier run left it.
        if (file && model && flags && !onlyReads)
            TakeAccessOf(*model, file->host_);
        else if (file && !location->exists && !file->GiveTo(audience))
            return std::nullopt;
        // The lock on names is let go before the gate, where the wait may be long and would hold
        // up others who create files.
        names = {};
        if (!file || !file->EnterGate())
            return std::nullopt;
        // The file may have been deleted or replaced during the wait at the gate; then the DOS
        // path is looked up afresh.
        if (!file->host_.IsAt(location->host))
            continue;
        if (!file->Claim(access, share) || !file->host_.Unlock(kGate))
            return std::nullopt;
        return file;
    }
}

std::optional<SharedFile> SharedFile::Guard(const std::string& hostPath, int flags, bool mustWrite)
{
    for (;;) {
        auto file = OpenHost(hostPath, flags, mustWrite);
        if (!file || !file->EnterGate())
            return std::nullopt;
        if (file->host_.IsAt(hostPath))
            return file;
    }
}

std::optional<SharedFile> SharedFile::Seize(const std::string& hostPath)
{
    auto file = Guard(hostPath, 0, false);
    if (!file || !file->host_.IsLocked(kOpen))
        return file;
    Fail(ERROR_SHARING_VIOLATION);
    return std::nullopt;
}

// Neither a link nor a second name may lead the writes to another file.
std::optional<SharedFile> SharedFile::OpenUnshared(const std::string& hostPath, int flags,
                                                   const struct stat& model)
{
    auto file = OpenHost(hostPath, flags | O_NOFOLLOW, true, S_IRUSR | S_IWUSR);
    const auto status = file ? file->host_.Status() : std::nullopt;
    // A count of 2 means a second name, and 0 a file deleted since it was opened.
    if (file && (!status || status->st_nlink != 1)) {
        Fail(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    if (file && (flags & O_CREAT))
        TakeAccessOf(model, file->host_);
    return file;
}

bool SharedFile::Close()
{
    // A child between its fork and its exec shares the descriptor, and would keep the locks alive.
    constexpr int64_t kToTheEnd = 0;
    const bool unlocked = host_.Unlock(0, kToTheEnd);
    return host_.Close() && unlocked;
}

bool SharedFile::Delete() const
{
    if (!EnterGate())
        return false;
    // IsLocked looks at other descriptors only, so this file's own claim does not count. IsAt
    // keeps a newer file under the same name from being deleted in its place.
    const bool deleted = host_.IsLocked(kOpen) ? Fail(ERROR_SHARING_VIOLATION)
                                               : host_.IsAt(path_) && Succeeded(unlink(path_.c_str()));
    host_.Unlock(kGate);
    return deleted;
}

bool SharedFile::ReplaceWith(const std::string& replacementHost) const
{
    // Seizing the very file that this one has open could leave EnterGate waiting for a gate that
    // this call itself holds.
    if (RealPath(replacementHost) == RealPath(path_))
        return Fail(ERROR_INVALID_PARAMETER);
    const auto source = Seize(replacementHost);
    if (!source || !EnterGate())
        return false;
    const bool replaced = host_.IsLocked(kOpen)
                              ? Fail(ERROR_SHARING_VIOLATION)
                              : host_.IsAt(path_) && Publish(source->Host(), replacementHost, path_,
                                                             Existing::Replace, Heritage::Replaced);
    host_.Unlock(kGate);
    return replaced;
}

bool SharedFile::Lock(int64_t offset, int64_t length, bool wait) const
{
    const auto take = wait ? &Descriptor::WaitForLock : &Descriptor::TryLock;
    if (writable_)
        return (host_.*take)(kExclusive, offset, length);

    // A file that we may not write gives shared locks only. One is as good when nobody else has any.
    for (;;) {
        if (!(host_.*take)(kShared, offset, length))
            return false;
        if (!host_.IsLocked(offset, length))
            return true;
        // Two rivals that kept their shared locks would each see the other's and never get on, so
        // the lock is given back before the pause of 1 to 7 milliseconds: thread 13 waits 7,
        // thread 14 waits 1.
        host_.Unlock(offset, length);
        if (!wait)
            return Fail(ERROR_LOCK_VIOLATION);
        // Rivals must not come back in step.
        Sleep(1 + GetCurrentThreadId() % 7);
    }
}

std::optional<std::string> ReadHostFile(const std::string& hostPath)
{
    const Descriptor file(hostPath, O_RDONLY);
    if (!file)
        FailWithErrno();
    else if (file.IsLocked(kDenyingReads))
        Fail(ERROR_SHARING_VIOLATION);
    else
        return file.ReadAll();
    return std::nullopt;
}

bool EditWholeFile(const std::string& hostPath, const std::function<bool(std::string&)>& edit)
{
    // A missing file is created and read as an empty text. The gate is held until the return; an
    // editor waiting there then finds by IsAt that the file was replaced, and opens the new one.
    const auto file = SharedFile::Guard(hostPath, O_CREAT, true);
    const auto before = file ? file->Host().ReadAll() : std::nullopt;
    auto after = before;
    if (!before || !edit(*after))
        return false;
    if (after == before)
        return true;
    // With the path resolved, the draft replaces the file that a link leads to and not the link.
    Draft draft(RealPath(hostPath));
    return draft && draft.File().WriteAt(0, after->data(), after->size()) &&
           draft.Publish(Existing::Replace, Heritage::Replaced);
}

} // namespace kn::sys
