// The check driver: the versions, the entry tests, then the phases in their order, and one end event on
// every path.
#include "base/errors.h"
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/held_values.h"
#include "datafile/internal/io_guard.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "filecheck/check.h"
#include "filecheck/rebuild.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <cstring>
#include <new>
#include <utility>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

constexpr char kUnknown[] = "Unknown";

// The message numbers of the data layer's own errors, from 10000 on; 0 gives the status itself.
constexpr short kLayerMessages[] = {2602, 2604, 0,    2606, 2608, 2610, 2612, 2614, 2616, 2618, 2620,
                                    2622, 2624, 2626, 2628, 2630, 2632, 2634, 2636, 2638, 2642, 2646,
                                    0,    2648, 2650, 2654, 2656, 2658, 2660, 2661, 2662, 2664, 2666,
                                    2668, 2670, 2672, 2674, 2676, 2680, 3002, 3802};
static_assert(std::size(kLayerMessages) == 41);

// A text from a record of the file, up to its NUL or its width, printable or else unknown.
std::string PrintableText(const char* bytes, size_t width)
{
    const size_t length = strnlen(bytes, width);
    for (size_t i = 0; i < length; ++i)
        if (!IsPrintable(bytes[i]))
            return kUnknown;
    return std::string(bytes, length);
}

class EngineFile {
public:
    explicit EngineFile(const char* path)
    {
        opened_ = ixf_open_unchecked(&cb_, path, kExclusive, kReadAccess) == kOk;
    }
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;
    ~EngineFile()
    {
        if (opened_)
            knio_close_engine(&cb_);
    }

    bool IsOpen() const { return opened_; }
    HANDLE Handle() const { return cb_.handle; }
    // The control record, or a part of it; false when it cannot be read.
    bool ReadControl(void* buffer, int length)
    {
        return ixf_find(&cb_, datafile::kDictionaryIndex, datafile::kSectionKey, datafile::kControlSection,
                        buffer, length) == kOk;
    }
    int32_t Delivered() const { return cb_.length; }
    int32_t StoredSize() const { return cb_.record_size; }

private:
    ixf_control_block cb_{};
    bool opened_ = false;
};

std::string DataVersionOf(const char* path)
{
    EngineFile file(path);
    char control[20] = {};
    if (!file.IsOpen() || !file.ReadControl(control, sizeof control))
        return kUnknown;
    return PrintableText(control + 10, 9);
}

std::string DictionaryVersionOf(const char* path)
{
    if (*path == '\0')
        return kUnknown;
    HANDLE handle = INVALID_HANDLE_VALUE;
    datafile::ControlRecord control{};
    if (knio_open_dict_file(path, &handle, &control, 1) != Status::Ok)
        return kUnknown;
    CloseHandle(handle);
    return PrintableText(control.version, sizeof control.version - 1);
}

} // namespace

namespace kn::check {

int Send(const knCkRbldSink& sink, knCkRbldEvent& event)
{
    return sink.IsSet() ? sink(&event) : Answer::GoOn;
}

int Tell(const knCkRbldSink& sink, knCkRbldEvent& event, int32_t kind, std::string text)
{
    event.SetKind(kind);
    event.SetText(std::move(text));
    const int answer = Send(sink, event);
    event.SetText({});
    return answer;
}

int Tell(const knCkRbldSink& sink, knCkRbldEvent& event, int32_t kind, std::string text, short percent)
{
    event.SetPercent(percent);
    return Tell(sink, event, kind, std::move(text));
}

bool RunPhase(const knCkRbldSink& sink, knCkRbldEvent& event, const char* progressTitle,
              const std::function<int()>& walk)
{
    const auto progress = [&](short percent) {
        return Tell(sink, event, EventKind::Progress, progressTitle, percent);
    };
    event.SetKind(EventKind::PhaseBegins);
    int answer = Send(sink, event);
    if (answer == Answer::GoOn && progressTitle)
        answer = progress(0);
    if (answer == Answer::GoOn)
        answer = walk();
    if (answer == Answer::GoOn) {
        event.SetKind(EventKind::PhaseEnds);
        event.SetText({});
        event.SetText2({});
        event.ClearLines();
        answer = Send(sink, event);
    }
    if (answer != Answer::GoOn)
        return answer != Answer::Stop;
    return !progressTitle || progress(100) != Answer::Stop;
}

bool HasFileNameFlag(const char* path)
{
    return datafile::KeepsPartlyBlankDates(path);
}

} // namespace kn::check

