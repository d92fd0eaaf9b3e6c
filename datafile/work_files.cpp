#include "datafile/internal/work_files.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace kn::datafile {

namespace {

// Beside the data file, as its rollback file is.
constexpr std::string_view kListSuffix = "\xE2\x88\xB6work";
constexpr std::string_view kRollbackSuffix = "\xE2\x88\xB6rollback";
// The byte of the list that its living run holds locked.
constexpr int64_t kLiveByte = 0;

// Lines of the list: "?" and a name about to be made, "=", the made file's identity and its name, "-" and
// the name of a made file that the run deleted, or "!" and the name of one that goes with the file that
// the run puts in the data file's place.
constexpr char kMaking = '?';
constexpr char kMade = '=';
constexpr char kDeleted = '-';
constexpr char kKept = '!';

thread_local WorkFileList* running = nullptr;

// Whether the file under a listed name is the one the run made: the same identity, or, for a name that the
// run may have been killed in making before it could list the identity, an empty file, which loses nothing.
bool TheRunsOwn(const File& file, const std::optional<FileIdentity>& identity)
{
    if (!file)
        return false;
    return identity ? GetFileIdentity(file.Handle()) == identity : GetFileSize(file.Handle()) == 0;
}

} // namespace

std::string FreeWorkName(std::string_view beside, long& number)
{
    const std::string folder(FolderOf(beside));
    for (number = std::max(number, 1L); number < kLastWorkNumber; ++number)
        if (std::string name = folder + Format("%08ld", number);
            GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            return name;
    return {};
}

WorkFileList::WorkFileList(std::string_view dataPath) : dataPath_(dataPath), outer_(running)
{
    // A list that another run holds, or one that cannot be made, leaves this run unlisted: the run goes on.
    list_ = CreateSideFile(dataPath_, kListSuffix, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (list_ != INVALID_HANDLE_VALUE && !LockFile(list_, kLiveByte, 1)) {
        CloseHandle(list_);
        list_ = INVALID_HANDLE_VALUE;
    }
    running = this;
    observer_ = ObserveFiles([](FileEvent event, std::string_view path, HANDLE file) {
        const KeepLastError keep;
        if (running && event == FileEvent::Made)
            running->Made(path, file);
        else if (running && event == FileEvent::Deleted)
            running->Deleted(path);
    });
}

WorkFileList::~WorkFileList()
{
    ObserveFiles(observer_);
    running = outer_;
    if (list_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(list_);
    DeleteSideFile(dataPath_, kListSuffix);
}

void WorkFileList::Add(char what, const std::string& line)
{
    if (list_ == INVALID_HANDLE_VALUE)
        return;
    const std::string text = std::string(1, what) + line + "\n";
    if (!failed_ && !AppendFile(list_, text.data(), text.size())) {
        failed_ = true;
        error_ = GetLastError();
    }
}

void WorkFileList::Making(const std::string& path)
{
    Add(kMaking, " " + path);
    making_ = GetFullPathName(path);
}

void WorkFileList::Made(std::string_view path, HANDLE file)
{
    if (making_.empty() || GetFullPathName(path) != making_)
        return;
    const std::string name = std::exchange(making_, {});
    // A file whose identity cannot be had is not listed: at worst it is left behind, never another's lost.
    if (const std::optional<FileIdentity> identity = GetFileIdentity(file)) {
        Add(kMade, Format(" %llu %llu %s", static_cast<unsigned long long>(identity->volume),
                          static_cast<unsigned long long>(identity->number), name.c_str()));
        made_[GetFullPathName(name)] = name;
    }
}

// Another file may take the name and, once this one is gone, even its identity.
void WorkFileList::Deleted(std::string_view path)
{
    if (const auto listed = made_.find(GetFullPathName(path)); listed != made_.end()) {
        Add(kDeleted, " " + listed->second);
        made_.erase(listed);
    }
}

// The notes leave the last error as the run's own calls left it.
void NoteWorkFileName(const std::string& path)
{
    const KeepLastError keep;
    if (running)
        running->Making(path);
}

void KeepWorkFile(const std::string& path)
{
    const KeepLastError keep;
    if (running)
        running->Add(kKept, " " + path);
}

void RemoveLeftWorkFiles(std::string_view dataPath, HANDLE data)
{
    File list(CreateSideFile(dataPath, kListSuffix, GENERIC_READ, OPEN_EXISTING));
    if (!list || IsFileLocked(list.Handle(), kLiveByte, 1) || !LockFile(list.Handle(), kLiveByte, 1))
        return;
    const std::optional<Bytes> bytes = list.ReadAll();
    if (!bytes)
        return;
    // Each name with the identity that its last file was made with; none when the run had not made it yet.
    std::map<std::string, std::optional<FileIdentity>> made;
    std::set<std::string> kept;
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line.substr(std::min<size_t>(line.size(), 1)));
        FileIdentity identity;
        if (!line.empty() && line[0] == kMade && (fields >> identity.volume >> identity.number)) {
            fields.get();
            std::string name;
            std::getline(fields, name);
            made[name] = identity;
        } else if (!line.empty() && (line[0] == kMaking || line[0] == kDeleted) && line.size() > 2) {
            made[line.substr(2)] = std::nullopt; // the file it was made with went
        } else if (!line.empty() && line[0] == kKept && line.size() > 2) {
            kept.insert(line.substr(2));
        }
    }
    // The run got as far as putting the file it made in the data file's place.
    const std::optional<FileIdentity> now = GetFileIdentity(data);
    const bool replaced =
        now && std::ranges::any_of(made, [&](const auto& file) { return file.second == now; });
    for (const auto& [name, identity] : made) {
        if (replaced && kept.contains(name))
            continue;
        if (GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!TheRunsOwn(File(name, GENERIC_READ, kShareAll), identity))
            continue;
        // One in use stays, with the rollback file that its holder may still need.
        const File work(name, GENERIC_READ | GENERIC_WRITE, 0);
        if (!TheRunsOwn(work, identity))
            continue;
        if (identity)
            DeleteSideFile(name, kRollbackSuffix);
        DeleteOpenFile(work.Handle());
    }
    list.Close();
    DeleteSideFile(dataPath, kListSuffix);
}

bool DriveHasRoom(char drive, uint64_t bytes)
{
    uint64_t free = 0;
    return !GetDiskFreeSpace(Format("%c:\\", drive), &free) || free > bytes;
}

} // namespace kn::datafile
