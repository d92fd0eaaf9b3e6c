// The run of the Vavo Vedavu, Upgrade Files and the install upgrade over the data files of a folder, and over
// every folder of the folder list on the drives this station searches.
#include "filecheck/vavo_vedavu.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/abort.h"
#include "base/file_utilities.h"
#include "base/io_error.h"
#include "base/log.h"
#include "base/path.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check_run.h"
#include "filecheck/rebuild.h"
#include "filecheck/report_writer.h"
#include "filecheck/status_window.h"
#include "filecheck/upgrade.h"
#include "filecheck/upgrade_paths.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "platform/sys/clock.h"
#include "platform/sys/file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "platform/sys/threads.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

using namespace kn;

namespace {

constexpr int32_t kAllDrives = 0x3FFFFFF;
constexpr int32_t kNotFloppies = 0x3FFFFFC;
constexpr uint64_t kDriveFileWait = 10'000; // milliseconds that a drive file in use is waited for
constexpr short kDriveFileUnwritable = 704;
constexpr short kDriveFileUnavailable = 706;

#pragma pack(push, 1)
struct DriveRecord {
    char station[16];
    int32_t drives;
};
#pragma pack(pop)
static_assert(sizeof(DriveRecord) == 20);

std::string Upper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

std::string CapitalFirst(std::string text)
{
    text = Lower(std::move(text));
    if (!text.empty())
        text[0] = AsciiUpper(text[0]);
    return text;
}

std::vector<std::string> Listed(const std::string& pattern)
{
    std::vector<std::string> names;
    if (!x_dir_open(pattern.c_str()))
        return names;
    char name[kPathSize] = {};
    while (x_dir_next(name) && name[0] != '\0')
        names.emplace_back(name);
    x_dir_close();
    return names;
}

std::vector<x_kn_nam_info> Catalogue()
{
    std::vector<x_kn_nam_info> entries(60);
    short count = xa_get_kn_nam(static_cast<short>(entries.size()), entries.data(), "");
    if (count > static_cast<short>(entries.size())) {
        entries.resize(static_cast<size_t>(count));
        count = xa_get_kn_nam(count, entries.data(), "");
    }
    entries.resize(static_cast<size_t>(std::clamp<short>(count, 0, static_cast<short>(entries.size()))));
    return entries;
}

// The folder of a type's location in the control file, ready for a name; and whether files are named.
std::string LocationFolder(const std::string& type, bool* mayBeNamed = nullptr)
{
    xc_file_def location{};
    CopyText(location.kind, Upper(type));
    const bool found = xc_get_file_control_def(&location) == 1;
    std::string folder = found ? std::string(TextOf(location.directory)) : std::string();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    if (mayBeNamed)
        *mayBeNamed = found && location.may_be_named == 1;
    return folder;
}

bool Running(const knVavoVedavuState& state)
{
    return !state.task || state.task->Status() == knTask::Running;
}

short TaskId(const knVavoVedavuState& state)
{
    return state.task ? static_cast<short>(state.task->ID()) : short{0};
}

void AddNamed(knVavoVedavuState& state, const std::string& type, const std::string& code,
              const std::string& prefix)
{
    for (const std::string& name : Listed(LocationFolder(type) + "*." + type)) {
        const std::string key = CapitalFirst(name);
        state.folderFiles.push_back({prefix.empty() ? code + "  " + key : prefix + key, key});
    }
}

// Whether the name's extension begins with one of the stored application codes; a name without a
// three-letter extension always stays.
bool AppSelected(const knVavoVedavuState& state, const std::string& name)
{
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return true;
    const std::string code = name.substr(name.size() - 3, 2);
    for (size_t at = 0; at < state.keys.size();) {
        const std::string key(state.keys.c_str() + at);
        if (EqualNoCase(key, code))
            return true;
        at += key.size() + 1;
    }
    return false;
}

bool IsListed(const knVavoVedavuState& state, const std::string& name)
{
    for (size_t at = 0; at < state.keys.size();) {
        const std::string key(state.keys.c_str() + at);
        if (EqualNoCase(key, name))
            return true;
        at += key.size() + 1;
    }
    return false;
}

bool IsVlFile(const std::string& name)
{
    return name.size() >= 4 && EqualNoCase(name.substr(name.size() - 4), ".VLS");
}

// The VL parameter files go last: the module's library reads what the other files of the folder hold.
void VlFilesLast(std::vector<std::string>& names)
{
    const auto last = std::find_if(names.rbegin(), names.rend(), IsVlFile);
    if (last == names.rend() || last == names.rbegin())
        return;
    auto end = last.base(); // one past the last VL file
    auto begin = std::prev(end);
    while (begin != names.begin() && IsVlFile(*std::prev(begin)))
        --begin;
    std::rotate(begin, end, names.end());
}

void Send(knCkRbldEventHandler& writer, int32_t phase, const std::string& path)
{
    knCkRbldEvent event(phase, check::EventKind::Run, path, {}, 0, 0, 0, 0);
    writer.HandleEvent(&event);
}

void CheckFile(knVavoVedavuState& state, knCkRbldEventHandler& writer, const std::string& path)
{
    const knCkRbldSink sink(&writer, &knCkRbldEventHandler::HandleEvent);
    const std::string dictionary =
        Upper(std::string(knPath::Dictionaries()) +
              (path.size() >= 4 ? path.substr(path.size() - 3) : std::string()) + ".DCT");
    const check::ProgressFns progress{knVavoVedavuExamineProgress, knVavoVedavuRecreateProgress,
                                      knVavoVedavuLengthsProgress};
    const knVavoVedavuOptions& options = state.options;
    writer.SetCompact(options.compactGood != 0);
    writer.SetFix(options.fixBad != 0);
    writer.SetOutcome(0);
    writer.SetLimitLines(true);
    writer.SetErrorShown(false);
    // The run is gone before the file is marked, compacted or fixed: its end closes the file.
    {
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, progress,
                        knVavoVedavuFileCodeCheck, path.c_str(), dictionary.c_str(), 1);
        run.Run();
    }
    knApplication* application = KNGetApplication();
    if (application && application->CheckTerminate())
        application->Terminate();
    const int32_t outcome = writer.Outcome();
    using check::Outcome;
    if (outcome == Outcome::OutOfMemory) {
        x_log(TaskId(state), "Vavo Vedavu abort, see its printout");
        if (state.task)
            state.task->SetStatus(knTask::Unsuccessful);
        state.errors = 1;
        return;
    }
    if (outcome == Outcome::Errors && !options.fixBad) {
        knCkRbldMarkDamaged(path.c_str());
        state.errors = 1;
        return;
    }
    if (options.compactGood && Running(state) &&
        (outcome == Outcome::Clean || outcome == Outcome::Warnings)) {
        if (outcome == Outcome::Warnings)
            state.warnings = 1;
        Send(writer, check::Phase::CompactBegins, path);
        const short status = knUpgradeDataFile(&writer, path.c_str(), check::RunMode::Compact, TaskId(state));
        if (status != Status::Ok && status != Status::Cancelled)
            state.errors = 1;
    } else if (options.fixBad && outcome == Outcome::Errors) {
        writer.SetCompact(false);
        writer.SetFix(false);
        writer.SetOutcome(0);
        writer.SetLimitLines(false);
        writer.SetErrorShown(false);
        bool fixed = false;
        {
            knCkRbldRun fix(sink, xio_request_callback, xio_expand_description, nullptr, progress,
                            knVavoVedavuFileCodeCheck, path.c_str(), dictionary.c_str(), check::kFixMode);
            fixed = fix.Run();
        }
        state.fixes = 1;
        if (application && application->CheckTerminate()) {
            knCkRbldMarkDamaged(path.c_str());
            application->Terminate();
        } else if (!fixed) {
            // A file whose fix failed stays refused by ordinary opens until a fix succeeds.
            knCkRbldMarkDamaged(path.c_str());
            state.errors = 1;
        }
    } else if (outcome == Outcome::Stopped) {
        state.errors = 1;
    } else if (outcome == Outcome::Warnings) {
        state.warnings = 1;
    }
}

