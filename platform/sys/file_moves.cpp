// Deleting, moving, replacing, copying and recycling files by name.

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/file_observer.h"
#include "platform/sys/detail/shared_file.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/paths.h"

#include <fcntl.h>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

// Read-only files and folders are refused with ERROR_ACCESS_DENIED; a path without attributes
// fails with the error that GetFileAttributes left.
bool MayGo(std::string_view path)
{
    const DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ||
           bool(Fail(ERROR_ACCESS_DENIED));
}

bool CopyHostFile(const Descriptor& source, const std::string& target, Existing existing, Heritage heritage)
{
    Draft draft(target);
    return draft && draft.CopyFrom(source) && draft.Publish(existing, heritage);
}

// Across file systems the original goes only when its copy is safely on the disk.
bool MoveHostFile(const std::string& from, const std::string& to, Existing existing,
                  Heritage heritage = Heritage::Replaced)
{
    // Held until the function returns, so nobody can open the original during the rename, or
    // between the copy and the unlink.
    const auto file = SharedFile::Seize(from);
    if (!file)
        return false;
    const DWORD before = GetLastError();
    // Cleared so that an EXDEV left by an earlier call is not taken for this one's answer if the
    // attempt fails without setting errno.
    errno = 0;
    if (existing == Existing::Replace ? Publish(file->Host(), from, to, existing, heritage)
                                      : Rename(from, to, existing))
        return true;
    if (errno != EXDEV)
        return false;
    // The failed rename is no failure of the move if the copy succeeds, so its error is taken
    // back.
    SetLastError(before);
    // If the unlink fails, the answer is false although the copy is already in place, and both
    // files remain.
    return CopyHostFile(file->Host(), to, existing, heritage) && Succeeded(unlink(from.c_str()));
}

// Calls back with the host path to rename onto, while nobody has or can open the file that is there.
template <class Put>
bool Overwrite(std::string_view path, Put put)
{
    Descriptor names = LockNames();
    const auto target = Locate(path);
    if (!target)
        return false;
    // With no file there to seize, the lock on the names is what keeps the name free until put is
    // done.
    if (!target->exists)
        return put(target->host);
    names = {};
    const auto old = MayGo(path) ? SharedFile::Seize(target->host) : std::nullopt;
    // The path is resolved, so that a symbolic link stays and the file behind it is replaced.
    return old && put(RealPath(target->host));
}

// Fills a draft beside the file, and then gives it the name. The draft is filled before the names are locked,
// so that nobody waits for it; a name that another file has, or takes meanwhile, is kept for that one
// (ERROR_FILE_EXISTS) unless it is to be replaced.
template <class Fill>
bool FillAndName(std::string_view path, Existing existing, Heritage heritage, Fill fill)
{
    const auto target = Locate(path);
    if (!target)
        return false;
    // Spares the filling when the name is already taken; the test is repeated under the lock
    // below, since the answer can change meanwhile.
    if (existing == Existing::Keep && target->exists)
        return Fail(ERROR_FILE_EXISTS);
    Draft draft(RealPath(target->host));
    if (!draft || !fill(draft))
        return false;
    // The draft already knows its resolved target, so the path that Overwrite hands over is not
    // needed.
    if (existing == Existing::Replace)
        return Overwrite(path, [&](const std::string&) { return draft.Publish(existing, heritage); });
    const Descriptor names = LockNames();
    const auto now = Locate(path);
    return now && (now->exists ? Fail(ERROR_FILE_EXISTS) : draft.Publish(existing, heritage));
}

// The desktop's trash keeps a file in files/ and where it came from in info/. Making the latter reserves the
// name.
bool MoveToTrash(const std::string& file)
{
    const std::string trash = DataHome() + "/Trash";
    if (!MakeFolders(trash + "/files") || !MakeFolders(trash + "/info"))
        return false;
    chmod(trash.c_str(), S_IRWXU);

    const SYSTEMTIME now = GetLocalTime();
    const std::string info = Format("[Trash Info]\nPath=%s\nDeletionDate=%04d-%02d-%02dT%02d:%02d:%02d\n",
                                    Escape(file, "/._-").c_str(), now.wYear, now.wMonth, now.wDay, now.wHour,
                                    now.wMinute, now.wSecond);
    for (int copy = 1;; ++copy) {
        // The name keeps its leading slash: /home/a.txt gives /a.txt, then /a.txt.2, /a.txt.3 and
        // so on.
        const std::string name = file.substr(file.rfind('/')) + (copy > 1 ? Format(".%d", copy) : "");
        const std::string kept = trash + "/files" + name;
        const std::string infoPath = trash + "/info" + name + ".trashinfo";
        if (access(kept.c_str(), F_OK) == 0)
            continue;
        // O_EXCL lets just one process make this name; another that tries it gets EEXIST and goes
        // on to the next number.
        const Descriptor infoFile(infoPath, O_WRONLY | O_CREAT | O_EXCL);
        if (!infoFile && errno == EEXIST)
            continue;
        if (!infoFile)
            return FailWithErrno();
        // The record is written before the file moves, so a file in the trash has its origin
        // noted. If either step fails, the record is removed to free the name.
        if (infoFile.WriteAt(0, info.data(), info.size()) && MoveHostFile(file, kept, Existing::Keep))
            return true;
        unlink(infoPath.c_str());
        return false;
    }
}

} // namespace

