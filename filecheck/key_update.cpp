// Switching alternate keys on and off. A key whose record type holds no record is switched in place.
// Otherwise the file is held exclusively from the moment the caller's handle closes until it is replaced:
// it is copied through that hold into a work file, the record type is emptied there, its keys switched and
// its records written back from the data file; only a work file that was completed and closed takes the
// data file's name, in one step. Until then the data file is never written.
#include "filecheck/upgrade.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/errors.h"
#include "base/path.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check_task.h"
#include "filecheck/detail/catalogue.h"
#include "filecheck/detail/hub_run.h"
#include "filecheck/detail/key_update.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/detail/upgrade_run.h"
#include "filecheck/report.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/internal/file_types.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "recmgr/internal/ixf.h"
#include "resources/messages/datafile.h"
#include "screen/window.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

xio_key_chg_def::xio_key_chg_def(short* file, short key, short activate)
    : file(file), type{}, fileCodes(0), key(key), activate(activate)
{}

xio_key_chg_def::xio_key_chg_def(const char* type, short fileCodes, short key, short activate)
    : file(nullptr), type{}, fileCodes(fileCodes), key(key), activate(activate)
{
    kn::CopyText(this->type, kn::TextOrEmpty(type).substr(0, 3));
}

xio_key_chg_def::xio_key_chg_def() : file(nullptr), type{}, fileCodes(0), key(0), activate(0) {}