std::string CompanyName()
{
    xc_control_def control{};
    xc_get_control_def(&control);
    return std::string(TextOf(control.name));
}

} // namespace

void knFileLocationDir(const char* type, char* path)
{
    const std::string folder = LocationFolder(TextOrEmpty(type).data());
    std::string result;
    if (folder.starts_with("\\") && !folder.starts_with("\\\\")) {
        if (const char drive = CurrentDrive())
            result = std::string(1, drive) + ":";
    } else if (!folder.starts_with("\\\\") && folder.find(':') == std::string::npos) {
        // A universal path stands as it is; only a relative folder gets the current one in front.
        std::string current = GetCurrentDirectory();
        if (!current.empty()) {
            if (current.back() != '\\')
                current += '\\';
            result = current;
        }
    }
    result += folder;
    if (!folder.empty() && result.back() != '\\')
        result += '\\';
    result = std::string(Trim(result, " "));
    std::strncpy(path, result.c_str(), kPathSize - 1);
    path[kPathSize - 1] = '\0';
}

bool knVavoVedavuFileCodeCheck(const char* path, short file, short code, bool change, short* proper)
{
    const std::string text(TextOrEmpty(path));
    if (text.size() <= 3)
        return true;
    const std::string type = text.substr(text.size() - 3);
    x_kn_nam_info entry{};
    if (xa_get_kn_nam(1, &entry, Lower(type).c_str()) < 1)
        return true;
    const short names = std::clamp<short>(short{entry.file_code_count}, 0, 5); // packed: copied, not bound
    if (names < 2) {
        if (names == 1 && code != 0 && code != 1) {
            *proper = 1;
            if (change)
                xio_chg_file_code(file, 1);
            return false;
        }
        return true;
    }
    bool mayBeNamed = false;
    LocationFolder(type, &mayBeNamed);
    if (mayBeNamed) {
        if (code != 0)
            return true;
        *proper = -1;
        return false;
    }
    std::string base =
        text.substr(text.find_last_of(":\\") == std::string::npos ? 0 : text.find_last_of(":\\") + 1);
    if (base.size() > 255)
        base.resize(255);
    if (base.size() > 3)
        base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    for (short i = 0; i < names; ++i) {
        if (!EqualNoCase(TextOf(entry.file_code_names[i]), base))
            continue;
        const short wanted = static_cast<short>(1 << i);
        if (code == wanted)
            return true;
        *proper = wanted;
        if (change)
            xio_chg_file_code(file, wanted);
        return false;
    }
    return true;
}

