// The run of the Vavo Vedavu, Upgrade Files and the install upgrade over the data files of a folder, and over
// every folder of the folder list on the drives this station searches.
#include "filecheck/upgrade.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/path.h"
#include "base/values.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check.h"
#include "filecheck/detail/ascii_case.h"
#include "filecheck/detail/catalogue.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/rebuild.h"
#include "filecheck/report.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/internal/file_types.h"
#include "folders/internal/held_control.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

using namespace kn;

namespace {

// Lists the data files of a folder, picks those the options ask for, and checks, compacts, fixes
// or upgrades them one after another. knVavoVedavuFolder does this for the current folder;
// knVavoVedavuAllFolders calls it for each listed folder on the station's drives, after making
// that folder current and loading its control file. The state object carries the list, the options
// and the error, fix and warning flags, which add up over the files and at the end choose the
// status message. Between files the loops ask the task whether it still runs.
constexpr int32_t kAllDrives = 0x3FFFFFF;
// Drive masks have bit 0 for A:, so this one leaves out A: and B:.
constexpr int32_t kNotFloppies = 0x3FFFFFC;
constexpr uint64_t kDriveFileWait = 10'000; // milliseconds that a drive file in use is waited for

#pragma pack(push, 1)
// One record of the drive file, read and written as raw bytes; the packing and the size check keep
// its 20-byte layout, since records are found by stepping through the file in that size.
struct DriveRecord {
    char station[16];
    int32_t drives;
};
#pragma pack(pop)
static_assert(sizeof(DriveRecord) == 20);

using check::Lower;
using check::Upper;

// A name in a list line: its first letter upper-cased, the rest as the catalogue has it.
std::string UpperFirst(std::string text)
{
    if (!text.empty())
        text[0] = AsciiUpper(text[0]);
    return text;
}

// A file name as the list's key: lower-cased, but for its first letter.
std::string CapitalFirst(std::string text)
{
    return UpperFirst(Lower(std::move(text)));
}

// The module that takes over an old file's type keeps the old type's location in the control file.
void CopyLocation(const std::string& from, const std::string& to)
{
    xc_file_def location{};
    // The lookup and the write share one structure: only the kind is replaced before the write, so
    // the new type gets every other setting of the old one.
    CopyText(location.kind, Upper(from));
    if (xc_get_file_control_def(&location) != 1)
        return;
    const short control = xc_open_control_file(ControlFileMode::Write);
    if (control < 0)
        return;
    CopyText(location.kind, Upper(to));
    xc_put_file_control_def(&location);
    // A location the file could not take is dropped from the copy as well, so that this run and the next
    // start of the application look for the new type's files in the same place.
    if (xc_wr_control_file(control) == 0)
        xc_rd_control_file(control);
    xc_cls_control_file(control);
}

// A file of the type whose listing is taken over by another module.
bool MovesToNewModule(const std::string& type, const std::string& path)
{
    // AddNamed and the catalogue loop skip the files this accepts, because knVavoVedavuZvFiles and
    // knVavoVedavuUyFiles list them under the new module's code.
    if (EqualNoCase(type, "ZVM") || EqualNoCase(type, "ZVT"))
        return knZvFileNeedsConversion(path.c_str());
    return EqualNoCase(type, "UYI") && knUjInstalled();
}

bool Running(const knVavoVedavuState& state)
{
    // A run without a task cannot be stopped through one, so it counts as running.
    return !state.task || state.task->Status() == knTask::Running;
}

short TaskId(const knVavoVedavuState& state)
{
    return state.task ? static_cast<short>(state.task->ID()) : short{0};
}

// Adds every file of the type in its folder. With code "VL" and no prefix, "PAYROLL.VLS" gets the
// line "VL  Payroll.vls" and the key "Payroll.vls"; a prefix takes the place of the code and its
// two blanks.
void AddNamed(knVavoVedavuState& state, const std::string& type, const std::string& code,
              const std::string& prefix)
{
    const std::string folder = TypeFolder(type);
    for (const std::string& name : kn::check::Listed(folder + "*." + type)) {
        if (MovesToNewModule(type, folder + name))
            continue;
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
    // "Master.wxm" gives "wx": the first two letters of the extension are the application code.
    const std::string code = name.substr(name.size() - 3, 2);
    // The keys lie one after another in a single string, each ended by a zero byte. Stepping by
    // the length plus one passes that byte, and moves on even over an empty key.
    for (size_t at = 0; at < state.keys.size();) {
        const std::string key(state.keys.c_str() + at);
        if (EqualNoCase(key, code))
            return true;
        at += key.size() + 1;
    }
    return false;
}

// Reads the same packed keys as AppSelected, but here they are whole file names.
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
    // Finds the last VL file from the back. There is nothing to move if there is none, or if it
    // already ends the list.
    const auto last = std::find_if(names.rbegin(), names.rend(), IsVlFile);
    if (last == names.rend() || last == names.rbegin())
        return;
    auto end = last.base(); // one past the last VL file
    auto begin = std::prev(end);
    // Widens the range to the whole run of neighbouring VL files; one standing apart from that run
    // would not be moved, so the list must keep them together.
    while (begin != names.begin() && IsVlFile(*std::prev(begin)))
        --begin;
    // The rotation keeps the order within both groups: a.wxm, b.vls, c.vls, d.que becomes a.wxm,
    // d.que, b.vls, c.vls.
    std::rotate(begin, end, names.end());
}

void Send(knCkRbldEventHandler& writer, int32_t phase, const std::string& path)
{
    knCkRbldEvent event(phase, check::EventKind::Run, path, {}, 0, 0, 0, 0);
    writer.HandleEvent(&event);
}

// Runs the check on one file and then acts on the outcome the writer has gathered: mark it
// damaged, compact it, or run again in fix mode. Results reach the caller through the state's
// flags and, when memory runs out, the task's status.
void CheckFile(knVavoVedavuState& state, knCkRbldEventHandler& writer, const std::string& path)
{
    const knCkRbldSink sink(&writer, &knCkRbldEventHandler::HandleEvent);
    // The dictionary is named after the file's extension: a file ending in ".wxm" is checked
    // against WXM.DCT in the dictionaries folder.
    const std::string dictionary =
        Upper(std::string(knPath::Dictionaries()) +
              (path.size() >= 4 ? path.substr(path.size() - 3) : std::string()) + ".DCT");
    const check::ProgressFns progress{knVavoVedavuExamineProgress, knVavoVedavuRecreateProgress,
                                      knVavoVedavuLengthsProgress};
    const knVavoVedavuOptions& options = state.options;
    // The writer serves all files in turn, so its settings and its outcome are set anew here;
    // otherwise the outcome of the file before could decide what happens to this one.
    writer.SetCompact(options.compactGood != 0);
    writer.SetFix(options.fixBad != 0);
    writer.SetOutcome(0);
    writer.SetLimitLines(true);
    writer.SetErrorShown(false);
    // The run is gone before the file is marked, compacted or fixed: its end closes the file.
    {
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, knVavoVedavuKeyFormatCheck,
                        progress, knVavoVedavuFileCodeCheck, path.c_str(), dictionary.c_str(), 1);
        run.Run();
    }
    knApplication* application = KNGetApplication();
    if (application && application->CheckTerminate())
        application->Terminate();
    const int32_t outcome = writer.Outcome();
    using check::Outcome;
    if (outcome == Outcome::OutOfMemory) {
        x_log(TaskId(state), "Vavo Vedavu abort, see its printout");
        // With this status Running turns false, so the loops over files and folders end instead of
        // meeting the same shortage again.
        if (state.task)
            state.task->SetStatus(knTask::Unsuccessful);
        state.errors = 1;
        return;
    }
    // With no fix asked for, the damage is recorded in the file itself and the run counts as
    // having errors.
    if (outcome == Outcome::Errors && !options.fixBad) {
        knCkRbldMarkDamaged(path.c_str());
        state.errors = 1;
        return;
    }
    // Only a file that came through without errors is compacted, and not once the task has been
    // stopped. Warnings are noted here because this branch keeps the last one from being reached.
    if (options.compactGood && Running(state) &&
        (outcome == Outcome::Clean || outcome == Outcome::Warnings)) {
        if (outcome == Outcome::Warnings)
            state.warnings = 1;
        Send(writer, check::Phase::CompactBegins, path);
        const short status = knUpgradeDataFile(&writer, path.c_str(), check::RunMode::Compact, TaskId(state));
        // A compact the user cancelled is not a failure.
        if (status != Status::Ok && status != Status::Cancelled)
            state.errors = 1;
    } else if (options.fixBad && outcome == Outcome::Errors) {
        // The second run is a fix and nothing else: the compact and fix settings go off, and the
        // outcome of the check is cleared so that the fix starts with its own.
        writer.SetCompact(false);
        writer.SetFix(false);
        writer.SetOutcome(0);
        writer.SetLimitLines(false);
        writer.SetErrorShown(false);
        bool fixed = false;
        {
            knCkRbldRun fix(sink, xio_request_callback, xio_expand_description, knVavoVedavuKeyFormatCheck,
                            progress, knVavoVedavuFileCodeCheck, path.c_str(), dictionary.c_str(),
                            check::kFixMode);
            fixed = fix.Run();
        }
        if (application && application->CheckTerminate()) {
            // A fix that was stopped is no fix: the file stays refused until one succeeds.
            knCkRbldMarkDamaged(path.c_str());
            application->Terminate();
            return;
        }
        // Set for a failed fix too; the errors flag set below then wins in
        // knVavoVedavuStatusMessage.
        state.fixes = 1;
        if (!fixed) {
            // A file whose fix failed stays refused by ordinary opens until a fix succeeds.
            knCkRbldMarkDamaged(path.c_str());
            state.errors = 1;
        }
    } else if (outcome == Outcome::Stopped) {
        // A check that was stopped has not shown the file to be good, so it counts as an error.
        state.errors = 1;
    } else if (outcome == Outcome::Warnings) {
        state.warnings = 1;
    }
}

} // namespace

