// The new file of an upgrade, with the settings of the old one; the application's library that takes part;
// and the question before a file goes back to an older version.
#include "appframe/application.h"
#include "base/path.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/detail/upgrade_run.h"
#include "folders/catalogue.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace kn::check {

namespace {

constexpr size_t kStatusLineSize = sizeof(knStatusWindowData::statusLine) - 1;
constexpr size_t kTaskTextWidth = 50;

// What a library writes: its description into 152 characters and its version into 12. One more byte of
// each stays zero, so that a library that writes no end cannot take us past the buffer.
struct LibraryVersion {
    std::array<char, 153> description{};
    std::array<char, 13> version{};
};

std::string Bounded(const std::array<char, 13>& text)
{
    return std::string(text.data(), strnlen(text.data(), text.size() - 1));
}

void EndBracketAndRemove(short& file)
{
    knio_end_writes(file);
    knio_remove_file(std::exchange(file, 0));
}

} // namespace

std::string LibraryName(std::string_view type)
{
    if (type.size() < 2 || !IsAlnum(type[0]) || !IsAlnum(type[1]))
        return {};
    return ToUpper(type.substr(0, 2)) + "COMMON";
}

std::string PaddedVersion(std::string_view version)
{
    std::string padded(version);
    if (padded.size() == 5)
        padded.insert(4, "0");
    return padded;
}

short UpgradeRun::CreateNew()
{
    // The new file orders its keys as the old one did: without its locale, accented names would move.
    xio_create_def create{.share = Share::Exclusive, .locale = oldDef_.locale};
    CopyText(create.dictionary, type_);
    short status = Status::Ok;
    // The work file lies beside the data file, and is made create-new: a name that another run took
    // between the look and the create makes the next one be tried.
    for (long number = 1;; ++number) {
        newPath_ = datafile::FreeWorkName(GetFullPathName(path_), number);
        if (newPath_.empty()) {
            status = Status::IoError;
            break;
        }
        CopyText(create.path, newPath_);
        CopyText(create.like, path_);
        status = xio_create_file(&create);
        if (status == Status::Ok) {
            newFile_ = create.file;
            break;
        }
        if (status != Status::FileExists) {
            if (create.file != 0)
                knio_remove_file(create.file);
            RemoveNew();
            break;
        }
    }
    if (status == Status::Incompatible && mode_ == RunMode::Window) {
        xw_wr_message(
            0, MessageKind::Warning,
            "Upgrade halted because your .dct file is incompatible. Replace your .dct file with the same "
            "version as your application and try again.");
        status = Status::Cancelled;
    } else if (status == Status::FileNotFound && mode_ == RunMode::Window) {
        xw_wr_message(
            0, MessageKind::Warning,
            "Upgrade halted because your .dct file is missing. Reload your .dct file and try again.");
        status = Status::Cancelled;
    }

    if (status == Status::Ok) {
        knio_set_stamp_flag(newFile_, 0); // carried stamps keep their values
        status = knio_start_writes(newFile_);
        if (status == Status::Ok)
            status = knio_get_def(newFile_, &newDef_);
        if (status == Status::Ok && mode_ == RunMode::Compact)
            CopyKeyActivation();
        if (status == Status::Ok)
            status = knCarryUserFields({oldFile_, newFile_}, 3);
        if (status == Status::Ok)
            status = knio_chg_file_code(newFile_, oldDef_.file_code);
        // Both as stored, scrambled, also when empty: the new file belongs to the same group, or to none, and
        // asks for the same password, or for none, whatever the dictionary file's head holds in their place.
        if (status == Status::Ok)
            status = knio_chg_security_id(newFile_, oldDef_.security_id);
        if (status == Status::Ok)
            status = knio_chg_password(newFile_, oldDef_.password);
        if (status == Status::Ok)
            status = knio_get_def(newFile_, &newDef_);
        if (status != Status::Ok)
            RemoveNew();
        else if (KNGetApplication() && KNGetApplication()->CheckTerminate()) {
            EndBracketAndRemove(newFile_);
            RemoveNew();
            KNGetApplication()->Terminate();
        }
    }

    if (status != Status::Ok && sink_.IsSet()) {
        const std::string application = type_.substr(0, 2);
        const std::string type = ToLower(type_);
        if (status == Status::Incompatible) {
            Line(Format("   Unable to find a compatible %s.dct file, you should re-install %s so the %s.dct "
                        "file can be updated.",
                        type.c_str(), application.c_str(), type.c_str()));
            Line("   Processing terminated.");
        } else if (status == Status::FileNotFound) {
            Line(Format("   Unable to find the %s.dct file, you should re-install %s.", type.c_str(),
                        application.c_str()));
            Line("   Processing terminated.");
        } else {
            Line("   Unable to create new file, processing terminated.");
        }
        FailureEnd();
    }
    return status;
}

