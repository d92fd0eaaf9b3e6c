// Opening, converting, reading and writing "kn.ctl", and telling the user when that fails.

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "base/messages.h"
#include "folders/control.h"
#include "folders/detail/control_format.h"
#include "folders/internal/held_control.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "resources/messages/folders.h"
#include "screen/message_box.h"

#include <climits>
#include <set>

using namespace kn;
using namespace kn::folders;

namespace {

using Status = ControlFileStatus;

// Convert builds the new file under this name in the current folder, where kn.ctl itself lies.
constexpr char kConvertedName[] = "new.ctl";

// The table owns the open files and callers hold only numbers. The limit keeps a handle within the
// short that the xc_ functions pass around.
HandleTable<File> openFiles(SHRT_MAX);
// Those of them opened for writing, which no other handle may write while they are open.
std::set<short> writers;

// A writer shares reading only, so a second open for writing fails while the first lasts, in this
// process or another. A reader shares everything and so does not keep a writer out.
File Open(std::string_view path, short mode, DWORD disposition)
{
    return mode == ControlFileMode::Write ? File(path, kReadWrite, FILE_SHARE_READ, disposition)
                                          : File(path, GENERIC_READ, kShareAll, disposition);
}

short Keep(File file, short mode)
{
    const short handle = openFiles.Add(std::make_unique<File>(std::move(file)));
    if (mode == ControlFileMode::Write)
        writers.insert(handle);
    return handle;
}

// Accepts a File that failed to open. Versions compare as text: "1.2" sorts before "1.3" and gives
// Older, "1.4" gives Newer. Only the header is read, so Ok says nothing about the tables behind
// it.
Status TestVersion(const File& file, short mode)
{
    if (!file)
        return mode == ControlFileMode::Write ? Status::CannotOpenForWriting : Status::CannotOpenForReading;
    uint8_t header[kControlHeaderSize];
    // A file that ends inside the header is TooShort; any other failed read counts as an I/O
    // failure.
    if (!file.ReadAt(0, header, sizeof header))
        return GetLastError() == ERROR_HANDLE_EOF ? Status::TooShort : Status::HeaderReadFailed;
    const int order = ControlVersion(header).text.compare(knControlFile::kVersion);
    return order == 0 ? Status::Ok : order < 0 ? Status::Older : Status::Newer;
}

// CannotOpenForReading passes silently, so the caller learns of it from kControlFileNotOpen alone.
void ReportRefusal(Status status)
{
    switch (status) {
    case Status::CannotOpenForReading: break;
    case Status::CannotOpenForWriting:
        ShowWarning("The file that contains application settings\ris in use by another task or workstation.");
        break;
    case Status::HeaderReadFailed: kn::Fatal(Fault::ControlHeaderUnreadable); break;
    case Status::Newer: kn::Fatal(Fault::NewerVersion); break;
    case Status::TooShort: kn::Fatal(Fault::ControlHeaderTooShort); break;
    default: x_io_abort(0, "control file");
    }
}

// Reports its own failures, so callers only test the result. It can be given the process's copy
// directly, because a failed Read leaves the settings alone.
bool ReadInto(knControlFile& settings, const File& file)
{
    const Status status = settings.Read(file);
    if (status == Status::ReadFailed)
        x_io_error("control file");
    else if (status != Status::Ok)
        ShowWarning(KNLoadString("kn.err", Fault::ControlFileDamaged) + ".");
    return status == Status::Ok;
}

void ReportFailedWrite()
{
    if (x_io_status() == IoStatus::DiskFull)
        ShowWarning("An error was encountered when attempting to change\rthe file that contains application "
                    "settings.\r\r"
                    "Make sure that the drive containing your data has sufficient disk space");
    else
        x_io_error("");
}

// The old file stays as it is until the new one is whole.
bool Convert(File old)
{
    // A separate object, so that a conversion that fails halfway has not changed the process's
    // copy.
    knControlFile settings;
    if (!ReadInto(settings, old))
        return false;
    // Nobody may read it who may not read the old one.
    File converted(
        CreateFileLike(kConvertedName, kControlFileName, kReadWrite, FILE_SHARE_READ, CREATE_ALWAYS));
    const auto bytes = converted ? old.ReadAll() : std::nullopt;
    const bool moved = bytes && (!ControlVersion(*bytes).IsFirst() || MoveFirstVersionSettings(*bytes));
    // Each step runs only when the one before it worked. Both files are closed before the
    // replacement, since Windows does not replace a file that is held open without delete sharing.
    // A Close that fails also stops here, and the old file keeps its name.
    if (moved && settings.Write(converted) == Status::Ok && converted.Close() && old.Close() &&
        ReplaceFile(kControlFileName, kConvertedName))
        return true;

    ReportFailedWrite();
    // The handle does not share deletion, so DeleteFile would fail while it is open.
    converted.Close();
    DeleteFile(kConvertedName);
    return false;
}

} // namespace

