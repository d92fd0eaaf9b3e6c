// The run of an upgrade or compact: its entry tests, the opening of the old file, and the end that puts the
// new file in its place.
#include "filecheck/detail/upgrade_run.h"
#include "appframe/application.h"
#include "base/path.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/internal/hooks.h"
#include "filecheck/rebuild.h"
#include "filecheck/report.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"
#include "screen/message_box.h"

#include <array>
#include <cstring>
#include <functional>
#include <utility>

namespace kn::check {

namespace {

constexpr std::string_view kQueueType = "QUE";
constexpr std::string_view kParameterType = "VLS";
constexpr std::string_view kMovedDataType = "VLG";
constexpr short kTooOld = 999;
constexpr size_t kTaskTextWidth = 50;

knApplication* Application()
{
    return KNGetApplication();
}

bool TerminateRequested()
{
    knApplication* application = Application();
    return application && application->CheckTerminate();
}

void TerminateIfAsked()
{
    if (TerminateRequested())
        Application()->Terminate();
}

// A sink for the queue conversion where the run has none: it prints nothing and lets the conversion go on.
int Silently(knCkRbldEvent*)
{
    return Answer::GoOn;
}

int64_t SizeOf(const std::string& path)
{
    const File file(path, GENERIC_READ, kShareAll);
    return file ? file.Size() : 0;
}

char DriveOf(const std::string& path)
{
    if (path.size() > 1 && path[1] == ':')
        return AsciiUpper(path[0]);
    const std::string current = GetCurrentDirectory();
    return current.empty() ? 'C' : AsciiUpper(current[0]);
}

// Files from before version 4 must first go through a version 4 that reads them. An application whose own
// versions are below 4 has no such generation behind it.
bool TooOld(const xio_file_def& file)
{
    const knVersion first("4.0.0");
    const knApplication* application = Application();
    return knVersion(file.version) < first && !(application && application->Version() < first);
}

std::string OpenFailure(short status)
{
    if (status == kTooOld)
        return "      You must upgrade to 4.x before upgrading to the current version";
    return OpenFailureLine(status);
}

} // namespace

AnyDataVersion::AnyDataVersion(bool lower)
{
    if (lower && Application()) {
        kept_ = Application()->MinDataVersion();
        lowered_ = true;
        Application()->SetMinDataVersion(knVersion("0.0.1"));
    }
}

AnyDataVersion::~AnyDataVersion()
{
    if (lowered_ && Application())
        Application()->SetMinDataVersion(kept_);
}

std::string FileType(std::string_view path)
{
    // A path that short names no file of a type.
    constexpr size_t kShortestTypedPath = 4;
    return path.size() < kShortestTypedPath ? std::string() : ToUpper(path.substr(path.size() - 3));
}

std::string WithCommas(int64_t number)
{
    std::string text = std::to_string(number);
    for (size_t at = text.size(); at > 3 && IsDigit(text[at - 4]);) {
        at -= 3;
        text.insert(at, ",");
    }
    return text;
}

UpgradeRun::UpgradeRun(const knCkRbldSink& sink, const char* path, short mode, short task)
    : sink_(sink), path_(ToUpper(TextOrEmpty(path).substr(0, MAX_PATH - 1))), type_(FileType(path_)),
      mode_(mode), task_(task)
{}

UpgradeRun::~UpgradeRun()
{
    RemoveNew();
    CloseOld();
}

bool UpgradeRun::Reporting() const
{
    return sink_.IsSet() &&
           (mode_ == RunMode::Reported || mode_ == RunMode::Window || mode_ == RunMode::InstallWindow);
}

bool UpgradeRun::HasWindow() const
{
    return (mode_ == RunMode::Window || mode_ == RunMode::InstallWindow) && StatusWindow::Current();
}

bool UpgradeRun::Cancelled() const
{
    if (mode_ == RunMode::Window || mode_ == RunMode::InstallWindow)
        return StatusWindow::Current() && StatusWindow::Current()->Cancelled();
    return TerminateRequested();
}

void UpgradeRun::Send(int32_t phase, int32_t kind, std::string text) const
{
    if (!sink_.IsSet())
        return;
    knCkRbldEvent event(phase, kind, std::move(text), {}, 0, 0, 0, 1);
    sink_(&event);
}

void UpgradeRun::Line(const std::string& text) const
{
    Send(Phase::None, EventKind::FreeText, text);
}

void UpgradeRun::BlankLine() const
{
    Line(" ");
}

void UpgradeRun::FailureEnd()
{
    if (std::exchange(ended_, true))
        return;
    if (mode_ == RunMode::Compact)
        Send(Phase::CompactEnds, EventKind::Run);
    else if (Reporting())
        BlankLine();
}

void UpgradeRun::Progress(const std::string& text, short percent, bool restart) const
{
    if (StatusWindow* window = StatusWindow::Current(); window && HasWindow() && !window->Cancelled())
        window->Show(text, percent, restart);
}

short UpgradeRun::Run()
{
    if (Reporting())
        Send(Phase::UpgradeBegins, EventKind::Run, path_);
    if (type_ == kQueueType)
        return ConvertQueue();
    if (type_ == kParameterType)
        return LibraryFile();

    // The entry tests: a cancel comes before a failure.
    const std::array<std::function<short()>, 3> tests = {
        [this] { return Precheck(); }, [this] { return knUpgradeVerify(sink_, path_.c_str(), mode_); },
        [this] { return OpenOld(); }};
    for (const auto& test : tests) {
        const short status = test();
        if (Cancelled()) {
            CloseOld();
            return Status::Cancelled;
        }
        if (status != Status::Ok)
            return status;
    }

    short status = CreateNew();
    if (status != Status::Ok || Cancelled()) {
        CloseOld();
        return Cancelled() ? +Status::Cancelled : status;
    }
    if (mode_ == RunMode::Compact)
        status = RefuseShorterDictionary();
    if (status == Status::Ok)
        status = BindLibrary();
    if (status == Status::Ok && (mode_ == RunMode::Window || mode_ == RunMode::InstallWindow))
        status = AskBackwards();

    // The application sees none of the reads of a carry.
    xio_read_fn reader = nullptr;
    xio_get_read_callback(&reader);
    xio_set_read_callback(nullptr);
    if (status == Status::Ok)
        status = Headers();
    if (status == Status::Ok)
        status = Records();
    if (status == Status::Ok && library_ && call_)
        status = FinalCall();
    xio_set_read_callback(reader);

    const bool cancelled = Cancelled();
    if (cancelled || status != Status::Ok) {
        RemoveNew();
        CloseOld();
    } else {
        status = Replace();
    }
    if (cancelled || status != Status::Ok)
        FailureEnd();
    else if (mode_ == RunMode::Compact)
        Send(Phase::CompactEnds, EventKind::Run);
    else if (Reporting())
        Send(Phase::UpgradeEnds, EventKind::Run);
    call_.reset();
    library_ = {};
    return cancelled ? +Status::Cancelled : status;
}

short UpgradeRun::ConvertQueue()
{
    const knCkRbldSink silent = Silently;
    const short status =
        kn::check::compositionHooks.convertQueue(path_.c_str(), sink_.IsSet() ? sink_ : silent);
    if (status == Status::Ok)
        knUpgradeBackupFile(path_);
    return status;
}

short UpgradeRun::Precheck()
{
    short status = Status::Ok;
    if (const int64_t size = SizeOf(path_); size > 0) {
        const auto needed = static_cast<int64_t>(static_cast<double>(size) * 1.1);
        if (!datafile::DriveHasRoom(DriveOf(path_), static_cast<uint64_t>(needed))) {
            status = Status::NoRoom;
            Send(Phase::None, EventKind::NoDiskSpace,
                 WithCommas(static_cast<int64_t>(static_cast<double>(size) * 1.1 + 1)));
        }
    }
    if (status == Status::Ok) {
        // A work file must be creatable beside the data file, where the new file will be made. A name that
        // another run took first is theirs: the next is tried, and only our own probe is deleted.
        for (long number = 1;; ++number) {
            const std::string probe = datafile::FreeWorkName(GetFullPathName(path_), number);
            File file =
                probe.empty() ? File() : File(CreateFileLike(probe, path_, GENERIC_WRITE, 0, CREATE_NEW));
            if (!file && !probe.empty() && GetLastError() == ERROR_FILE_EXISTS)
                continue;
            const bool created = static_cast<bool>(file);
            const bool closed = created && file.Close();
            if (created && !DeleteFile(probe)) {
                status = Status::IoError;
                Send(Phase::None, EventKind::CannotDeleteWorkFiles);
                break;
            }
            if (!closed) {
                status = Status::IoError;
                Send(Phase::None, EventKind::IoError);
            }
            break;
        }
    }
    if (status == Status::Ok) {
        // Only damage refuses the file here; the open proper tells of the rest.
        xio_open_def open{.read_only = 1, .share = Share::Exclusive};
        CopyText(open.path, path_);
        const short opened = xio_open_file(&open);
        if (opened == Status::Ok) {
            xio_cls_file(open.file);
        } else if (opened == Status::Corrupt) {
            status = Status::Corrupt;
            Line("   File may be corrupt, use VAVO VEDAVU to verify file is OK.");
        }
    }
    TerminateIfAsked();
    if (status != Status::Ok)
        FailureEnd();
    return status;
}

namespace {

// Whether the module that took over the type's files is installed, with its dictionary for the type.
bool UjTakesOver(const std::string&, const std::string& type)
{
    if (!xa_appl_installed("UJ"))
        return false;
    return knFileExists(knPath::Dictionaries(ToLower("UJ" + type.substr(2))).str() + ".dct");
}

bool WxTakesOver(const std::string& path, const std::string&)
{
    return knZvFileNeedsConversion(path.c_str());
}

constexpr std::array kModuleMoves = {
    ModuleMove{.retired = "UY",
               .successor = "UJ",
               .takesOver = UjTakesOver,
               .sharesLocation = true,
               .keySettingsType = 0,
               .beforeVersionFour = false},
    ModuleMove{.retired = "ZV",
               .successor = "WX",
               .takesOver = WxTakesOver,
               .sharesLocation = false,
               .keySettingsType = 'T',
               .beforeVersionFour = true},
};

const ModuleMove* MoveOf(const std::string& path, const std::string& type)
{
    for (const ModuleMove& move : kModuleMoves)
        if (type.starts_with(move.retired) && move.takesOver(path, type))
            return &move;
    return nullptr;
}

} // namespace

short UpgradeRun::ChangeControlFile(const std::function<void()>& change)
{
    const short control = xc_open_control_file(ControlFileMode::Write);
    bool kept = control != kControlFileNotOpen;
    if (kept) {
        change();
        kept = xc_wr_control_file(control) != 0;
        if (!kept)
            xc_rd_control_file(control);
        xc_cls_control_file(control);
    }
    if (kept)
        return Status::Ok;
    Send(Phase::None, EventKind::IoError);
    FailureEnd();
    return Status::IoError;
}

// The company's folder for the retired type serves the successor's too. The successor's files are looked
// for where the stored control file puts them, so a folder that cannot be stored there leaves the file to
// its old module.
short UpgradeRun::ShareLocation()
{
    xc_file_def location{};
    CopyText(location.kind, ToLower(type_));
    if (!xc_get_file_control_def(&location))
        return Status::Ok;
    const std::string successor = std::string(move_->successor) + type_.substr(2);
    return ChangeControlFile([&] {
        CopyText(location.kind, ToLower(successor));
        xc_put_file_control_def(&location);
    });
}

// The successor's files of the type are built with the alternate keys that the company uses for it, which
// are the old file's; a move whose keys the control file cannot keep is not made.
short UpgradeRun::MoveModule()
{
    if (move_->keySettingsType != 0 && type_[2] == move_->keySettingsType) {
        const short status = ChangeControlFile([&] {
            for (short key = 1; key <= oldDef_.keys; ++key) {
                xio_key_def definition{};
                if (knio_get_key_def(oldFile_, key, &definition, kBrief) != Status::Ok)
                    continue;
                if (definition.inactive)
                    xc_deactivate_alt_key(type_.c_str(), key);
                else
                    xc_activate_alt_key(type_.c_str(), key);
            }
        });
        if (status != Status::Ok)
            return status;
    }
    target_.replace(target_.size() - 3, 2, ToLower(move_->successor));
    return Status::Ok;
}

short UpgradeRun::OpenOld()
{
    target_ = path_;
    if (mode_ != RunMode::Compact)
        move_ = MoveOf(path_, type_);
    if (move_ && move_->sharesLocation)
        if (const short shared = ShareLocation(); shared != Status::Ok) {
            move_ = nullptr;
            return shared;
        }
    if (move_)
        type_ = std::string(move_->successor) + type_.substr(2);
    xio_open_def open{.read_only = 1, .share = Share::Exclusive};
    CopyText(open.path, path_);
    short status;
    {
        const AnyDataVersion anyVersion(mode_ != RunMode::Compact);
        status = xio_open_file(&open);
    }
    if (status == Status::Ok) {
        oldFile_ = open.file;
        status = knio_get_def(oldFile_, &oldDef_);
        if (TerminateRequested()) {
            CloseOld();
            Application()->Terminate();
        }
        if (status == Status::Ok && !(move_ && move_->beforeVersionFour) && TooOld(oldDef_)) {
            status = kTooOld;
            if (mode_ == RunMode::Window)
                xw_wr_message(0, MessageKind::Warning,
                              "You must upgrade to 4.x before upgrading to the current version.");
        }
    }
    // A terminate request has closed the old file already: the run then stops without the move.
    if (status == Status::Ok && move_ && oldFile_ != 0) {
        if (const short moved = MoveModule(); moved != Status::Ok) {
            CloseOld();
            return moved;
        }
    }
    if (status != Status::Ok) {
        CloseOld();
        if (sink_.IsSet()) {
            Line("   Unable to open file:");
            Line(OpenFailure(status));
            FailureEnd();
        }
        if (status == kTooOld)
            status = mode_ == RunMode::Window ? +Status::Cancelled : +Status::Incompatible;
    }
    return status;
}

// A compact into a dictionary that defines less than the file holds would drop what the file holds there.
short UpgradeRun::RefuseShorterDictionary()
{
    std::string lost;
    if (oldDef_.headers > newDef_.headers)
        lost = "headers";
    for (short type = static_cast<short>(newDef_.record_types + 1);
         lost.empty() && type <= oldDef_.record_types; ++type) {
        const short first = knio_rd_first(oldFile_, type, kPrimaryKey, kNoLock);
        if (first == Status::Ok)
            lost = "record types";
        // A read that failed tells nothing: the type may hold records that the compact would drop.
        else if (first != Status::AtStart && first != Status::AtEnd)
            return first;
    }
    if (lost.empty())
        return Status::Ok;
    Line(Format("   Critical error occured. File has more %s than defined in '.dct' file.", lost.c_str()));
    Line("   Processing terminated.");
    FailureEnd();
    return Status::Incompatible;
}

short UpgradeRun::CloseOld()
{
    if (oldFile_ == 0)
        return Status::Ok;
    const short status = knio_cls_file(std::exchange(oldFile_, 0));
    return status;
}

short UpgradeRun::RemoveNew()
{
    short status = Status::Ok;
    if (newFile_ != 0) {
        knio_end_writes(newFile_);
        status = knio_remove_file(std::exchange(newFile_, 0));
    }
    if (!newPath_.empty() && (ixf_delete_file(newPath_.c_str()) || !knFileExists(newPath_)))
        newPath_.clear();
    return status;
}

HANDLE EngineHandle(short file)
{
    knio_file_block* block = nullptr;
    if (file == 0 || knio_get_file(file, 1, 0, &block) != Status::Ok || !block || !block->engine)
        return INVALID_HANDLE_VALUE;
    return block->engine->handle;
}

std::string EnginePath(short file)
{
    knio_file_block* block = nullptr;
    if (file == 0 || knio_get_file(file, 1, 0, &block) != Status::Ok || !block || !block->engine)
        return {};
    return std::string(TextOf(block->engine->path_name));
}

// Only a whole new file, closed and flushed, takes the data file's name, in one step that a crash cannot
// split; until then the old file is as it was.
short UpgradeRun::Replace()
{
    short status = knio_end_writes(newFile_);
    const short closed = knio_cls_file(std::exchange(newFile_, 0));
    if (status == Status::Ok)
        status = closed;
    if (status != Status::Ok) {
        Line(Format("   Unable to replace old file with new file %s.", newPath_.c_str()));
        RemoveNew();
        CloseOld();
        return status;
    }
    if (move_) {
        // The new file goes under the successor's name, which it never takes from another file; only once
        // that name is on the disk does the old one go.
        if (const short oldClosed = CloseOld(); oldClosed != Status::Ok) {
            Line(Format("   Unable to replace old file with new file %s.", newPath_.c_str()));
            RemoveNew();
            return oldClosed;
        }
        if (!MoveFileEx(newPath_, target_, MOVEFILE_WRITE_THROUGH)) {
            Line(Format("   Unable to rename %s to correct file name.", newPath_.c_str()));
            // Moved, but not known to be on the disk under that name: it goes from there, as from its own.
            if (!knFileExists(newPath_))
                newPath_ = target_;
            RemoveNew();
            return Status::IoError;
        }
        newPath_.clear();
        if (!DeleteFile(path_)) {
            Line(Format("   Unable to replace old file with new file %s.", target_.c_str()));
            return Status::IoError;
        }
        return Status::Ok;
    }
    // The old file's open, alone, has held it since the run began; the swap goes through that hold, so that
    // nobody can open the name in between and write what the new file would lose. The handle then stands
    // for the replaced file, and is closed with it.
    if (!ReplaceOpenFile(EngineHandle(oldFile_), newPath_) && knFileExists(newPath_)) {
        Line(Format("   Unable to rename %s to correct file name.", newPath_.c_str()));
        RemoveNew();
        CloseOld();
        return Status::IoError;
    }
    // A replacement that failed after the new file took the name (its folder's flush) leaves it whole there.
    newPath_.clear();
    CloseOld();
    if (EqualNoCase(type_, kMovedDataType))
        knUpgradeBackupFile(path_);
    return Status::Ok;
}

} // namespace kn::check