// Each key of the new file takes the state of the old file's key of its name and record type: the key of
// its number while the dictionary is the file's own, otherwise the first of that name. A key without a
// namesake takes the one at its place among the keys of its record type when the dictionary has no key of
// that one's name there (the key was renamed in its place); any other stays as the dictionary made it. The
// place is counted within the record type: a key more or less of another type moves the key's number alone.
void UpgradeRun::CopyKeyActivation()
{
    const auto keysOf = [](short file, short count) {
        std::vector<xio_key_def> keys(size_t(std::max<short>(count, 0)));
        for (short key = 1; key <= count; ++key)
            if (knio_get_key_def(file, key, &keys[size_t(key - 1)], kFull) != Status::Ok)
                keys[size_t(key - 1)] = xio_key_def{.record_type = -1};
        return keys;
    };
    const std::vector<xio_key_def> old = keysOf(oldFile_, oldDef_.keys);
    const std::vector<xio_key_def> now = keysOf(newFile_, newDef_.keys);
    const auto alike = [](const xio_key_def& one, const xio_key_def& other) {
        return one.record_type == other.record_type && EqualNoCase(TextOf(one.name), TextOf(other.name));
    };
    // The old file's key that is, among the keys of its record type, where the new file's key is.
    const auto inItsPlace = [&](size_t at) -> const xio_key_def* {
        const short type = now[at].record_type;
        auto place = std::ranges::count(now.begin(), now.begin() + std::ptrdiff_t(at), type,
                                        &xio_key_def::record_type);
        for (const xio_key_def& before : old)
            if (before.record_type == type && place-- == 0)
                return &before;
        return nullptr;
    };
    for (size_t at = 0; at < now.size(); ++at) {
        const xio_key_def& definition = now[at];
        if (definition.record_type < 0)
            continue;
        const auto namesake = [&](const xio_key_def& before) { return alike(before, definition); };
        const xio_key_def* same = nullptr;
        if (at < old.size() && namesake(old[at]))
            same = &old[at];
        else if (const auto found = std::ranges::find_if(old, namesake); found != old.end())
            same = &*found;
        else if (const xio_key_def* renamed = inItsPlace(at);
                 renamed &&
                 std::ranges::none_of(now, [&](const xio_key_def& key) { return alike(key, *renamed); }))
            same = renamed;
        if (same == nullptr)
            continue;
        const short key = short(at + 1);
        if (same->inactive)
            knio_deactivate_key(newFile_, key);
        else
            knio_activate_key(newFile_, key);
    }
}

knUpgradeDllCall UpgradeRun::MakeCall()
{
    knUpgradeDllCall call;
    if (sink_.IsSet())
        call.message = [sink = sink_](const char* text) {
            knCkRbldEvent event(Phase::None, EventKind::FreeText, std::string(TextOrEmpty(text)), {}, 0, 0, 0,
                                1);
            sink(&event);
        };
    call.progress = knUpgradeProgress;
    return call;
}

short UpgradeRun::BindLibrary()
{
    const std::string name = LibraryName(type_);
    short status = Status::Ok;
    if (!name.empty())
        library_ = kndllFunction1wRet<knUpgradeDllCall*, short>(name.c_str(), "x_upgrade_dllcall");
    if (library_) {
        const kndllFunction2<char*, char*> version(name.c_str(), "x_dll_version");
        if (!version) {
            library_ = {};
            return Status::Ok;
        }
        LibraryVersion texts;
        version(texts.description.data(), texts.version.data());
        const std::string libraryVersion = PaddedVersion(Bounded(texts.version));
        const std::string dictionaryVersion = PaddedVersion(TextOf(newDef_.version));
        if (libraryVersion != dictionaryVersion) {
            status = Status::Incompatible;
            Line(Format("   Upgrade failed because your .dct file version (%s) doesn't",
                        dictionaryVersion.c_str()));
            Line(Format("      match your %s.DLL version (%s).", name.c_str(), libraryVersion.c_str()));
        } else {
            call_ = std::make_unique<knUpgradeDllCall>(MakeCall());
            call_->type = type_.c_str();
            call_->oldVersion = knVersion(oldDef_.version);
            call_->newVersion = knVersion(dictionaryVersion.c_str());
            call_->oldFile = oldFile_;
            call_->newFile = newFile_;
            call_->window = HasWindow() ? StatusWindow::Current()->Number() : 0;
        }
    } else {
        library_ = {};
        x_kn_nam_info entry{};
        if (xa_get_kn_nam(1, &entry, ToLower(type_).c_str()) > 0 && entry.dll_req) {
            status = Status::FileNotFound;
            Line(Format("   Upgrade failed because it cannot load the required dll %s.DLL.",
                        name.empty() ? (type_.substr(0, 2) + "COMMON").c_str() : name.c_str()));
        }
    }
    if (status != Status::Ok) {
        library_ = {};
        Line("   Processing terminated.");
        FailureEnd();
    }
    return status;
}