void knVavoVedavuFolderFiles(knVavoVedavuState& state)
{
    state.folderFiles.clear();
    state.folderTop = 0;
    const bool upgrade = state.options.upgrade != 0;
    bool vlAdded = false;
    const auto addVl = [&] {
        if (!vlAdded && upgrade)
            AddNamed(state, "VLS", "VL", "");
        vlAdded = true;
    };
    const knApplication* application = KNGetApplication();
    const std::string abbreviation = application ? std::string(application->Abbr()) : std::string();
    for (const x_kn_nam_info& entry : Catalogue()) {
        const std::string id(TextOf(entry.id));
        if (CompareNoCase(id, "vls") > 0)
            addVl();
        if (entry.no_dct)
            continue;
        const std::string type = Upper(id);
        const std::string code = type.substr(0, 2);
        const size_t before = state.folderFiles.size();
        bool mayBeNamed = false;
        const std::string folder = LocationFolder(type, &mayBeNamed);
        if (mayBeNamed) {
            AddNamed(state, type, code, "");
        } else {
            const short names =
                std::clamp<short>(short{entry.file_code_count}, 0, 5); // packed: copied, not bound
            for (short n = 0; n < names; ++n) {
                const std::string name(TextOf(entry.file_code_names[n]));
                if (!knFileExists(folder + name + "." + type))
                    continue;
                const std::string what = CapitalFirst(std::string(TextOf(entry.name)));
                const std::string text = names < 2
                                             ? Format("%s  %s file", code.c_str(), what.c_str())
                                             : Format("%s  %s %s file", code.c_str(),
                                                      CapitalFirst(name).c_str(), TextOf(entry.name).data());
                state.folderFiles.push_back({text, name + "." + id});
            }
        }
        if (state.folderTop == 0 && state.folderFiles.size() > before && EqualNoCase(code, abbreviation))
            state.folderTop = static_cast<short>(before + 1);
    }
    addVl();
    if (upgrade)
        AddNamed(state, "QUE", "", "    ");
    state.folderFilesEmpty = state.folderFiles.empty() ? 1 : 0;
    if (state.folderFilesEmpty)
        state.folderFiles.push_back({"No files available", ""});
    const auto count = static_cast<short>(state.folderFiles.size());
    state.folderTop = std::max<short>(std::min<short>(state.folderTop, static_cast<short>(count - 5)), 1);
}

