#include "platform/sys/detail/host.h"

#include "platform/sys/text.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace kn::sys {

namespace {

constexpr mode_t kOwnersUse = S_IRUSR | S_IWUSR;

// Only root may give a file away; anyone else can at least keep its group.
void HandDownOwner(const struct stat& old, const Descriptor& to)
{
    if (fchown(to.Number(), old.st_uid, old.st_gid) != 0)
        std::ignore = fchown(to.Number(), static_cast<uid_t>(-1), old.st_gid);
}

void HandDownAccess(const std::string& from, const Descriptor& to)
{
    struct stat old;
    if (stat(from.c_str(), &old) != 0)
        return;
    HandDownOwner(old, to);
    fchmod(to.Number(), old.st_mode & ACCESSPERMS);
}

// The kernel tells the umask: asking umask() would change it for a moment in every thread. Read past the
// fault seam, which counts the reads of files.
mode_t CurrentUmask()
{
    constexpr std::string_view kField = "\nUmask:\t";
    const Descriptor status("/proc/self/status", O_RDONLY);
    char text[4096];
    const ssize_t count =
        status ? Uninterrupted([&] { return read(status.Number(), text, sizeof text); }) : -1;
    const std::string_view lines(text, count > 0 ? static_cast<size_t>(count) : 0);
    if (const size_t at = lines.find(kField); at != lines.npos) {
        const std::string_view digits = lines.substr(at + kField.size());
        unsigned mask = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), mask, 8).ec == std::errc{})
            return static_cast<mode_t>(mask) & ACCESSPERMS;
    }
    // A kernel without the field: the mask is narrowed, never widened, while it is read.
    const mode_t mask = umask(ACCESSPERMS);
    umask(mask);
    return mask;
}

// The members of another group than the model's are others to it.
mode_t ForGroupOf(mode_t mode, mode_t modelMode, gid_t modelGroup, const Descriptor& file)
{
    if (const auto status = file.Status(); !status || status->st_gid != modelGroup)
        mode &= ~S_IRWXG | ((modelMode & S_IRWXO) << 3);
    return mode;
}

} // namespace

bool FlushFolder(const std::string& path)
{
    if (const auto fault = FaultAt(DiskOperation::Flush))
        return fault == FaultEffect::Skip;
    const Descriptor folder(path, O_RDONLY | O_DIRECTORY);
    // Some network file systems cannot flush a folder, and need not.
    return (folder && fsync(folder.Number()) == 0) || errno == EINVAL || errno == EACCES ||
           bool(FailWithErrno());
}