bool DeleteFile(std::string_view path)
{
    if (!MayGo(path))
        return false;
    const std::string host = HostPathOf(path);
    const auto file = SharedFile::Seize(host);
    if (!file || !Succeeded(unlink(host.c_str())))
        return false;
    // The observer hears of it only after the unlink has succeeded; there is no open handle to
    // pass.
    TellFileObserver(FileEvent::Deleted, path, INVALID_HANDLE_VALUE);
    return true;
}

bool MoveFile(std::string_view from, std::string_view to)
{
    // Held to the end, so that what Locate finds about both names still holds when the rename
    // comes.
    const Descriptor names = LockNames();
    const auto source = Locate(from);
    auto target = source ? Locate(to) : std::nullopt;
    if (!target)
        return false;
    if (!source->exists)
        return Fail(ERROR_FILE_NOT_FOUND);
    // A path with no names after the drive is the drive's root, which cannot be moved.
    if (DosPath::Parse(from)->names.empty())
        return Fail(ERROR_ACCESS_DENIED);

    // Both paths can lead to one file when they differ only in case, as a.txt and A.TXT. The new
    // host name then comes from the spelling asked for, not from the one found.
    if (target->host == source->host) {
        // Only the spelling changes.
        target->host = ParentOf(source->host) + "/" + ToUtf8(FileNameOf(GetFullPathName(to)));
        if (target->host == source->host)
            return true;
    } else if (target->exists) {
        return Fail(ERROR_ALREADY_EXISTS);
    }
    // Only files are seized and can be copied across file systems; a folder is just renamed.
    return IsFolder(source->host) ? Rename(source->host, target->host, Existing::Keep)
                                  : MoveHostFile(source->host, target->host, Existing::Keep);
}

namespace {

bool PutInPlaceOf(std::string_view target, std::string_view replacement, Heritage heritage)
{
    const std::string source = HostPathOf(replacement);
    if (source.empty())
        return false;
    // Tested before Overwrite seizes the target, as MoveHostFile then seizes the source too, and
    // the two must be different files.
    if (RealPath(source) == RealPath(HostPathOf(target)))
        return Fail(ERROR_INVALID_PARAMETER);
    return Overwrite(target, [&](const std::string& host) {
        return MoveHostFile(source, host, Existing::Replace, heritage);
    });
}

} // namespace

bool ReplaceFile(std::string_view target, std::string_view replacement)
{
    return PutInPlaceOf(target, replacement, Heritage::Replaced);
}

// A replacement flushes its folder in any case.
bool MoveFileEx(std::string_view from, std::string_view to, DWORD flags)
{
    if (flags & MOVEFILE_REPLACE_EXISTING)
        return PutInPlaceOf(to, from, Heritage::Own);
    // Found before the move, while the old name still leads to the file.
    const std::string left = ParentOf(HostPathOf(from));
    if (!MoveFile(from, to))
        return false;
    if (!(flags & MOVEFILE_WRITE_THROUGH))
        return true;
    const std::string reached = ParentOf(HostPathOf(to));
    // The folder that gained the name is flushed before the one that lost it, so a crash between
    // the two does not put only the loss on the disk. Within one folder, a single flush does.
    return FlushFolder(reached) && (left == reached || FlushFolder(left));
}

bool RecycleFile(std::string_view path)
{
    return MayGo(path) && MoveToTrash(HostPathOf(path));
}

bool CopyFile(std::string_view from, std::string_view to, bool failIfExists)
{
    const auto source = SharedFile::Open(from, GENERIC_READ, kShareAll, OPEN_EXISTING);
    return source && FillAndName(to, failIfExists ? Existing::Keep : Existing::Replace, Heritage::Copy,
                                 [&](Draft& draft) { return draft.CopyFrom(source->Host()); });
}

bool kn::WriteWholeFile(std::string_view path, std::string_view contents, std::string_view like)
{
    // A model that is not there counts as none, and the file is then written as if no model had
    // been named.
    const auto model = like.empty() ? std::nullopt : ModelAt(like);
    return Overwrite(path, [&](const std::string& host) {
        Draft draft(host);
        if (model)
            draft.HoldsWhatIsIn(*model);
        // Over what an earlier run left, the new contents are no more readable than the model.
        return draft && draft.File().WriteAt(0, contents.data(), contents.size()) &&
               draft.Publish(Existing::Replace, model ? Heritage::Copy : Heritage::Replaced);
    });
}

bool kn::WriteNewFile(std::string_view path, std::string_view contents)
{
    // The contents are complete before the name appears, and a name already taken fails with
    // ERROR_FILE_EXISTS.
    return FillAndName(path, Existing::Keep, Heritage::Own, [&](Draft& draft) {
        return draft.File().WriteAt(0, contents.data(), contents.size());
    });
}
