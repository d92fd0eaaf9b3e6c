// Share modes, kept as locks on six bytes far beyond any data.
//
// Every opener holds a shared lock on the byte of each thing that it does or denies, and is refused when
// another holds the opposite byte. The gate byte is held exclusively while those are taken and tested,
// and while a file is deleted or renamed, so that none of it can interleave.
#pragma once

#include "platform/sys/detail/host.h"
#include "platform/sys/files.h"

#include <functional>

namespace kn::sys {

inline constexpr int64_t kFirstShareByte = int64_t{1} << 62;

// The status of the file at the DOS path, as a model for a file that is to hold what it holds; none when it
// is not there.
std::optional<struct stat> ModelAt(std::string_view dosPath);

class SharedFile {
public:
    // These fail with the last error set. A file that it makes is the audience's; with a `model`, one that it
    // makes or opens to write under a disposition that may make it takes that file's access (TakeAccessOf).
    static std::optional<SharedFile> Open(std::string_view dosPath, DWORD access, DWORD share,
                                          DWORD disposition, Audience audience = Audience::Everyone,
                                          const struct stat* model = nullptr);
    // Holds the gate, so that new openers wait.
    static std::optional<SharedFile> Guard(const std::string& hostPath, int flags, bool mustWrite);
    // The same for deleting or renaming: refused while anyone has the file open.
    static std::optional<SharedFile> Seize(const std::string& hostPath);

    // Takes no share bytes: for the files that only the layer's callers know of. Under a disposition that may
    // make it, it takes the access of the file of `model`.
    static std::optional<SharedFile> OpenUnshared(const std::string& hostPath, int flags,
                                                  const struct stat& model);

    const Descriptor& Host() const { return host_; }
    bool Close();
    // Refused while anyone else has the file open.
    bool Delete() const;
    // Puts the closed file at `replacementHost` in this one's place, flushed, in one rename. Refused while
    // anyone else has this file open.
    bool ReplaceWith(const std::string& replacementHost) const;

    bool Lock(int64_t offset, int64_t length, bool wait) const;

private:
    static std::optional<SharedFile> OpenHost(const std::string& path, int flags, bool mustWrite,
                                              mode_t mode = DEFFILEMODE);
    // For a file that this opener has just made.
    bool GiveTo(Audience audience) const;
    bool EnterGate() const;
    bool Claim(DWORD access, DWORD share) const;

    Descriptor host_;
    std::string path_;
    bool writable_ = false;
};

// Takes no lock, so it never stands in the way of a replacement.
std::optional<std::string> ReadHostFile(const std::string& hostPath);

// Lets one process at a time change a small file, which is then replaced in one step. A missing file
// is empty; one that cannot be read is left alone. The edit answers false to give up.
bool EditWholeFile(const std::string& hostPath, const std::function<bool(std::string& contents)>& edit);

} // namespace kn::sys