short UpgradeRun::CallLibrary(short stage, short number)
{
    call_->stage = stage;
    call_->number = number;
    return library_(call_.get());
}

short UpgradeRun::FinalCall()
{
    if (HasWindow() && !Cancelled()) {
        StatusWindow::Current()->Show("", 0, true);
    }
    if (Cancelled())
        return Status::Cancelled;
    call_->done = 1;
    call_->final = 1;
    return CallLibrary(knUpgradeDllCall::Stage::Final, 0);
}

namespace {

// 5.0.10 as 05.00.10, so that versions of one or two digits a part compare as texts.
std::string EightCharacters(std::string version)
{
    if (version.find('.') == 1)
        version.insert(0, "0");
    if (version.find('.') == 2 && version.size() > 3 && version.substr(3).find('.') == 1)
        version.insert(3, "0");
    if (version.size() == 7)
        version.insert(6, "0");
    return version;
}

} // namespace

short UpgradeRun::AskBackwards()
{
    if (mode_ != RunMode::Window && mode_ != RunMode::InstallWindow)
        return Status::Ok;
    const std::string from = EightCharacters(std::string(TextOf(oldDef_.version)));
    const std::string to = EightCharacters(std::string(TextOf(newDef_.version)));
    if (from.size() != 8 || to.size() != 8 || from <= to)
        return Status::Ok;
    const std::string question =
        Format("Are you sure you want to BACKWARDS UPGRADE\rfrom version %s to version %s.",
               TextOf(oldDef_.version).data(), TextOf(newDef_.version).data());
    return xw_wr_message(0, MessageKind::NoYes, question.c_str()) == kn::Answer::Yes ? +Status::Ok
                                                                                     : +Status::Incompatible;
}

// A parameter file of module VL is upgraded by that module's library alone.
short UpgradeRun::LibraryFile()
{
    short status = Status::FileNotFound;
    const kndllFunction1wRet<knUpgradeDllCall*, short> library("VLCOMMON", "x_upgrade_dllcall");
    if (library && sink_.IsSet()) {
        knUpgradeDllCall call = MakeCall();
        call.type = path_.c_str();
        call.task = task_;
        call.done = 1;
        call.final = 1;
        status = library(&call);
    } else if (sink_.IsSet()) {
        Line("   Upgrade failed because it cannot load the required dll VLCOMMON.DLL");
    }
    if (status == Status::Ok)
        knUpgradeBackupFile(path_);
    if (sink_.IsSet())
        BlankLine();
    return status;
}

} // namespace kn::check

short knUpgradeProgress(const char* text, const char* taskText, short percent, short window)
{
    using namespace kn;
    using namespace kn::check;
    StatusWindow* shown = StatusWindow::Current();
    if (shown && window != 0 && shown->Number() == window) {
        knStatusWindowData& data = shown->Data();
        const std::string line(TextOrEmpty(text).substr(0, kStatusLineSize));
        if (line != TextOf(data.statusLine)) {
            shown->Show(line, percent == 0 ? 0 : percent, percent == 0);
        } else {
            shown->Refresh(percent);
        }
        if (percent == 100) {
            data.pending = 1;
            shown->Refresh(100);
        }
    }
    const knApplication* application = KNGetApplication();
    if (application && application->InBackground() && !KNGetApplication()->CheckTerminate())
        x_update_task(percent, std::string(TextOrEmpty(taskText).substr(0, kTaskTextWidth)).c_str());
    return shown && window != 0 && shown->Number() == window && shown->Cancelled() ? +Status::Cancelled
                                                                                   : +Status::Ok;
}
