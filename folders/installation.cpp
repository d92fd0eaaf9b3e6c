#include "folders/installation.h"

#include "base/errors.h"
#include "base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace kn {
namespace {

constexpr char kSystemKey[] = R"(Software\Wendmarrow\General)";
constexpr char kSystemValue[] = "System Directory";

bool RegisterSystemFolder()
{
    if (const auto registered = RegQueryString(HKEY_LOCAL_MACHINE, kSystemKey, kSystemValue);
        registered && !Trim(*registered).empty())
        return true;
    // Where the registry names none, the system folder is the standard one; registering it says so to
    // the programs that read the registry themselves.
    std::string standard(knPath::System());
    standard.pop_back();
    return RegSetString(HKEY_LOCAL_MACHINE, kSystemKey, kSystemValue, standard);
}

bool MakeSystemFolders()
{
    for (const CString& folder :
         {knPath::System(), knPath::Screens(), knPath::Formulas(), knPath::Dictionaries(), knPath::Help(),
          knPath::Trees(), knPath::Install(), knPath::Miscellaneous(), knPath::Inquiries(), knPath::Reports(),
          knPath::DefaultData(), knPath::Security()})
        if (!CreateFolders(std::string(folder)))
            return false;
    return true;
}

// The DOS path in the system folder of a file of the medium.
std::string InSystemFolder(const fs::path& relative)
{
    std::string path(knPath::System());
    for (auto part = relative.begin(); part != relative.end(); ++part)
        path = JoinPath(path, FromUtf8(part->string()));
    return path;
}

constexpr char kReplacedFolder[] = "replaced";
constexpr size_t kTurnDigits = 4;
constexpr int kLastTurn = 9999;

std::string ReplacedFolder()
{
    return std::string(knPath::Install(kReplacedFolder));
}

// A dictionary replaced since the kept one: the dictionary's name and its turn, "tsk.dct" and 1 of
// "tsk0001.dct". Nothing for a file of another name.
struct Replaced {
    std::string name;
    int turn = 0;
};

std::optional<Replaced> ReplacedOf(std::string_view file)
{
    constexpr std::string_view kExtension = ".dct";
    if (file.size() <= kTurnDigits + kExtension.size() || !EndsWithNoCase(file, kExtension))
        return std::nullopt;
    const std::string_view stem = file.substr(0, file.size() - kExtension.size());
    const std::string_view digits = stem.substr(stem.size() - kTurnDigits);
    if (!std::ranges::all_of(digits, IsDigit))
        return std::nullopt;
    return Replaced{std::string(stem.substr(0, stem.size() - kTurnDigits)) + std::string(kExtension),
                    std::stoi(std::string(digits))};
}

// The dictionaries replaced since the kept ones, with their files' names, which put the turns of each in
// order.
std::vector<std::pair<std::string, Replaced>> ListReplaced()
{
    std::vector<std::pair<std::string, Replaced>> listed;
    for (const FolderEntry& entry : FindFiles(JoinPath(ReplacedFolder(), "*.dct")))
        if (const std::optional<Replaced> replaced = ReplacedOf(entry.name); replaced && !entry.IsFolder())
            listed.emplace_back(entry.name, *replaced);
    return listed;
}

// An installed dictionary holds the fields that the company added to it. Before a newer one takes its place,
// it is kept in the install folder, from which the install upgrade carries those fields into the new one.
// The first one kept there stays until the data files are upgraded, since the install upgrade tells by it
// what they were made of; one replaced while it waits is kept in the replaced folder, in its turn, so that
// the fields added since are carried too. Answers why it could not be kept, or nothing.
std::string KeepReplacedDictionary(const std::string& target)
{
    const std::string folder(knPath::Dictionaries());
    const std::string_view name = std::string_view(target).substr(std::min(folder.size(), target.size()));
    if (!EqualNoCase(std::string_view(target).substr(0, folder.size()), folder) ||
        !EndsWithNoCase(name, ".dct") || name.find('\\') != name.npos || !FileExists(target))
        return "";
    const std::string kept(knPath::Install(name));
    int turn = 0;
    for (const auto& [file, replaced] : ListReplaced())
        if (EqualNoCase(replaced.name, name))
            turn = replaced.turn;
    // With none kept, this one is, as what the data files are made of now. Replaced ones that still wait,
    // from before the data files were upgraded, are older than this one: it takes its turn after them too.
    std::vector<std::string> copies;
    if (FileExists(kept) || turn > 0) {
        if (++turn > kLastTurn)
            return "cannot keep " + target + ": " + std::to_string(kLastTurn) + " replaced ones wait already";
        copies.push_back(
            JoinPath(ReplacedFolder(), Format("%.*s%0*d.dct", static_cast<int>(name.size() - 4), name.data(),
                                              static_cast<int>(kTurnDigits), turn)));
    }
    if (!FileExists(kept))
        copies.push_back(kept);
    for (const std::string& copy : copies)
        if (!CreateFolders(std::string(FolderOf(copy))) || !CopyFile(target, copy, true))
            return "cannot keep " + target + " as " + copy + ": " + LastErrorText();
    return "";
}

// The copy takes the place of the installed file only once it is whole, and keeps the medium's time: a later
// medium, made before this one was installed, still counts as newer than what this one put in. Answers why
// the file could not be put in, or nothing.
std::string CopyWhenNewer(const fs::path& source, const std::string& target)
{
    std::error_code failed;
    const fs::file_time_type made = fs::last_write_time(source, failed);
    if (failed)
        return failed.message();
    const std::string host = HostPathOf(target);
    if (const fs::file_time_type installed = fs::last_write_time(host, failed); !failed && installed >= made)
        return "";
    std::ifstream file(source, std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file)
        return "the medium's file cannot be read";
    if (std::string why = KeepReplacedDictionary(target); !why.empty())
        return why;
    // A program that holds the installed file open keeps it; the system says so.
    if (!WriteWholeFile(target, contents))
        return LastErrorText();
    fs::last_write_time(host, made, failed);
    return failed ? failed.message() : "";
}

std::string CopyMedium(const fs::path& medium)
{
    std::error_code failed;
    for (auto entry = fs::recursive_directory_iterator(medium, failed);
         !failed && entry != fs::recursive_directory_iterator(); entry.increment(failed)) {
        const std::string target = InSystemFolder(fs::relative(entry->path(), medium));
        if (entry->is_directory()) {
            if (!CreateFolders(target))
                return "cannot make " + target;
        } else if (const std::string why = CopyWhenNewer(entry->path(), target); !why.empty()) {
            return "cannot copy " + target + ": " + why;
        }
    }
    return failed ? "cannot read the medium " + medium.string() : "";
}

// The library answers nothing of a catalogue that it could not write, so the lines are looked for in it. It
// leaves out by design a line that no catalogue keeps, such as a remark: one that is missing from a catalogue
// that could be written tells of no failure.
std::string MissingCatalogueLines(std::string_view name)
{
    for (const char* extension : {".apl", ".nam", ".fld"}) {
        const std::string source = JoinPath(std::string(knPath::Install()), std::string(name) + extension);
        const std::string catalogue(knPath::Miscellaneous(std::string("kn") + extension));
        const std::string added = ReadWholeFile(source).value_or("");
        const std::string lines = ReadWholeFile(catalogue).value_or("");
        const std::vector<std::string_view> merged = SplitLines(lines);
        for (const std::string_view line : SplitLines(added))
            if (!Trim(line).empty() && std::ranges::find(merged, line) == merged.end()) {
                if (File(catalogue, GENERIC_WRITE, kShareAll))
                    break;
                return "cannot merge " + source + " into " + catalogue;
            }
    }
    return "";
}

std::string MergeCatalogues(std::string_view name)
{
    using MergeFiles = int32_t (*)(const char* system, const char* source, const char* name);
    const HMODULE setup = LoadLibrary("KNSETUP.DLL");
    const auto merge =
        setup ? reinterpret_cast<MergeFiles>(GetProcAddress(setup, "KND_MergeFiles")) : nullptr;
    if (merge)
        merge(std::string(knPath::System()).c_str(), std::string(knPath::Install()).c_str(),
              std::string(name).c_str());
    if (setup)
        FreeLibrary(setup);
    return merge ? MissingCatalogueLines(name) : "KNSETUP.DLL cannot be loaded";
}

} // namespace

std::vector<std::string> DictionariesReplacedSinceKept(std::string_view name)
{
    std::vector<std::string> since;
    for (const auto& [file, replaced] : ListReplaced())
        if (EqualNoCase(replaced.name, name))
            since.push_back(JoinPath(ReplacedFolder(), file));
    return since;
}

std::vector<std::string> DictionariesWithReplacedOnes()
{
    std::vector<std::string> names;
    for (const auto& [file, replaced] : ListReplaced())
        if (std::ranges::none_of(
                names, [&](const std::string& listed) { return EqualNoCase(listed, replaced.name); }))
            names.push_back(replaced.name);
    return names;
}

std::string InstallMedium(const std::string& medium, std::string_view catalogues)
{
    if (!RegisterSystemFolder())
        return "cannot register the system folder";
    if (!MakeSystemFolders())
        return "cannot make the system folder " + std::string(knPath::System());
    if (std::string failure = CopyMedium(medium); !failure.empty())
        return failure;
    return catalogues.empty() ? "" : MergeCatalogues(catalogues);
}

} // namespace kn
