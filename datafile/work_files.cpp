#include "datafile/work_files.h"

#include "platform/sys/file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace kn::datafile {

namespace {

// Beside the data file, as its rollback file is.
constexpr std::string_view kListSuffix = "\xE2\x88\xB6work";
constexpr std::string_view kRollbackSuffix = "\xE2\x88\xB6rollback";
// The byte of the list that its living run holds locked.
constexpr int64_t kLiveByte = 0;

// Lines of the list: "?" and a name about to be made, or "=", the made file's identity and its name.
constexpr char kMaking = '?';
constexpr char kMade = '=';
constexpr char kKept = '!';

thread_local WorkFileList* running = nullptr;

std::optional<FileIdentity> IdentityOf(const std::string& path, HANDLE open)
{
    if (open != INVALID_HANDLE_VALUE)
        return GetFileIdentity(open);
    const File file(path, GENERIC_READ, kShareAll);
    return file ? GetFileIdentity(file.Handle()) : std::nullopt;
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
}

WorkFileList::~WorkFileList()
{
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

// The notes leave the last error as the run's own calls left it.
void NoteWorkFileName(const std::string& path)
{
    const KeepLastError keep;
    if (running)
        running->Add(kMaking, " " + path);
}

void NoteWorkFile(const std::string& path, HANDLE open)
{
    const KeepLastError keep;
    if (!running)
        return;
    if (const std::optional<FileIdentity> identity = IdentityOf(path, open))
        running->Add(kMade, Format(" %llu %llu %s", static_cast<unsigned long long>(identity->volume),
                                   static_cast<unsigned long long>(identity->number), path.c_str()));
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
    // Each name with the identity that its last file was made with, when the list got that far.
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
        } else if (!line.empty() && line[0] == kMaking && line.size() > 2) {
            made[line.substr(2)] = std::nullopt; // a name made again, after its first file went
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
        if (identity && IdentityOf(name, INVALID_HANDLE_VALUE) != identity)
            continue;
        // One in use stays, with the rollback file that its holder may still need.
        const File work(name, GENERIC_READ | GENERIC_WRITE, 0);
        if (!work)
            continue;
        DeleteSideFile(name, kRollbackSuffix);
        DeleteOpenFile(work.Handle());
    }
    list.Close();
    DeleteSideFile(dataPath, kListSuffix);
}

} // namespace kn::datafile