short knUpgradeVerify(const knCkRbldSink& sink, const char* path, short mode)
{
    using namespace kn;
    using namespace kn::check;
    if (mode == RunMode::Compact)
        return Status::Ok;
    if (mode == RunMode::Silent)
        return knCkRbldVerifyFile(path, nullptr);
    if (mode == RunMode::Window || mode == RunMode::KeyUpdate || mode == RunMode::InstallWindow) {
        if (StatusWindow* window = StatusWindow::Current(); window && !window->Cancelled()) {
            window->Show("Examining file...", 0, true);
            knCkRbldVerifyFile(path, knStatusWindowPassProgress);
            if (!window->Cancelled())
                window->Refresh(100);
        }
    }
    const std::string text =
        Format("Examining file - %s", CapitalFirst(knPathFileName(TextOrEmpty(path))).c_str())
            .substr(0, kTaskTextWidth);
    const knApplication* application = KNGetApplication();
    const bool background = application && application->InBackground();
    if (background)
        x_update_task(0, text.c_str());
    const short status = knCkRbldVerifyFile(path, knVavoVedavuExamineProgress);
    TerminateIfAsked();
    if (status != Status::Ok && sink.IsSet()) {
        const char* line = status == Status::InUse     ? "   File in use or read only -- unable to continue"
                           : status == Status::Corrupt ? "   ERROR -- File may be corrupt - use Vavo Vedavu"
                                                       : "   ERROR -- Unable to continue - use Vavo Vedavu";
        knCkRbldEvent event(Phase::None, EventKind::FreeText, line, {}, 0, 0, 0, 1);
        sink(&event);
    }
    if (background)
        x_update_task(100, text.c_str());
    return status;
}

short knUpgradeDataFile(knCkRbldEventHandler* writer, const char* path, short mode, short task)
{
    const knCkRbldSink sink =
        writer ? knCkRbldSink(writer, &knCkRbldEventHandler::HandleEvent) : knCkRbldSink();
    return kn::check::UpgradeDataFile(sink, path, mode, task);
}

short kn::check::UpgradeDataFile(const knCkRbldSink& sink, const char* path, short mode, short task)
{
    UpgradeRun run(mode == RunMode::Silent ? knCkRbldSink() : sink, path, mode, task);
    return run.Run();
}
