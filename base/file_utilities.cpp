#include "base/path.h"

#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/preferences.h"
#include "base/server_client.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/base.h"

using namespace kn;

namespace {

constexpr int kDrives = 26;

constexpr int kFileIdMark = 0x8000;
constexpr int kLetterMask = 0x1F;
constexpr int kLetterShifts[] = {10, 5, 0};

// What the listing has not handed out yet, last name first.
std::vector<FolderEntry> listing;

std::string TemporaryFolder()
{
    const std::string setting =
        PreferenceText(PrefStore::Machine, "General", "Temporary File Directory").value_or("");
    const std::string folder(TrimLeft(setting, " "));
    x_mkdir(folder.c_str());
    return !folder.empty() && FolderExists(folder) ? folder : GetCurrentDirectory();
}

short MakeLevel(std::string_view folder, Audience audience)
{
    // Looking after trying keeps two programs that make the same folder from failing each other.
    if (CreateDirectory(folder, audience) || FolderExists(folder))
        return MkdirResult::Done;
    return FileExists(folder) ? MkdirResult::IsAFile : MkdirResult::Failed;
}

} // namespace

std::string kn::TempName(bool universal)
{
    std::string path = UniqueFileName(TemporaryFolder());
    if (universal)
        path = _KNConvertMappedPathToUNC(path.c_str()).str();
    if (path.empty() || path.size() >= kPathSize)
        Fatal(base::Fault::NoTemporaryName);
    return path;
}

void x_temp_name(char* path, bool universal)
{
    std::strcpy(path, TempName(universal).c_str());
}

short x_mkdir(const char* path)
{
    return MakeFolder(TextOrEmpty(path), Audience::Everyone);
}

short kn::MakeFolder(std::string_view whole, Audience audience)
{
    if (whole.size() >= kPathSize || whole.starts_with(R"(\\)")) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return MkdirResult::Failed;
    }
    if (whole.ends_with('\\'))
        whole.remove_suffix(1);

    const size_t colon = whole.find(':');
    size_t start = colon == whole.npos ? 0 : colon + 1;
    start += whole.substr(start).starts_with('\\');
    while (start < whole.size()) {
        const size_t end = std::min(whole.find('\\', start), whole.size());
        const Audience levelAudience = end == whole.size() ? audience : Audience::Everyone;
        if (const short result = MakeLevel(whole.substr(0, end), levelAudience); result != MkdirResult::Done)
            return result;
        start = end + 1;
    }
    return MkdirResult::Done;
}

short x_copy_file(const char* from, const char* to)
{
    return CopyFile(TextOrEmpty(from), TextOrEmpty(to), false);
}

short x_delete_file(const char* path)
{
    return RecycleFile(TextOrEmpty(path));
}

short x_valid_path(const char* path)
{
    const std::string_view text = TextOrEmpty(path);
    for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = text[at];
        if (c < ' ' || std::strchr("<>/|", c) || (c == ':' && at != 1))
            return false;
    }
    return text.size() < kPathSize - 1;
}

short x_remote_drive(short drive)
{
    return drive >= 0 && drive < kDrives && GetDriveType(static_cast<char>('A' + drive)) == DRIVE_REMOTE;
}

short x_dir_open(const char* pattern)
{
    listing = FindFiles(TextOrEmpty(pattern));
    std::ranges::reverse(listing);
    return !listing.empty();
}

short x_dir_next(char* name)
{
    const bool found = !listing.empty();
    if (name)
        std::strcpy(name, found ? listing.back().name.substr(0, kPathSize - 1).c_str() : "");
    if (found)
        listing.pop_back();
    return found;
}

void x_dir_close()
{
    listing.clear();
}

short x_file_id(const char* code)
{
    const std::string_view letters = TextOrEmpty(code);
    if (letters.size() != 2 && letters.size() != 3)
        return 0;
    int id = kFileIdMark;
    for (size_t i = 0; i < letters.size(); ++i)
        id |= (letters[i] & kLetterMask) << kLetterShifts[i];
    return static_cast<short>(id);
}

void x_file_id_abbr(short id, char* code)
{
    std::string letters;
    for (const int shift : kLetterShifts) {
        const int letter = id >> shift & kLetterMask;
        if (letter == 0)
            break;
        letters += static_cast<char>('A' + letter - 1);
    }
    std::strcpy(code, id & kFileIdMark && letters.size() >= 2 ? letters.c_str() : "");
}

void x_update_task(short task, const char* text)
{
    base::ReportProgress(task, text);
}