namespace kn::check {

namespace {

constexpr size_t kCopyBlock = 10000;
constexpr int kProgressEvery = 20;
constexpr char kIncomplete[] = "   Key update didn't complete. Use KN Main-upgrade files to update this file";

bool Before(const knKeyChange& a, const knKeyChange& b)
{
    if (a.file && b.file)
        return a.file == b.file ? a.recordType < b.recordType : *a.file < *b.file;
    if (a.file || b.file)
        return a.file != nullptr;
    const int byType = CompareNoCase(a.type, b.type);
    return byType != 0 ? byType < 0 : a.fileCodeIndex < b.fileCodeIndex;
}

short Open(const std::string& path, const char* password, short share, short& file)
{
    xio_open_def open{.share = share};
    CopyText(open.path, path);
    CopyText(open.password, TextOrEmpty(password));
    const short status = xio_open_file(&open);
    file = status == Status::Ok ? open.file : short{0};
    return status;
}

} // namespace

KeyUpdate::KeyUpdate(const knCkRbldSink& sink, short hubWindow, bool window)
    : sink_(sink), hubWindow_(hubWindow), showWindow_(window)
{}

void KeyUpdate::Line(const std::string& text) const
{
    if (!sink_.IsSet())
        return;
    knCkRbldEvent event(Phase::None, EventKind::FreeText, text, {}, 0, 0, 0, 1);
    sink_(&event);
}

short KeyUpdate::Run(std::vector<xio_key_chg_def>& changes)
{
    for (const xio_key_chg_def& change : changes)
        RecordActivation(change);
    std::vector<knKeyChange> byFile;
    std::vector<knKeyChange> byType;
    short result = Split(changes, byFile, byType);
    short step = OpenFiles(byFile);
    if (result == Status::Ok)
        result = step;
    if (step != Status::Cancelled) {
        step = Types(byType);
        if (result == Status::Ok)
            result = step;
    }
    return result;
}

// The wish goes into the company's table of active keys, whatever becomes of the files.
void KeyUpdate::RecordActivation(const xio_key_chg_def& change)
{
    std::string type;
    if (change.file) {
        xio_file_def definition{};
        if (*change.file != 0)
            xio_get_def(*change.file, &definition);
        const std::string path(TextOf(definition.path));
        type = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
    } else {
        type = TextOf(change.type);
    }
    if (type.size() != 3)
        return;
    if (change.activate == 1)
        xc_activate_alt_key(type.c_str(), change.key);
    else
        xc_deactivate_alt_key(type.c_str(), change.key);
}

short KeyUpdate::Split(const std::vector<xio_key_chg_def>& changes, std::vector<knKeyChange>& byFile,
                       std::vector<knKeyChange>& byType)
{
    short result = Status::Ok;
    for (size_t order = 0; order < changes.size(); ++order) {
        const xio_key_chg_def& change = changes[order];
        const uint8_t activate = change.activate == 1 ? 1 : 0;
        if (change.file && *change.file != 0) {
            xio_key_def key{};
            if (knio_get_key_def(*change.file, change.key, &key, 0) != Status::Ok) {
                Line("   No file number of file type found. At least one key will not be updated");
                result = Status::FileNotFound;
                continue;
            }
            byFile.push_back({.file = change.file,
                              .recordType = key.record_type,
                              .key = change.key,
                              .activate = activate,
                              .order = order});
        } else if (change.type[0] != '\0') {
            const std::optional<x_kn_nam_info> entry = CatalogueEntry(change.type);
            if (!entry) {
                Line(Format("   No entry for %s in KN.NAM. Keys for this file type won't be updated",
                            change.type));
                result = Status::FileNotFound;
                continue;
            }
            for (short name = 0; name < FileCodeNames(*entry); ++name)
                if (change.fileCodes == 0 || (change.fileCodes & (1 << name)) != 0) {
                    knKeyChange own{
                        .fileCodeIndex = name, .key = change.key, .activate = activate, .order = order};
                    CopyText(own.type, TextOf(change.type));
                    byType.push_back(own);
                }
        } else {
            Line("   No file number of file type found. At least one key will not be updated");
            result = Status::FileNotFound;
        }
    }
    return result;
}

short KeyUpdate::OpenFiles(std::vector<knKeyChange>& changes)
{
    std::ranges::stable_sort(changes, Before);
    short first = Status::Ok;
    short last = Status::Ok;
    for (size_t start = 0; start < changes.size();) {
        size_t end = start + 1;
        while (end < changes.size() && *changes[end].file == *changes[start].file)
            ++end;
        std::vector<knKeyChange> group(changes.begin() + static_cast<ptrdiff_t>(start),
                                       changes.begin() + static_cast<ptrdiff_t>(end));
        last = UpdateFile(group, true);
        if (first == Status::Ok)
            first = last;
        if (last == Status::Cancelled)
            break;
        start = end;
    }
    return first != Status::Ok ? first : last;
}

short KeyUpdate::Types(std::vector<knKeyChange>& changes)
{
    std::ranges::stable_sort(changes, Before);
    short first = Status::Ok;
    for (size_t start = 0; start < changes.size();) {
        bool mayBeNamed = false;
        const std::string folder = TypeFolder(changes[start].type, &mayBeNamed);
        size_t end = start + 1;
        while (end < changes.size() && EqualNoCase(changes[end].type, changes[start].type) &&
               (mayBeNamed || changes[end].fileCodeIndex == changes[start].fileCodeIndex))
            ++end;
        std::vector<knKeyChange> group(changes.begin() + static_cast<ptrdiff_t>(start),
                                       changes.begin() + static_cast<ptrdiff_t>(end));
        const short result = TypeGroup(group, mayBeNamed, folder);
        if (first == Status::Ok)
            first = result;
        if (result == Status::Cancelled)
            break;
        start = end;
    }
    return first;
}

short KeyUpdate::TypeGroup(std::vector<knKeyChange>& group, bool mayBeNamed, const std::string& folder)
{
    short first = Status::Ok;
    const auto unopened = [&](const std::string& path, short status) {
        Line(Format("Updating keys for %s", ToUpper(path).c_str()));
        Line("   Unable to open file:");
        Line(OpenFailureLine(status));
        Line(kIncomplete);
        Line(" ");
    };
    // Each file's changes take its number and the record types of its own keys.
    const auto take = [&](std::vector<knKeyChange>& changes, short& file) {
        for (knKeyChange& change : changes) {
            xio_key_def key{};
            knio_get_key_def(file, change.key, &key, 0);
            change.file = &file;
            change.recordType = key.record_type;
        }
    };
    const std::string type(TextOf(group.front().type));
    if (mayBeNamed) {
        for (const std::string& name : Listed(folder + "*." + type)) {
            const std::string path = folder + name;
            short file = 0;
            const short status = Open(path, "", Share::Exclusive, file);
            if (first == Status::Ok)
                first = status;
            if (status != Status::Ok) {
                if (status != Status::Cancelled)
                    unopened(path, status);
                continue;
            }
            xio_file_def definition{};
            xio_get_def(file, &definition);
            const auto code = static_cast<uint16_t>(definition.file_code);
            // The group holds a change for each file-code name; a file of several codes takes them all, and
            // the filter keeps the request's last word on each key.
            std::vector<knKeyChange> own;
            for (const knKeyChange& change : group)
                if (code == 0 || (change.fileCodeIndex < 16 && (code & (1U << change.fileCodeIndex)) != 0))
                    own.push_back(change);
            if (own.empty()) {
                xio_cls_file(file);
                continue;
            }
            take(own, file);
            const short result = UpdateFile(own, false);
            if (first == Status::Ok)
                first = result;
            if (result == Status::Cancelled)
                break;
        }
        return first;
    }
    const std::optional<x_kn_nam_info> entry = CatalogueEntry(type);
    const short index = group.front().fileCodeIndex;
    if (!entry || index < 0 || index >= FileCodeNames(*entry))
        return Status::Ok;
    const std::string path = folder + std::string(TextOf(entry->file_code_names[index])) + "." + type;
    if (!knFileExists(path))
        return Status::Ok;
    short file = 0;
    const short status = Open(path, "", Share::Exclusive, file);
    if (status != Status::Ok) {
        if (status != Status::Cancelled)
            unopened(path, status);
        return status;
    }
    take(group, file);
    return UpdateFile(group, false);
}

short KeyUpdate::UpdateFile(std::vector<knKeyChange>& changes, bool reopen)
{
    if (!changes.front().file)
        kn::Fatal(datafile::Fault::KeyChangeWithoutFile);
    short* const number = changes.front().file;
    xio_file_def definition{};
    xio_get_def(*number, &definition);
    const std::string shown(TextOf(definition.path));
    const std::string password(TextOf(definition.password));
    Line(Format("Updating keys for %s", shown.c_str()));
    // Closed and opened again by the whole path: the name given may be relative to a folder that another
    // company's choice has replaced, where another file may have that name. A whole path longer than an
    // open takes would open nothing, and the caller would lose its file: that one goes by the name given.
    const std::string held = EnginePath(*number);
    const std::string& path = held.empty() || held.size() >= sizeof(xio_open_def{}.path) ? shown : held;

    Filter(changes, reopen);
    short result = Status::Ok;
    if (!changes.empty()) {
        result = LockFile(*number, path, password);
        if (result == Status::Ok) {
            if (hubWindow_ != 0 && showWindow_)
                xw_hide_window(hubWindow_);
            knStatusWindowData data;
            data.upgrading = 0;
            CopyText(data.path, shown);
            {
                std::optional<StatusWindow> window;
                if (showWindow_)
                    window.emplace(data, 0);
                window_ = window ? window->Number() : short{0};
                result = Rebuild(changes, path, password);
                window_ = 0;
            }
            // The progress window disabled the frame while it was shown.
            if (const knApplication* application = KNGetApplication();
                application && application->MainWindow())
                EnableWindow(application->MainWindow()->m_hWnd, true);
        }
        // Whatever happened, nothing of ours holds the file now.
        if (held_ != 0)
            xio_cls_file(std::exchange(held_, 0));
        if (reopen && *number == 0)
            Open(path, password.c_str(), Share::Shared, *number);
    }
    if (result != Status::Ok) {
        Line(kIncomplete);
        Line(" ");
    } else {
        Line("   Keys updated successfully");
        Line(" ");
    }
    return result;
}

void KeyUpdate::Filter(std::vector<knKeyChange>& changes, bool reopen)
{
    short* const number = changes.front().file;
    // The last change of a key in the request is its word on it, as in the company's table of keys. An
    // earlier one would be weighed against the file as it is now: off before on, of a key that is on, would
    // drop the "on" as done and switch the key off. One change of the caller for several file codes of the
    // file is told once.
    std::map<short, size_t> last; // by key, the place in `changes` of the request's last word on it
    for (size_t at = 0; at < changes.size(); ++at)
        if (const auto [word, first] = last.try_emplace(changes[at].key, at);
            !first && changes[word->second].order <= changes[at].order)
            word->second = at;
    std::vector<knKeyChange> words;
    for (size_t at = 0; at < changes.size(); ++at)
        if (last.at(changes[at].key) == at)
            words.push_back(changes[at]);
    changes = std::move(words);
    std::erase_if(changes, [&](const knKeyChange& change) {
        xio_key_def key{};
        if (knio_get_key_def(*change.file, change.key, &key, 0) != Status::Ok)
            return false;
        if ((key.inactive == 0) == (change.activate == 1))
            return true;
        if (knio_rd_first(*change.file, change.recordType, kPrimaryKey, kNoLock) != Status::AtStart)
            return false;
        const short status = change.activate ? knio_activate_key(*change.file, change.key)
                                             : knio_deactivate_key(*change.file, change.key);
        return status == Status::Ok;
    });
    if (changes.empty() && !reopen)
        xio_cls_file(std::exchange(*number, 0));
}

// The caller's handle closes and ours opens at once, exclusively: from here to the swap, nobody else can
// write what the work file would not have.
short KeyUpdate::LockFile(short& number, const std::string& path, const std::string& password)
{
    // A close that failed may have lost what the caller wrote, or left the file half written: it is not
    // copied, and the caller hears of it.
    if (const short closed = xio_cls_file(std::exchange(number, 0)); closed != Status::Ok) {
        Line("   Unable to close file, keys not updated");
        return closed;
    }
    if (Open(path, password.c_str(), Share::Exclusive, held_) != Status::Ok) {
        Line("   File in use, keys not updated");
        return Status::InUse;
    }
    const HANDLE handle = EngineHandle(held_);
    const int64_t size = handle == INVALID_HANDLE_VALUE ? -1 : GetFileSize(handle);
    if (size < 0) {
        Line("   File in use, keys not updated");
        return Status::InUse;
    }
    const char letter = path.size() > 1 && path[1] == ':' ? AsciiUpper(path[0]) : CurrentDrive();
    if (!datafile::DriveHasRoom(letter >= 'A' && letter <= 'Z' ? letter : 'C', static_cast<uint64_t>(size))) {
        Line(Format("   Not enough disk space, %s bytes required. Keys not updated",
                    WithCommas(size).c_str()));
        return Status::NoRoom;
    }
    return Status::Ok;
}

short KeyUpdate::Rebuild(const std::vector<knKeyChange>& changes, const std::string& path,
                         const std::string& password)
{
    std::string workPath;
    short result = CopyFile(path, workPath);
    if (result == Status::Ok)
        result = knUpgradeVerify(sink_, workPath.c_str(), RunMode::KeyUpdate);
    short work = 0;
    if (result == Status::Ok && Open(workPath, password.c_str(), Share::Exclusive, work) != Status::Ok) {
        Line("   Unable to open temp file, keys not updated");
        result = Status::IoError;
    }
    // The work file is ours alone and is deleted after any failure: it needs no rollback of its own, only
    // to be whole when it closes, and the swap flushes it.
    if (work != 0) {
        knio_file_block* block = nullptr;
        if (knio_get_file(work, 1, 0, &block) == Status::Ok && block && block->engine)
            ixf_set_commit_mode(block->engine.get(), kn::recmgr::kCommitDeferred);
    }
    // The records moved, by record type: a later change of a type switched already tells its type's count,
    // also where changes by type come in the caller's order, with other types between.
    std::map<short, int32_t> moved;
    for (const knKeyChange& change : changes) {
        if (result != Status::Ok)
            break;
        result = Change(changes, change, held_, work, moved[change.recordType]);
    }
    if (work != 0) {
        const short closed = knio_cls_file(work);
        if (result == Status::Ok && closed != Status::Ok) {
            Line("   Unable to complete key creation. Keys not updated.");
            result = closed;
        }
    }
    if (result != Status::Ok) {
        if (!workPath.empty())
            ixf_delete_file(workPath.c_str());
        return result;
    }
    // Our hold on the data file becomes the hold on the old file: nobody can open the name in between.
    const HANDLE original = EngineHandle(held_);
    if (original == INVALID_HANDLE_VALUE || !ReplaceOpenFile(original, workPath)) {
        if (!knFileExists(workPath))
            return Status::Ok; // it took the name; only its folder's flush failed
        // The data file is whole under its name: the work file is of no more use.
        ixf_delete_file(workPath.c_str());
        Line("   Unable to remove original file, keys not updated");
        return Status::InUse;
    }
    return Status::Ok;
}

short KeyUpdate::CopyFile(const std::string& path, std::string& workPath)
{
    const HANDLE source = EngineHandle(held_);
    const int64_t size = GetFileSize(source);
    const size_t folderEnd = path.rfind('\\');
    const std::string folder = folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1);
    File work;
    for (int tries = 0; tries < 100 && !work; ++tries) {
        char name[kPathSize] = {};
        CopyText(name, folder);
        knUpgradeTempName(name);
        workPath = TextOf(name);
        // It holds the file's records: nobody may read it who may not read the file.
        work = File(CreateFileLike(workPath, path, GENERIC_WRITE, 0, CREATE_NEW));
        if (!work && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!work) {
        workPath.clear();
        Line("   Unable to create temporary file, keys not updated");
        return Status::IoError;
    }
    std::vector<char> buffer(kCopyBlock + 1);
    short result = knUpgradeProgress("Copying file...", "", 0, window_);
    int64_t total = 0;
    size_t read = kCopyBlock;
    while (result == Status::Ok && read == kCopyBlock) {
        read = 0;
        if (!ReadFileAt(source, total, buffer.data(), kCopyBlock, &read) ||
            !work.Write(buffer.data(), read)) {
            Line("   I/O error copying file, keys not updated");
            result = Status::IoError;
            break;
        }
        total += static_cast<int64_t>(read);
        result = knUpgradeProgress("Copying file...", "",
                                   static_cast<short>(size > 0 ? total * 100 / size : 100), window_);
    }
    if (result == Status::Ok && (total != size || GetFileSize(work.Handle()) != size)) {
        Line("   I/O error copying file, keys not updated");
        result = Status::IoError;
    }
    if (!work.Close() && result == Status::Ok) {
        Line("   I/O error copying file, keys not updated");
        result = Status::IoError;
    }
    if (result != Status::Ok) {
        ixf_delete_file(workPath.c_str());
        workPath.clear();
    }
    return result;
}

short KeyUpdate::Change(const std::vector<knKeyChange>& changes, const knKeyChange& change, short data,
                        short work, int32_t& counter)
{
    xio_key_def key{};
    short result = knio_get_key_def(work, change.key, &key, 1);
    if (result != Status::Ok) {
        Line("   Unable to change key activations. Keys not updated.");
        return result;
    }
    if ((key.inactive != 0) == (change.activate == 1)) {
        result = Empty(work, change.recordType, data, counter);
        if (result == Status::Ok)
            result = SwitchKeys(changes, change.recordType, work);
        if (result == Status::Ok)
            result = Refill(data, work, change.recordType);
    }
    if (result == Status::Ok)
        Line(Format("%6ld %s %s successfully %s", static_cast<long>(counter), key.name,
                    counter == 1 ? "key" : "keys", change.activate ? "activated" : "deactivated"));
    return result;
}

short KeyUpdate::Empty(short work, short recordType, short data, int32_t& counter)
{
    counter = 0;
    xio_rec_def record{};
    knio_get_rec_def(work, recordType, &record, 1);
    const std::string text = Format("Preparing %s keys...", record.name);
    short result = knUpgradeProgress(text.c_str(), "", 0, window_);
    knio_start_writes(work);
    // Each record goes as it is read; the next one is read from where the deleted one was, so that the walk
    // never passes again over the emptied start of the index.
    for (bool first = true; result == Status::Ok; first = false) {
        result = first ? knio_rd_first(work, recordType, kPrimaryKey, kNoLock)
                       : knio_rd_next(work, recordType, kPrimaryKey, kNoLock);
        // The end of the walk is only the end once the type is empty from its start.
        if (result == Status::AtEnd && !first)
            result = knio_rd_first(work, recordType, kPrimaryKey, kNoLock);
        if (result != Status::Ok)
            break;
        // A record that cannot go ends the update: reading it again would find it again.
        result = knio_del_record(work, recordType);
        if (result != Status::Ok)
            break;
        if (++counter % kProgressEvery == 0) {
            knio_move_record(work, recordType, data, recordType);
            short percent = 0;
            if (knio_rd_record(data, recordType, kPrimaryKey, kNoLock) == Status::Ok)
                knio_get_relative_position(data, recordType, kPrimaryKey, &percent);
            result = knUpgradeProgress(text.c_str(), "", percent, window_);
        }
    }
    const short ended = knio_end_writes(work);
    if (result == Status::AtStart || result == Status::AtEnd)
        result = Status::Ok;
    if (result == Status::Ok)
        result = ended;
    if (result == Status::Ok)
        result = knUpgradeProgress(text.c_str(), "", 100, window_);
    if (result != Status::Ok && result != Status::Cancelled)
        Line("   Unable to prepare file for key activation. Keys not updated.");
    return result;
}

short KeyUpdate::SwitchKeys(const std::vector<knKeyChange>& changes, short recordType, short work)
{
    for (const knKeyChange& change : changes) {
        if (change.recordType != recordType)
            continue;
        xio_key_def key{};
        short result = knio_get_key_def(work, change.key, &key, 0);
        if (result == Status::Ok && (key.inactive != 0) == (change.activate == 1))
            result =
                change.activate ? knio_activate_key(work, change.key) : knio_deactivate_key(work, change.key);
        if (result != Status::Ok) {
            if (result != Status::Cancelled)
                Line("   Unable to change key activations. Keys not updated.");
            return result;
        }
    }
    return Status::Ok;
}

short KeyUpdate::Refill(short data, short work, short recordType)
{
    xio_rec_def record{};
    knio_get_rec_def(work, recordType, &record, 1);
    const std::string text = Format("Updating %s keys...", record.name);
    short result = knUpgradeProgress(text.c_str(), "", 0, window_);
    // Copied records keep the stamps they have.
    knio_set_stamp_flag(work, 0);
    knio_start_writes(work);
    if (result == Status::Ok)
        result = knio_rd_first(data, recordType, kPrimaryKey, kNoLock);
    int32_t moved = 0;
    while (result == Status::Ok) {
        knio_move_record(data, recordType, work, recordType);
        // A record that cannot be written (a duplicate on a unique key, a full disk) fails the update.
        result = knio_wr_record(work, recordType, nullptr);
        if (result != Status::Ok)
            break;
        for (const auto move : {knio_move_notes, knio_move_file_links}) {
            const short moved = move(data, work, recordType);
            if (moved != Status::Ok && moved != Status::NotFound) {
                result = moved;
                break;
            }
        }
        if (result != Status::Ok)
            break;
        // The position is looked up every so many records, as in the emptying: it walks the index.
        if (++moved % kProgressEvery == 0) {
            short percent = 0;
            knio_get_relative_position(data, recordType, kPrimaryKey, &percent);
            result = knUpgradeProgress(text.c_str(), "", percent, window_);
        }
        if (result == Status::Ok)
            result = knio_rd_next(data, recordType, kPrimaryKey, kNoLock);
    }
    if (result == Status::AtStart || result == Status::AtEnd)
        result = Status::Ok;
    const short ended = knio_end_writes(work);
    if (result == Status::Ok)
        result = ended;
    if (result == Status::Ok)
        result = knUpgradeProgress(text.c_str(), "", 100, window_);
    if (result != Status::Ok && result != Status::Cancelled)
        Line("   Unable to complete key creation. Keys not updated.");
    return result;
}

namespace {

// What the hub hands to the print and end functions.
struct KeyRunRequest {
    bool started = false;
    short result = -1; // until the run has finished
    std::vector<xio_key_chg_def>* changes = nullptr;
    short window = 0; // the hub's
    MessageLoop* waiting = nullptr;
};

short PrintKeyUpdate(xh_print_args* args)
{
    auto& request = *reinterpret_cast<KeyRunRequest*>(args->user_data);
    request.started = true;
    knCkRbldEventHandler writer(args->jobs[0], ReportType::KeyUpdate);
    KeyUpdate update(knCkRbldSink(&writer, &knCkRbldEventHandler::HandleEvent), request.window);
    request.result = update.Run(*request.changes);
    return 1;
}

void EndKeyUpdate(intptr_t data)
{
    auto& request = *reinterpret_cast<KeyRunRequest*>(data);
    if (!request.started || request.result == -1)
        request.result = Status::Cancelled;
    if (request.waiting)
        request.waiting->End();
}

} // namespace

} // namespace kn::check

short xio_update_keys(std::vector<xio_key_chg_def>& changes)
{
    using namespace kn;
    using namespace kn::check;
    KeyUpdateTask task;
    KeyRunRequest request;
    request.changes = &changes;
    return RunThroughHub(task, request, PrintKeyUpdate, EndKeyUpdate);
}
