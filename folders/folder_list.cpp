// Reading and changing "kn.dir" and "kn.drv".

#include "folders/data_folders.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"

#include <thread>

using namespace kn;

DriveMask search_drive_mask = 0;

namespace {

// This workstation's record of the drive file, which is held for as long as the object lives.
class StationRecord {
public:
    StationRecord() : file_(OpenAlone())
    {
        CopyText(record_.station, KNGetApplication()->StationName());
        for (Record stored; file_.ReadAt(offset_, &stored, sizeof stored); offset_ += sizeof stored)
            if (TextOf(stored.station) == TextOf(record_.station)) {
                record_ = stored;
                exists_ = true;
                return;
            }
        if (GetLastError() != ERROR_HANDLE_EOF)
            Fatal(folders::Fault::DrivesNotOpened);
    }

    bool Exists() const { return exists_; }
    DriveMask Drives() const { return record_.drives; }

    // A new record follows the last whole one.
    void Store(DriveMask drives)
    {
        record_.drives = drives;
        if (!file_.WriteAt(offset_, &record_, sizeof record_))
            kn::Fatal(folders::Fault::DrivesNotWritten);
    }

private:
    struct Record {
        char station[16];
        DriveMask drives;
    };
    static_assert(sizeof(Record) == 20);

    static File OpenAlone()
    {
        constexpr int kAttempts = 200;
        constexpr std::chrono::milliseconds kPause{50};
        for (int attempt = 1;; ++attempt) {
            if (File file{knPath::Miscellaneous("kn.drv"), kReadWrite, kShareNone, OPEN_ALWAYS})
                return file;
            if (attempt == kAttempts || x_io_status() != IoStatus::InUse)
                Fatal(folders::Fault::DrivesNotOpened);
            std::this_thread::sleep_for(kPause);
        }
    }

    File file_;
    Record record_{};
    int64_t offset_ = 0;
    bool exists_ = false;
};

CString ListPath()
{
    return knPath::Miscellaneous("kn.dir");
}

std::vector<std::string> LinesOf(std::string_view text)
{
    std::vector<std::string> list;
    for (const std::string_view line : SplitLines(text))
        if (!line.empty())
            list.emplace_back(line);
    return list;
}

bool Names(const std::vector<std::string>& list, std::string_view directory)
{
    return std::ranges::any_of(list, [&](const std::string& line) { return EqualNoCase(line, directory); });
}

} // namespace

DriveMask kn::DriveBit(char letter)
{
    return IsAlpha(letter) ? DriveMask{1} << (AsciiUpper(letter) - 'A') : 0;
}

DriveMask kn::DriveBitOf(std::string_view path)
{
    return WithoutDrive(path) == path ? 0 : DriveBit(path.front());
}

std::string_view kn::WithoutDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

std::optional<std::vector<std::string>> kn::ListedFolders()
{
    const auto text = ReadWholeFile(ListPath());
    return text ? std::optional(LinesOf(*text)) : std::nullopt;
}

void x_load_drive_record(short first_drive)
{
    const DriveMask untested = DriveBit(static_cast<char>('A' + first_drive - kDriveA)) - 1;
    const DriveMask existing = GetLogicalDrives() | untested;
    StationRecord record;
    if (!record.Exists())
        record.Store(existing & ~(DriveBit('A') | DriveBit('B')));
    search_drive_mask = record.Drives() & existing;
}

void x_save_drive_record()
{
    x_save_drive_choice(~DriveMask{});
}

void x_save_drive_choice(DriveMask offered)
{
    if (StationRecord record; record.Exists())
        record.Store((record.Drives() & ~offered) | (search_drive_mask & offered));
}

void x_add_drive(short drives)
{
    StationRecord record;
    record.Store(record.Drives() | static_cast<DriveMask>(int32_t{drives}));
}

short x_num_folders()
{
    const auto list = ListedFolders();
    return list ? static_cast<short>(list->size()) : 0;
}

void x_add_current_folder()
{
    const std::string directory(WithoutDrive(GetCurrentDirectory()));
    const File file(ListPath(), kReadWrite, kShareAll, OPEN_ALWAYS);
    // Two programs that add the same folder at once would otherwise both find it missing.
    const ScopedFileLock adding(file.Handle(), 0, 1);
    const auto bytes = file.ReadAll();
    if (!bytes || Names(LinesOf(AsText(*bytes)), directory))
        return;
    const bool openLine = !bytes->empty() && bytes->back() != '\n';
    const std::string line = (openLine ? "\r\n" : "") + directory + "\r\n";
    std::ignore = AppendFile(file.Handle(), line.data(), line.size()); // a search finds the folder anyway
}

void x_rewrite_folder_list(const std::vector<std::string>& folders)
{
    std::vector<std::string> written;
    std::string text;
    for (const std::string& folder : folders)
        if (!Names(written, WithoutDrive(folder)))
            text += written.emplace_back(WithoutDrive(folder)) + "\r\n";
    std::ignore = WriteWholeFile(ListPath(), text);
}