// Writes the full folder of a file type, ending in a backslash, to path, which must have room for
// kPathSize characters. With C:\work current, "\data" becomes "C:\data\" and "data" becomes
// "C:\work\data\"; a folder with a drive keeps it. An empty folder gives the current one.
void knFileLocationDir(const char* type, char* path)
{
    const std::string folder = TypeFolder(TextOrEmpty(type));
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
    // The test for an empty folder comes first, as result may be empty too and then has no last
    // character.
    if (!folder.empty() && result.back() != '\\')
        result += '\\';
    result = std::string(Trim(result, " "));
    // strncpy writes no terminator when the text fills the space, hence the line after it.
    std::strncpy(path, result.c_str(), kPathSize - 1);
    path[kPathSize - 1] = '\0';
}

// Returns true if the key text fits its kind and part. If not, error gets 1 for a character that
// is not allowed or 2 for a wrong length; when repairing, the repair text is emptied instead and
// error stays 0. minimum and maximum are written only once the length is tested, so after an early
// return they hold what the caller put there.
bool knVavoVedavuKeyFormatCheck(short kind, short part, const x_value_def* value, x_value_def* repairText,
                                uint8_t repair, short* minimum, short* maximum, short* error)
{
    *error = 0;
    const bool repairing = repairText && repair;
    const x_value_def* tested = repairing ? repairText : value;
    const std::string_view text = tested ? TextOf(tested->alpha) : std::string_view();
    // Nothing to test passes: an empty text, a kind without sections, or a part outside 0 to 11
    // for accounts and 0 to 4 for other kinds.
    if (text.empty() || !xk_multi_section(kind) || part < 0 || part > (kind == kAccountKind ? 11 : 4))
        return true;
    const auto reject = [&](short code) {
        if (repairing)
            repairText->alpha[0] = '\0';
        else
            *error = code;
        return false;
    };
    const int n = xk_num_sections(kind) + 1;
    // Letters are those of the code page: a code typed as "ÉT-123" is no fault.
    if (n > 1 || kind != kAccountKind)
        for (const char c : text)
            if (!IsCodePageAlnum(c) && c != ' ')
                return reject(1);

    const auto w = [kind](short p) { return static_cast<int>(xk_width(kind, p)); };
    // These limits stand when no case below sets others; they let any ordinary length pass.
    int high = 9999;
    int low = 0;
    if (kind == kAccountKind) {
        const bool s = w(1) != 0;
        const bool p = w(5) != 0;
        // The widths count the separators, which the text does not have, so they are taken off.
        // With w(0) 12, n 2 and w(5) 0 the whole is 11 characters.
        const int whole = p ? w(0) - n : w(0) - n + 1;
        switch (part) {
        case AccountPart::Whole:
            high = whole;
            // The first section may be as short as one character while the rest keep their full
            // width: a whole of 11 with w(1) 3 may have 9 to 11. Without a first section the same
            // holds for w(4).
            low = s ? high - w(1) + 1 : high - w(4) + 1;
            break;
        case AccountPart::WithoutSuffix: {
            const int baseAndSuffix = p ? w(7) - 1 : w(7);
            high = whole;
            low = s ? baseAndSuffix : baseAndSuffix - w(4) + 1;
            break;
        }
        case AccountPart::Level1:
            high = w(1);
            low = s ? 1 : 0;
            break;
        case AccountPart::Level2:
        case AccountPart::Level3:
        // These sections have a fixed width, so shorter text is refused as well.
        case AccountPart::Suffix: high = low = w(part); break;
        case AccountPart::Base:
            high = w(4);
            low = s ? w(4) : 1;
            break;
        case AccountPart::FullPrefix:
            high = s ? w(6) - n + 2 : 0;
            low = s ? high - w(1) + 1 : 0;
            break;
        case AccountPart::BaseAndSuffix:
            high = p ? w(7) - 1 : w(7);
            low = s ? high : high - w(4) + 1;
            break;
        case AccountPart::Levels1To2:
            // For n above 2, w(9) 7 and w(1) 3 allow 4 to 6 characters. With n at 1 both limits
            // are 0, and since empty text has already passed, any text is refused.
            high = n > 2 ? w(9) - 1 : n == 2 ? w(1) : 0;
            low = n > 2 ? high - w(1) + 1 : n == 2 ? 1 : 0;
            break;
        case AccountPart::Levels1To3:
            high = n == 4 ? w(10) - 2 : n == 3 ? w(9) - 1 : n == 2 ? w(1) : 0;
            low = n == 4 || n == 3 ? high - w(1) + 1 : n == 2 ? 1 : 0;
            break;
        case AccountPart::Levels2To3:
            high = n == 4 ? w(11) - 1 : n == 3 ? w(2) : 0;
            low = high;
            break;
        }
    } else if (!repairText || kind == 16 || kind == 18) {
        // A value being repaired is held to no length here, except in kinds 16 and 18.
        if (part == 0) {
            // For w(0) 10, n 2 and w(1) 4 the limits are 6 to 9; without a first section any
            // length from 1 up will do.
            high = w(0) - n + 1;
            low = w(1) != 0 ? high - w(1) + 1 : 1;
        } else if (part == 1) {
            high = w(1) != 0 ? w(1) : w(0);
            low = 1;
        } else {
            high = low = w(part);
        }
    }
    *minimum = static_cast<short>(low);
    *maximum = static_cast<short>(high);
    const auto length = static_cast<int>(text.size());
    if (length >= low && length <= high)
        return true;
    return reject(2);
}