// A handle is given out only after the version is current and the copy has been loaded, so a
// caller that gets one can rely on the copy matching the file.
short xc_open_control_file(short mode)
{
    File file = Open(kControlFileName, mode, OPEN_EXISTING);
    Status status = TestVersion(file, mode);
    if (status == Status::Older) {
        if (!Convert(std::move(file)))
            return kControlFileNotOpen;
        // Convert has closed the old file, so the new one is opened in the caller's mode and
        // tested afresh: another program may have taken it for writing in between.
        file = Open(kControlFileName, mode, OPEN_EXISTING);
        status = TestVersion(file, mode);
    }
    if (status != Status::Ok) {
        // Closed before the report, so that a message waiting for the user does not hold the file.
        file = {};
        ReportRefusal(status);
        return kControlFileNotOpen;
    }
    return ReadInto(*xc_get_control_object(), file) ? Keep(std::move(file), mode) : kControlFileNotOpen;
}

short xc_create_control_file(short mode)
{
    if (File file = Open(kControlFileName, mode, CREATE_ALWAYS))
        return Keep(std::move(file), mode);
    x_io_error("");
    return kControlFileNotOpen;
}

// Remove hands the File over, so the handle is gone even when closing fails. An unknown handle
// changes nothing.
void xc_cls_control_file(short handle)
{
    writers.erase(handle);
    if (const auto file = openFiles.Remove(handle); file && !file->Close())
        x_io_error("");
}

// Also drops unsaved changes, by loading the file over the copy. After a failure the handle stays
// in the table until it is closed, but its File no longer takes a write.
void xc_rd_control_file(short handle)
{
    // A copy that no longer tells what the file holds must not be written over it.
    if (File* const file = openFiles.Find(handle); file && !ReadInto(*xc_get_control_object(), *file))
        file->Close();
}

short xc_wr_control_file(short handle)
{
    // An unknown handle is given a File that was never opened, so it fails and is reported the
    // same way as any other write.
    const File notOpen;
    const File* const file = openFiles.Find(handle);
    if (xc_get_control_object()->Write(file ? *file : notOpen) == Status::Ok)
        return 1;
    ReportFailedWrite();
    return 0;
}

bool kn::ControlFileHeld()
{
    return !writers.empty();
}

short xc_get_company_name(const char* path, char* name)
{
    const auto bytes = File(TextOrEmpty(path), GENERIC_READ, kShareAll).ReadAll();
    if (!bytes || bytes->size() < kControlHeaderSize)
        return 0;
    // A text file of that name has characters where the count of sections would be.
    constexpr size_t kSectionCount = 12;
    // A count takes two bytes, and the lowest alphanumeric character is '0', 0x30. Both bytes pass
    // only from 0x3030, or 12336 sections, while a count of 3 has a zero byte and is let through.
    if (IsAlnum((*bytes)[kSectionCount]) && IsAlnum((*bytes)[kSectionCount + 1]))
        return 0;
    // The first version's record is shorter, and a file that keeps no table ends with it.
    const ControlVersion version(*bytes);
    const ByteView record = ByteReader(*bytes).Seek(version.HeaderSize()).Take(version.RecordSize());
    if (record.empty())
        return 0;
    // At most 33 characters are taken, which with the terminator fill the 34 bytes the caller
    // provides.
    const std::string_view company = TextOf(AsText(record.first(sizeof(xc_control_def::name) - 1)));
    CopyText({name, company.size() + 1}, company);
    return 1;
}

std::string kn::CompanyNameOf(std::string_view folder)
{
    char name[sizeof(xc_control_def::name)] = "";
    if (!xc_get_company_name(JoinPath(folder, folders::kControlFileName).c_str(), name))
        return {};
    return name;
}