namespace {

int RenameWithoutReplacing(const char* from, const char* to)
{
    const int result = renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (result == 0 || (errno != EINVAL && errno != ENOSYS))
        return result;
    // Network mounts lack the flag. A link cannot overwrite either; where there are none, look first.
    if (link(from, to) == 0)
        return unlink(from);
    if (struct stat status; lstat(to, &status) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

} // namespace

Draft::Draft(std::string target) : target_(std::move(target))
{
    static std::atomic<unsigned> serial;
    do {
        path_ = ParentOf(target_) + Format("/.draft-%d-%u", getpid(), ++serial);
        file_ = Descriptor(path_, O_RDWR | O_CREAT | O_EXCL, kOwnersUse);
    } while (!file_ && errno == EEXIST);
    if (!file_)
        FailWithErrno();
}

Draft::~Draft()
{
    if (file_ && !path_.empty())
        unlink(path_.c_str());
}

bool Draft::CopyFrom(const Descriptor& source)
{
    const auto status = source.Status();
    if (!status)
        return false;
    HoldsWhatIsIn(*status);
    std::vector<char> piece(256 * 1024);
    size_t count = piece.size();
    for (int64_t offset = 0; count == piece.size(); offset += count)
        if (!source.ReadAt(offset, piece.data(), piece.size(), &count) ||
            !file_.WriteAt(offset, piece.data(), count))
            return false;
    const timespec times[] = {status->st_atim, status->st_mtim};
    futimens(file_.Number(), times);
    return true;
}

bool Draft::Publish(Existing existing, Heritage heritage)
{
    struct stat replaced;
    const bool handedDown =
        existing == Existing::Replace && heritage != Heritage::Own && stat(target_.c_str(), &replaced) == 0;
    mode_t mode = sourceMode_.value_or(DEFFILEMODE & ~CurrentUmask());
    if (handedDown) {
        HandDownOwner(replaced, file_);
        mode = replaced.st_mode & ACCESSPERMS;
    }
    if (heritage == Heritage::Copy && sourceMode_)
        mode = (mode & *sourceMode_) | kOwnersUse;
    if (sourceMode_ && (heritage == Heritage::Copy || !handedDown)) {
        // Under a new name the copy is the source's group's, where its owner may give it that group. The
        // members of another group are others to the source.
        if (!handedDown)
            std::ignore = fchown(file_.Number(), static_cast<uid_t>(-1), sourceGroup_);
        mode = ForGroupOf(mode, *sourceMode_, sourceGroup_, file_);
    }
    // A file system without modes keeps the one that it has, which is the owner's alone.
    fchmod(file_.Number(), mode);
    if (!sys::Publish(file_, path_, target_, existing, Heritage::Own))
        return false;
    path_.clear();
    return file_.Close();
}

void TakeAccessOf(const struct stat& model, const Descriptor& file)
{
    std::ignore = fchown(file.Number(), static_cast<uid_t>(-1), model.st_gid);
    // A file system without modes keeps the one that it has, which is the owner's alone.
    fchmod(file.Number(), ForGroupOf(model.st_mode & ACCESSPERMS, model.st_mode, model.st_gid, file));
}

bool Publish(const Descriptor& file, const std::string& path, const std::string& target, Existing existing,
             Heritage heritage)
{
    if (heritage != Heritage::Own)
        HandDownAccess(target, file);
    return file.Flush() && Rename(path, target, existing) && FlushFolder(ParentOf(target));
}

bool Rename(const std::string& from, const std::string& to, Existing existing)
{
    if (FaultAt(DiskOperation::Rename)) {
        errno = EIO;
        return false;
    }
    return Succeeded(existing == Existing::Replace ? rename(from.c_str(), to.c_str())
                                                   : RenameWithoutReplacing(from.c_str(), to.c_str()));
}

std::string ParentOf(const std::string& path)
{
    return path.substr(0, std::max<size_t>(path.rfind('/'), 1));
}

std::optional<std::vector<std::string>> NamesIn(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing) {
        errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailWithErrno();
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing.get()))
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    return names;
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeFolders(const std::string& path)
{
    return IsFolder(path) || (MakeFolders(ParentOf(path)) && (mkdir(path.c_str(), ACCESSPERMS) == 0 ||
                                                              errno == EEXIST || bool(FailWithErrno())));
}

std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? real : path;
}

std::string Escape(std::string_view text, std::string_view kept)
{
    std::string escaped;
    for (const char c : text) {
        if (IsAlnum(c) || kept.find(c) != kept.npos)
            escaped += c;
        else
            escaped += Format("%%%02X", static_cast<uint8_t>(c));
    }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    for (size_t mark; (mark = text.find('%')) != text.npos; text.remove_prefix(mark + 3)) {
        const std::string_view digits = text.substr(mark + 1, 2);
        uint8_t byte = 0;
        if (digits.size() != 2 || std::from_chars(digits.begin(), digits.end(), byte, 16).ptr != digits.end())
            return std::nullopt;
        plain.append(text.substr(0, mark)).push_back(static_cast<char>(byte));
    }
    return plain.append(text);
}

std::string EscapeFileName(std::string_view name)
{
    return Escape(name, name.starts_with('.') ? " _-" : " _-.");
}

std::string DataHome()
{
    if (const char* folder = std::getenv("XDG_DATA_HOME"); folder && *folder == '/')
        return folder;
    const char* home = std::getenv("HOME");
    if (const passwd* user = home ? nullptr : getpwuid(getuid()))
        home = user->pw_dir;
    return std::string(home ? home : "") + "/.local/share";
}

} // namespace kn::sys