// Returns true if the file code suits the file's name and type. Otherwise proper gets the code
// that would, or -1 if none can be told from the name, and with change set a known code is also
// written to the open file.
bool knVavoVedavuFileCodeCheck(const char* path, short file, short code, bool change, short* proper)
{
    const std::string text(TextOrEmpty(path));
    if (text.size() <= 3)
        return true;
    const std::string type = text.substr(text.size() - 3);
    const std::optional<x_kn_nam_info> found = check::CatalogueEntry(type);
    if (!found)
        return true;
    const x_kn_nam_info& entry = *found;
    const short names = check::FileCodeNames(entry);
    if (names < 2) {
        // A type with a single name takes 0 or 1 as its code.
        if (names == 1 && code != 0 && code != 1) {
            *proper = 1;
            if (change)
                xio_chg_file_code(file, 1);
            return false;
        }
        return true;
    }
    bool mayBeNamed = false;
    TypeFolder(type, &mayBeNamed);
    if (mayBeNamed) {
        // Files of such a type may have any name, so the name says nothing about the code; it just
        // must not be zero, and there is no value to put in its place.
        if (code != 0)
            return true;
        *proper = -1;
        return false;
    }
    std::string base =
        text.substr(text.find_last_of(":\\") == std::string::npos ? 0 : text.find_last_of(":\\") + 1);
    if (base.size() > 255)
        base.resize(255);
    // Takes off the point and the three-letter extension, leaving the name as the catalogue lists
    // it.
    if (base.size() > 3)
        base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    for (short i = 0; i < names; ++i) {
        if (!EqualNoCase(TextOf(entry.file_code_names[i]), base))
            continue;
        // Each catalogue name has its own bit: the first is code 1, the second 2, the third 4. A
        // name that matches none of them is left alone.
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

// Fills the state's list from the catalogue, one block of lines for each type, and sets folderTop,
// counted from 1, to the first line of the running application's own files.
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
    for (const x_kn_nam_info& entry : FileTypes()) {
        const std::string id(TextOf(entry.id));
        // The VL files are added ahead of the first type that sorts after "vls", or after the loop
        // if no such type comes. The flag keeps them from being added twice.
        if (CompareNoCase(id, "vls") > 0)
            addVl();
        const std::string type = Upper(id);
        const std::string code = type.substr(0, 2);
        // Taken before the old modules' files are added, so that those lines also count as the
        // start of this type's block.
        const size_t before = state.folderFiles.size();
        // Old files are listed under the type that takes them over. This stands before the no_dct
        // test, which would otherwise skip them along with the type.
        if (type == "WXM")
            knVavoVedavuZvFiles("zvm", state);
        else if (type == "WXT")
            knVavoVedavuZvFiles("zvt", state);
        else if (type == "UJI")
            knVavoVedavuUyFiles("uyi", state);
        if (entry.no_dct)
            continue;
        bool mayBeNamed = false;
        const std::string folder = TypeFolder(type, &mayBeNamed);
        if (mayBeNamed) {
            AddNamed(state, type, code, "");
        } else {
            const short names =
                std::clamp<short>(short{entry.file_code_count}, 0, 5); // packed: copied, not bound
            for (short n = 0; n < names; ++n) {
                const std::string name(TextOf(entry.file_code_names[n]));
                const std::string path = folder + name + "." + type;
                if (!knFileExists(path) || MovesToNewModule(type, path))
                    continue;
                const std::string what(TextOf(entry.name));
                const std::string text =
                    names < 2
                        ? Format("%s  %s file", code.c_str(), UpperFirst(what).c_str())
                        : Format("%s  %s %s file", code.c_str(), UpperFirst(name).c_str(), what.c_str());
                state.folderFiles.push_back({text, name + "." + id});
            }
        }
        if (state.folderTop == 0 && state.folderFiles.size() > before && EqualNoCase(code, abbreviation))
            state.folderTop = static_cast<short>(before + 1);
    }
    addVl();
    if (upgrade)
        AddNamed(state, "QUE", "", "    ");
    // The flag is set before the placeholder line goes in: from then on the list is not empty, and
    // knVavoVedavuFolder relies on the flag to leave that line alone.
    state.folderFilesEmpty = state.folderFiles.empty() ? 1 : 0;
    if (state.folderFilesEmpty)
        state.folderFiles.push_back({"No files available", ""});
    const auto count = static_cast<short>(state.folderFiles.size());
    // Keeps at least six lines from the top line to the end: with 20 lines a top of 18 becomes 15.
    // A short list makes the difference negative, and the outer limit brings it back to 1.
    state.folderTop = std::max<short>(std::min<short>(state.folderTop, static_cast<short>(count - 5)), 1);
}

// Lists the old ZV files still to be converted under the WX code, and copies their location to the
// WX type: "zvm" goes to "WXM". If none is found, the control file is not touched.
void knVavoVedavuZvFiles(const char* type, knVavoVedavuState& state)
{
    const std::string zv = Lower(std::string(TextOrEmpty(type)));
    const std::string wx = "WX" + Upper(zv.substr(std::min<size_t>(zv.size(), 2)));
    bool mayBeNamed = false;
    const std::string folder = TypeFolder(zv, &mayBeNamed);
    // Where the files may have any name the folder is searched; otherwise just the fixed names
    // below are looked for.
    if (zv == "zvt" && mayBeNamed) {
        for (const std::string& name : kn::check::Listed(folder + "*." + zv)) {
            if (!knZvFileNeedsConversion((folder + name).c_str()))
                continue;
            const std::string key = CapitalFirst(name);
            state.folderFiles.push_back({"WX  " + key, key});
            CopyLocation(zv, wx);
        }
        return;
    }
    struct Named {
        const char* name;
        const char* text;
    };
    const std::vector<Named> named = zv == "zvm" ? std::vector<Named>{{"master", "WX  Master file"}}
                                                 : std::vector<Named>{{"current", "WX  Current time file"},
                                                                      {"history", "WX  History time file"}};
    for (const Named& file : named) {
        const std::string path = folder + file.name + "." + zv;
        if (!knFileExists(path) || !knZvFileNeedsConversion(path.c_str()))
            continue;
        state.folderFiles.push_back({file.text, std::string(file.name) + "." + zv});
        if (!folder.empty())
            CopyLocation(zv, wx);
    }
}

void knVavoVedavuUyFiles(const char* type, knVavoVedavuState& state)
{
    const std::string uy = Lower(std::string(TextOrEmpty(type)));
    const std::string folder = TypeFolder(uy);
    // Unless the new module is there to take it over, the file is left to the ordinary listing.
    if (!knFileExists(folder + "issue." + uy) || !knUjInstalled())
        return;
    state.folderFiles.push_back({"UJ  Issue file", "issue." + uy});
    if (!folder.empty())
        CopyLocation(uy, "UJI");
}

bool knZvFileNeedsConversion(const char* path)
{
    const std::string text(TextOrEmpty(path));
    if (text.size() < 4)
        return false;
    const std::string extension = text.substr(text.size() - 3);
    // A file with the same name under the WX extension means the conversion has been done. The new
    // extension follows the case of the old: "master.zvm" looks for "master.wxm", "MASTER.ZVM" for
    // "MASTER.WXM".
    if (EqualNoCase(extension.substr(0, 2), "ZV")) {
        const bool upper = extension[0] == 'Z';
        const std::string wx = text.substr(0, text.size() - 3) + (upper ? "WX" : "wx") + extension[2];
        if (knFileExists(wx))
            return false;
    }
    // The ZV module of that name is the new one, whose files stay where they are.
    x_kn_apl_info application{};
    if (xa_get_kn_apl(1, &application, "ZV") >= 1 && EqualNoCase(TextOf(application.name), "Pendlow"))
        return false;
    // The version check is off because an old version is just what this looks for; the file is
    // opened shared and read-only, since nothing but its definition is wanted.
    xio_open_def open{.read_only = 1, .share = Share::Shared, .no_version_check = 1};
    CopyText(open.path, text);
    if (xio_open_file(&open) != Status::Ok)
        return false;
    xio_file_def definition{};
    xio_get_def(open.file, &definition);
    xio_cls_file(open.file);
    // Compares the first character of the version: "3" needs conversion, "4" does not.
    return definition.version[0] < '4';
}

bool knUjInstalled()
{
    // Both are needed: the module registered as installed and its dictionary present.
    return xa_appl_installed("UJ") && knFileExists(std::string(knPath::Dictionaries("uji.dct")));
}

// Works on the folder that is current, with the control file loaded for it; both must be set
// before the call.
void knVavoVedavuFolder(knVavoVedavuState& state, knCkRbldEventHandler& writer)
{
    knVavoVedavuFolderFiles(state);
    if (state.folderFilesEmpty)
        return;
    std::vector<std::string> names;
    for (const knVavoVedavuItem& item : state.folderFiles) {
        // allFiles goes before allFolders. The keys hold application codes when all folders are
        // walked, as file names differ between folders, and whole file names when one folder is
        // done.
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
            // The list holds bare names; the folder is found again from the extension, so files of
            // one run may lie in different folders.
            char folder[kPathSize] = {};
            knFileLocationDir(name.substr(name.size() - 3).c_str(), folder);
            path = std::string(folder) + name;
        }
        if (state.options.installUpgrade) {
            if (knStatusWindowCancelled)
                return;
            // Declared before the window that is given it, so it is destroyed after it.
            knStatusWindowData data;
            CopyText(data.path, path);
            CopyText(data.statusLine, CompanyName());
            std::optional<check::StatusWindow> window;
            const knApplication* application = KNGetApplication();
            // In the background no window is opened, and the upgrade runs without one.
            if (!application || !application->InBackground())
                window.emplace(data, TaskId(state));
            const short status =
                knUpgradeDataFile(&writer, path.c_str(), check::RunMode::InstallWindow, TaskId(state));
            if (status != Status::Ok && status != Status::Cancelled)
                state.errors = 1;
            // In an install upgrade a cancel ends the whole folder; in the reported upgrade below,
            // the next file follows as long as the task runs.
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
    // The walk changes the current folder and the loaded control settings; both are put back at
    // the end.
    const std::string startFolder = GetCurrentDirectory();
    // A window that edits the folder's settings holds its control file, which nobody can change meanwhile,
    // and keeps its changes in the copy until its OK: they are put back after the walk, not read over.
    const std::optional<knControlFile> edited =
        ControlFileHeld() ? std::optional(*xc_get_control_object()) : std::nullopt;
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
    // Collects the drives whose root folder can be reached now, one bit for each letter.
    for (int drive = 0; drive < 26; ++drive)
        if (FolderExists(std::string(1, static_cast<char>('A' + drive)) + ":\\"))
            usable |= 1 << drive;
    usable &= kAllDrives;

    // The drive file is read and written by one station at a time: one that holds it too long is not
    // waited for without end.
    const std::string driveFile(knPath::Miscellaneous("kn.drv"));
    File drives;
    for (const uint64_t start = GetTickCount64();;) {
        // Share mode 0 keeps all others out while the file is open, so two stations cannot both
        // add a record in the same place.
        drives = File(driveFile, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        if (drives || x_io_status() != IoStatus::InUse || GetTickCount64() - start >= kDriveFileWait)
            break;
        Sleep(100);
    }
    // A missing file is created. One still in use is not tried again, and the run ends with the
    // fault below.
    if (!drives && x_io_status() != IoStatus::InUse)
        drives = File(driveFile, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    if (!drives)
        kn::Fatal(folders::Fault::DrivesNotOpened);
    const knApplication* application = KNGetApplication();
    // A record holds the station's name cut to its field, and is found by that, case and all, as the folder
    // search finds it.
    DriveRecord own{};
    CopyText(own.station, application ? std::string(application->StationName()) : std::string());
    const std::string station(TextOf(own.station));
    int32_t search = 0;
    bool found = false;
    for (DriveRecord record{}; drives.Read(&record, sizeof record);)
        if (TextOf(record.station) == station) {
            // Drives that cannot be reached now are left out for this run, while the stored record
            // keeps them.
            search = record.drives & usable;
            found = true;
            break;
        }
    if (!found) {
        // The record goes after the last whole record of the file, over a part of one that ends it: records
        // are read in steps of their size. A read that failed before the end leaves whole records after it,
        // which are kept.
        DriveRecord record = own;
        // A station without a record gets all its reachable drives except the floppies, and this
        // choice is stored for later runs.
        record.drives = usable & kNotFloppies;
        const int64_t size = drives.Size();
        // A file of 50 bytes has two whole records and 10 bytes over, so the new one goes to
        // offset 40.
        const int64_t at = size - size % int64_t{sizeof record};
        if (size < 0 || !drives.WriteAt(at, &record, sizeof record) || !drives.Close())
            kn::Fatal(folders::Fault::DrivesNotWritten);
        search = record.drives;
    }
    // Lets go of the drive file before the walk, which may be long and would otherwise keep the
    // other stations out of it.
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
            // A listed folder is passed over if its control file gives no company name or it
            // cannot be made current; the file locations found later depend on the current folder.
            if (xc_get_company_name((folder + "\\kn.ctl").c_str(), company) == 0 ||
                !SetCurrentDirectory(folder))
                continue;
            // A control file that names its company but cannot be loaded leaves the settings of the folder
            // before: its files would be taken from that folder's locations and reported under its name.
            const short control = xc_open_control_file(ControlFileMode::Read);
            if (control == kControlFileNotOpen)
                continue;
            xc_cls_control_file(control);
            knVavoVedavuFolder(state, writer);
        }
    }
    // The folder comes first, because the control file is opened without a path and should be that
    // of the starting folder.
    SetCurrentDirectory(startFolder);
    if (edited)
        *xc_get_control_object() = *edited;
    else
        xc_cls_control_file(xc_open_control_file(0));
}

std::string knVavoVedavuStatusMessage(const knVavoVedavuState& state)
{
    // A file left damaged, or a failed compact or upgrade, outweighs the fixes that others got.
    if (state.errors)
        return "Completed with Errors - See Printout";
    if (state.fixes)
        return "Completed with Fixes - See Printout";
    if (state.warnings)
        return "Completed with Warnings - See Printout";
    return {};
}

void knVavoVedavuRemoveInstallDictionaries()
{
    for (const std::string& name : kn::check::Listed(std::string(knPath::Install("*.dct")))) {
        // A name of fewer than three characters before its extension names no type: it is left.
        if (name.size() < 7)
            continue;
        // Takes the three characters before the extension as the type: "wxm.dct" gives "wxm",
        // whose dictionary is then deleted from the install folder.
        DeleteFile(std::string(knPath::Install()) + name.substr(name.size() - 7, 3) + ".dct");
    }
}