int ReportStatus(short status, knCkRbldEvent& event, const knCkRbldSink& sink)
{
    int32_t kind = EventKind::LowLevel;
    switch (status) {
    case IoStatus::Other: kind = EventKind::IoError; break;
    case IoStatus::Unavailable: kind = EventKind::NoDevice; break;
    case IoStatus::NotFound: kind = EventKind::NotFound; break;
    case IoStatus::Exists: kind = EventKind::CannotCreate; break;
    case IoStatus::DiskFull: kind = EventKind::OutOfDiskSpace; break;
    case IoStatus::WriteProtected: kind = EventKind::WriteProtected; break;
    case IoStatus::InUse: kind = EventKind::InUse; break;
    case Status::NotFound: kind = EventKind::InvalidKey; break;
    case Status::Corrupt: kind = EventKind::TooCorrupt; break;
    default:
        if (status >= Status::HeaderMissing && status <= Status::OutOfMemory) {
            const short message = kLayerMessages[status - Status::HeaderMissing];
            event.SetText(std::to_string(message != 0 ? message : status));
        } else {
            event.SetText(std::to_string(status));
        }
    }
    event.SetKind(kind);
    return Send(sink, event);
}

knCkRbldFile::knCkRbldFile(const knCkRbldSink& sink, DescriptionFn describe, KeyFormatFn keyFormat,
                           bool fileNameFlag)
    : sink_(sink), describe_(describe), keyFormat_(keyFormat), fileNameFlag_(fileNameFlag)
{}

knCkRbldFile::~knCkRbldFile() = default;

int knCkRbldFile::Open(const char* path, xio_request_fn request, knCkRbldEvent& event)
{
    path_ = path;
    xio_open_def open{.read_only = 0, .share = Share::Exclusive, .no_version_check = 0};
    CopyText(open.path, TextOrEmpty(path));
    status_ = knio_open_file(&open, 0, 0, nullptr, request);
    file_ = open.file;
    if (status_ == Status::Ok)
        status_ = knio_start_writes(file_);
    if (status_ == Status::Ok)
        status_ = knio_get_file(file_, 1, 0, &block_);
    if (status_ == Status::Ok)
        status_ = knio_set_stamp_flag(file_, 0);
    return status_ == Status::Ok ? +Answer::GoOn : ReportStatus(status_, event, sink_);
}

int knCkRbldFile::Create(const char* path, xio_request_fn request, const char* dictionary,
                         const char* typeCode, knCkRbldEvent& event, const char* like)
{
    path_ = path;
    xio_create_def create{.share = Share::Exclusive};
    CopyText(create.path, TextOrEmpty(path));
    CopyText(create.like, TextOrEmpty(like));
    std::string code(TextOrEmpty(typeCode));
    for (char& c : code)
        c = AsciiUpper(c);
    CopyText(create.dictionary, code);
    status_ = knio_create_file(&create, dictionary, 0, 10, nullptr, request);
    file_ = create.file;
    if (status_ == Status::Ok)
        status_ = knio_start_writes(file_);
    if (status_ == Status::Ok)
        status_ = knio_get_file(file_, 1, 0, &block_);
    if (status_ == Status::Ok)
        status_ = knio_set_stamp_flag(file_, 0);
    return status_ == Status::Ok ? +Answer::GoOn : ReportStatus(status_, event, sink_);
}

short knCkRbldFile::Borrow(short file)
{
    file_ = file;
    status_ = knio_get_file(file_, 1, 0, &block_);
    return status_;
}

// The file is closed whether or not its bracket ends well: an exclusive open must not outlive the check.
int knCkRbldFile::Close(knCkRbldEvent& event)
{
    if (file_ == 0)
        return Answer::GoOn;
    status_ = knio_end_writes(file_);
    const short closed = knio_cls_file(file_);
    if (status_ == Status::Ok)
        status_ = closed;
    file_ = 0;
    block_ = nullptr;
    return status_ == Status::Ok ? +Answer::GoOn : ReportStatus(status_, event, sink_);
}

knCkRbldRun::knCkRbldRun(const knCkRbldSink& sink, xio_request_fn request, DescriptionFn describe,
                         KeyFormatFn keyFormat, const ProgressFns& progress, FileCodeFn fileCode,
                         const char* path, const char* dictionary, int32_t mode)
    : sink_(sink), request_(request), describe_(describe), keyFormat_(keyFormat), progress_(progress),
      fileCode_(fileCode), mode_(mode)
{
    CopyText(path_, TextOrEmpty(path));
    CopyText(dictionary_, TextOrEmpty(dictionary));
}

knCkRbldRun::~knCkRbldRun()
{
    const knioGuard guard;
    CloseStep();
}

bool knCkRbldRun::SendEnd()
{
    knCkRbldEvent end(IsFix() ? Phase::FixEnds : Phase::CheckEnds, EventKind::Run, {}, {}, 0, 0, 0, 1);
    Send(sink_, end);
    return false;
}

// The check reads the record manager directly, beside the data layer: both share one buffer pool.
bool knCkRbldRun::Run()
{
    const knioGuard guard;
    knCkRbldEvent begin(IsFix() ? Phase::FixBegins : Phase::CheckBegins, EventKind::Run, path_, {}, 0, 0, 0,
                        1);
    if (Send(sink_, begin) == Answer::Stop)
        return SendEnd();
    // The versions and the entry tests read the file as every open finds it: an update that a killed writer
    // left with its rollback file is put back first, or they would tell of its half-written blocks.
    ixf_restore_interrupted(path_);
    if (!CheckVersions())
        return false;
    if (!PassEntryTests())
        return SendEnd();
    if (IsFix()) {
        knFileRbld rebuild(sink_, request_, describe_, keyFormat_, path_, dictionary_, HasFileNameFlag(path_),
                           progress_, fileCode_);
        if (!rebuild.Run())
            return SendEnd();
    } else if (!RunChecks()) {
        return false;
    }
    SendEnd();
    return true;
}