void knVavoVedavuFolder(knVavoVedavuState& state, knCkRbldEventHandler& writer)
{
    knVavoVedavuFolderFiles(state);
    if (state.folderFilesEmpty)
        return;
    std::vector<std::string> names;
    for (const knVavoVedavuItem& item : state.folderFiles) {
        const bool chosen = state.options.allFiles     ? true
                            : state.options.allFolders ? AppSelected(state, item.key)
                                                       : IsListed(state, item.key);
        if (chosen)
            names.push_back(item.key);
    }
    if (names.size() > 1)
        VlFilesLast(names);
    for (const std::string& name : names) {
        if (!Running(state))
            return;
        std::string path = name;
        if (name.size() >= 4) {
            char folder[kPathSize] = {};
            knFileLocationDir(name.substr(name.size() - 3).c_str(), folder);
            path = std::string(folder) + name;
        }
        if (state.options.installUpgrade) {
            if (knStatusWindowCancelled)
                return;
            knStatusWindowData data;
            CopyText(data.path, path);
            CopyText(data.statusLine, CompanyName());
            std::optional<check::StatusWindow> window;
            const knApplication* application = KNGetApplication();
            if (!application || !application->InBackground())
                window.emplace(data, TaskId(state));
            const short status =
                knUpgradeDataFile(&writer, path.c_str(), check::RunMode::InstallWindow, TaskId(state));
            if (status != Status::Ok && status != Status::Cancelled)
                state.errors = 1;
            if (status == Status::Cancelled)
                return;
        } else if (state.options.upgrade) {
            const short status =
                knUpgradeDataFile(&writer, path.c_str(), check::RunMode::Reported, TaskId(state));
            if (status != Status::Ok && status != Status::Cancelled)
                state.errors = 1;
        } else {
            CheckFile(state, writer, path);
        }
    }
}

void knVavoVedavuAllFolders(knVavoVedavuState& state, knCkRbldEventHandler& writer)
{
    const std::string startFolder = GetCurrentDirectory();
    std::vector<std::string> folders;
    {
        std::ifstream list(HostPathOf(std::string(knPath::Miscellaneous("kn.dir"))));
        for (std::string line; std::getline(list, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            if (line.size() > 255)
                line.resize(255);
            if (!line.empty())
                folders.push_back(line);
        }
    }
    int32_t usable = 0;
    for (int drive = 0; drive < 26; ++drive)
        if (FolderExists(std::string(1, static_cast<char>('A' + drive)) + ":\\"))
            usable |= 1 << drive;
    usable &= kAllDrives;

    // The drive file is read and written by one station at a time: one that holds it too long is not
    // waited for without end.
    const std::string driveFile(knPath::Miscellaneous("kn.drv"));
    File drives;
    for (const uint64_t start = GetTickCount64();;) {
        drives = File(driveFile, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        if (drives || x_io_status() != IoStatus::InUse || GetTickCount64() - start >= kDriveFileWait)
            break;
        Sleep(100);
    }
    if (!drives && x_io_status() != IoStatus::InUse)
        drives = File(driveFile, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    if (!drives)
        x_abort_message(0, kDriveFileUnavailable);
    const knApplication* application = KNGetApplication();
    const std::string station = application ? std::string(application->StationName()) : std::string();
    int32_t search = 0;
    bool found = false;
    for (DriveRecord record{}; drives.Read(&record, sizeof record);)
        if (EqualNoCase(TextOf(record.station), station)) {
            search = record.drives & usable;
            found = true;
            break;
        }
    if (!found) {
        DriveRecord record{.drives = usable & kNotFloppies};
        CopyText(record.station, station);
        if (!drives.Seek(drives.Size()) || !drives.Write(&record, sizeof record) || !drives.Close())
            x_abort_message(0, kDriveFileUnwritable);
        search = record.drives;
    }
    drives = File();

    for (int drive = 0; drive < 26 && Running(state); ++drive) {
        if ((search & (1 << drive)) == 0)
            continue;
        const std::string letter = std::string(1, static_cast<char>('A' + drive)) + ":";
        for (const std::string& line : folders) {
            if (!Running(state))
                break;
            char company[kPathSize] = {};
            const std::string folder = letter + line;
            if (xc_get_company_name((folder + "\\kn.ctl").c_str(), company) == 0 ||
                !SetCurrentDirectory(folder))
                continue;
            xc_cls_control_file(xc_open_control_file(0));
            knVavoVedavuFolder(state, writer);
        }
    }
    SetCurrentDirectory(startFolder);
    xc_cls_control_file(xc_open_control_file(0));
}

std::string knVavoVedavuStatusMessage(const knVavoVedavuState& state)
{
    if (state.fixes)
        return "Completed with Fixes - See Printout";
    if (state.errors)
        return "Completed with Errors - See Printout";
    if (state.warnings)
        return "Completed with Warnings - See Printout";
    return {};
}

void knVavoVedavuRemoveInstallDictionaries()
{
    for (const std::string& name : Listed(std::string(knPath::Install("*.dct")))) {
        // A name of fewer than three characters before its extension names no type: it is left.
        if (name.size() < 7)
            continue;
        DeleteFile(std::string(knPath::Install()) + name.substr(name.size() - 7, 3) + ".dct");
    }
}