bool knCkRbldRun::CheckVersions()
{
    knCkRbldEvent versions(Phase::None, IsFix() ? EventKind::FixVersions : EventKind::Versions,
                           DataVersionOf(path_), DictionaryVersionOf(dictionary_), 0, 0, 0, 1);
    if (Send(sink_, versions) != Answer::Stop)
        return true;
    return SendEnd();
}

bool knCkRbldRun::PassEntryTests()
{
    EngineFile file(path_);
    if (!file.IsOpen())
        return true;
    // Held alone, the file may lose what a killed fix on it left beside it.
    datafile::RemoveLeftWorkFiles(path_, file.Handle());
    knCkRbldEvent event(Phase::None, 0, {}, {}, 0, 0, 0, 1);
    int answer = Answer::GoOn;
    char format[6] = {};
    if (file.ReadControl(format, sizeof format) && std::strncmp(format, "1.0", sizeof format) == 0) {
        event.SetKind(EventKind::OldFormat);
        answer = Send(sink_, event);
    }
    uint8_t control[datafile::kControlRecordSize] = {};
    if (answer == Answer::GoOn && file.ReadControl(control, sizeof control) &&
        file.Delivered() == datafile::kControlRecordSize &&
        file.StoredSize() == datafile::kControlRecordSize) {
        const auto text = [&](int offset, int width) {
            const char* start = reinterpret_cast<const char*>(control + offset);
            return std::string(start, strnlen(start, width));
        };
        if (const std::string version = text(10, 10); !version.empty()) {
            answer = Tell(sink_, event, EventKind::DataVersion, version);
        }
        if (const std::string id = text(58, kSecurityIdSize); answer == Answer::GoOn && !id.empty()) {
            answer = Tell(sink_, event, EventKind::Access, id);
        }
    }
    return answer != Answer::Stop;
}

// A step that fails ends the run; the file is closed before the end event, except after the file code
// check, which the destructor's closing step follows.
bool knCkRbldRun::RunChecks()
{
    if (!knFileCkRbld(sink_, path_, progress_).Check() || !knDictCkRbld(sink_, path_).Check() || !OpenStep())
        return SendEnd();
    if (!knHeaderFieldCheck(sink_, request_, describe_, *file_).Run() ||
        !knAltKeyCk(sink_, describe_, *file_).Check() || !knNoteCkRbld(sink_, describe_, *file_).Check()) {
        CloseStep();
        return SendEnd();
    }
    if (!FileCodeStep())
        return SendEnd();
    if (!CloseStep())
        return SendEnd();
    return true;
}

bool knCkRbldRun::OpenStep()
{
    knCkRbldEvent event(Phase::Opening, EventKind::PhaseBegins, {}, {}, 0, 0, 0, 1);
    if (Send(sink_, event) != Answer::GoOn)
        return false;
    file_.reset(new (std::nothrow) knCkRbldFile(sink_, describe_, keyFormat_, HasFileNameFlag(path_)));
    if (!file_)
        return ReportStatus(Status::OutOfMemory, event, sink_) == Answer::LeavePhase;
    // A file that did not open fails the step whatever the sink made of it: there is nothing to check.
    return file_->Open(path_, request_, event) == Answer::GoOn && file_->LastStatus() == Status::Ok;
}

bool knCkRbldRun::FileCodeStep()
{
    knCkRbldEvent event(Phase::FileCode, EventKind::PhaseBegins, {}, {}, 0, 0, 0, 1);
    if (Send(sink_, event) != Answer::GoOn)
        return false;
    if (fileCode_) {
        const short code = file_->FileBlock()->control.file_code;
        short proper = -1;
        if (!fileCode_(path_, file_->FileNumber(), code, false, &proper)) {
            const int32_t kind = proper == -1 ? EventKind::FileCodeDoubtful : EventKind::FileCodeWrong;
            if (Tell(sink_, event, kind, std::to_string(code)) != Answer::GoOn)
                return false;
        }
    }
    event.SetKind(EventKind::PhaseEnds);
    return Send(sink_, event) == Answer::GoOn;
}

// The file is closed and its object freed whatever the sink answers, so that no failed run leaves the
// file open and exclusive.
bool knCkRbldRun::CloseStep()
{
    knCkRbldEvent event(Phase::Closing, EventKind::PhaseBegins, {}, {}, 0, 0, 0, 1);
    const bool goOn = Send(sink_, event) == Answer::GoOn;
    bool closed = true;
    if (file_) {
        closed = file_->Close(event) == Answer::GoOn;
        file_.reset();
    }
    return goOn && closed;
}
