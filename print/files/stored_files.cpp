// Printing a file that exists already, and the system log, through the common print run. The user chooses
// the file (or the caller names it), the run's destinations and its start; a macro step records the choice,
// and a replay or a background process prints it without asking.

#include "print/files.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "dialogs/internal/file_dialogs.h"
#include "folders/control.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "print/fonts.h"
#include "print/hub.h"
#include "print/jobs.h"
#include "print/report.h"
#include "print/units.h"
#include "screen/input.h"
#include "screen/message_box.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

using namespace kn;
using kn::base::InBackground;
using kn::print::Destination;
using kn::print::PrintOption;

namespace {

// The file to print as a macro step keeps it: the option entry of id 1, version 1, is this record and four
// bytes that once held the opened file, always 0 in a step.
#pragma pack(push, 1)
struct StoredFile {
    char name[257]; // without its folder
    uint16_t task;
    char folder[256]; // offered first
    char path[258];
    int16_t kind; // a Destination: a print file, plain text or another file
    uint8_t font[sizeof(xp_font_spec)];
};
#pragma pack(pop)
static_assert(sizeof(StoredFile) == 841);

constexpr short kEntryId = 1;
constexpr short kEntryVersion = 1;
constexpr unsigned short kEntrySize = 845;
// The older entry: name, folder and path at the same places, and neither kind nor font.
constexpr short kOldEntryVersion = 0;
constexpr unsigned short kOldEntrySize = 631;
constexpr size_t kOldFolderOffset = 259;
constexpr size_t kOldPathOffset = 515;

constexpr int kTaskNameWidth = 30;
constexpr int kLogWidth = 121;
constexpr int kTextWidth = 80;
constexpr int kWidthLines = 100;
// A longer operator id moves a log line's later columns to the right, on any of its lines.
constexpr int kWholeLog = INT_MAX;
constexpr short kLinePiece = 351;
constexpr int kProgressLines = 200;

constexpr unsigned short kCommandLineTask = 9988;
constexpr short kStartButton = 3;

constexpr const char* kToItself =
    "Cannot send printout to itself.\rUse Printer Setup to change the file name.";

// Where a log line's six columns start. Each runs up to the next, the blank between them included: an
// operator id longer than its column moves the later columns to the right, and a letter in that blank
// would otherwise be lost.
constexpr short kLogColumns[] = {1, 10, 16, 25, 36, 71};

// One printing of a stored file or of the log, from the service's start to the hub's end.
struct StoredFileRun {
    StoredFile record{};
    xp_print_file_def file;
    short service = 0;
    bool columns = false; // the system log
    const char* missing = "Print file not available";
    std::string given_title; // with a given path: the task's name is set back at the end
    xp_setup_def setup{};
    xh_hub_def hub{};
};

// A log goes on growing while it is shown or printed: every program still writes its entries to it. A
// macro's log may be chosen in Printouts too.
bool IsLog(const StoredFileRun& run)
{
    return run.columns || run.service == StoredFileKind::MacroLog ||
           EqualNoCase(ExtensionOf(TextOf(run.record.path)), ".log");
}

short OpenToRead(xp_print_file_def& file, const char* path, bool log)
{
    return log ? print::OpenLogToRead(&file, path)
               : xp_open_print_file(&file, path, print::PrintFileMode::Read);
}

bool OpenToRead(StoredFileRun& run)
{
    return OpenToRead(run.file, run.record.path, IsLog(run)) != 0;
}

knApplication::MacroStatusType MacroStatus()
{
    return xm_get_status();
}

bool EditingStep()
{
    const auto status = MacroStatus();
    return status == knApplication::RecordingStep || status == knApplication::ChangingStep;
}

bool MacroActive()
{
    return MacroStatus() != knApplication::NoMacro;
}

bool FromStep()
{
    return InBackground() || MacroStatus() == knApplication::ChangingStep ||
           MacroStatus() == knApplication::RunningMacro;
}

bool SamePath(std::string_view a, std::string_view b)
{
    return !a.empty() && CompareNoCase(a, b) == 0;
}

// Reads what the step holds; an older entry has the file's kind and font taken from the file itself.
void ReadEntry(StoredFile& record)
{
    const short version = xm_option_version(record.task, kEntryId);
    if (version == kEntryVersion) {
        uint8_t entry[kEntrySize]{};
        if (xm_get_options(0, entry, kEntrySize, kEntryId, kEntryVersion, 0))
            std::memcpy(&record, entry, sizeof record);
    } else if (version == kOldEntryVersion) {
        char entry[kOldEntrySize]{};
        if (!xm_get_options(0, entry, kOldEntrySize, kEntryId, kOldEntryVersion, 0))
            return;
        CopyText(record.name, TextOf(std::span(entry, kOldFolderOffset)));
        CopyText(record.folder,
                 TextOf(std::span(entry + kOldFolderOffset, kOldPathOffset - kOldFolderOffset)));
        CopyText(record.path, TextOf(std::span(entry + kOldPathOffset, kOldEntrySize - kOldPathOffset)));
        xp_print_file_def file;
        if (xp_open_print_file(&file, record.path, print::PrintFileMode::Read)) {
            record.kind = xp_print_file_kind(&file);
            if (file.header)
                std::memcpy(record.font, file.header->font, sizeof record.font);
            xp_close_print_file(&file);
        }
    }
}

void WriteEntry(const StoredFile& record)
{
    uint8_t entry[kEntrySize]{};
    std::memcpy(entry, &record, sizeof record);
    xm_put_options(record.task, entry, kEntrySize, kEntryId, kEntryVersion);
}

std::string FolderOf(short service)
{
    if (service == StoredFileKind::ReleaseNotes)
        return std::string(std::string_view(knPath::Install()));
    xc_file_def location{};
    CopyText(location.kind, service == StoredFileKind::Printouts ? "PRN" : "MAC");
    return xc_get_file_control_def(&location) ? std::string(TextOf(location.directory)) : std::string();
}

// 1 when chosen; the record takes the path and, while a step is edited, the kind.
bool ChooseFile(StoredFile& record, short service)
{
    if (service == StoredFileKind::MacroLog) {
        knfdlgChooseExistingEventMgr events;
        knfdlgFileChooseOne dialog("Open Macro Log", "log", "Macro Logs", {}, record.folder, events);
        if (dialog.Status() != knfdlgStatus::Chosen)
            return false;
        CopyText(record.path, std::string_view(dialog.FileName()));
        return true;
    }
    xp_choose_info choice;
    CopyText(choice.file_name, record.path[0] != '\0' ? TextOf(record.path) : TextOf(record.folder));
    choice.kind = record.kind;
    choice.mode = EditingStep() ? print::ChooseMode::OpenAnyKind : print::ChooseMode::Open;
    const bool chosen = xp_choose_file(&choice) != 0;
    if (chosen) {
        CopyText(record.path, TextOf(choice.file_name));
        if (EditingStep())
            record.kind = choice.kind;
    }
    xp_choose_file_cleanup(&choice);
    return chosen;
}

std::string NameOf(std::string_view path)
{
    const size_t last = path.find_last_of(":\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// The longest of the first lines, without a leading form feed and the line end.
short TextWidth(xp_print_file_def& file, int first = kWidthLines)
{
    size_t widest = 0;
    std::string line;
    char piece[kLinePiece + 1];
    for (int lines = 0; lines < first && xp_read_print_file_line(&file, piece, kLinePiece);) {
        line += piece;
        if (line.empty() || line.back() != '\n')
            continue;
        line.pop_back();
        widest = std::max(widest, line.size() - (line.starts_with('\f') ? 1 : 0));
        line.clear();
        ++lines;
    }
    widest = std::max(widest, line.size());
    return static_cast<short>(std::min<size_t>(widest, SHRT_MAX));
}

// Opens the file to learn what it is; the record keeps a print file's font and the destination its page.
bool Examine(StoredFileRun& run)
{
    xp_print_file_def& file = run.file;
    if (!OpenToRead(run))
        return false;
    run.record.kind = xp_print_file_kind(&file);
    if (run.record.kind == Destination::TextFile) {
        run.setup.columns = TextWidth(file);
        xp_close_print_file(&file);
        return OpenToRead(run);
    }
    if (run.record.kind == Destination::PrintFile && file.header)
        std::memcpy(run.record.font, file.header->font, sizeof run.record.font);
    return true;
}

void SetDestination(StoredFileRun& run)
{
    xp_setup_def& setup = run.setup;
    const uint32_t preferences = xp_get_preferences(0);
    switch (run.record.kind) {
    case Destination::PrintFile:
        setup.kind = Destination::Preview;
        if (const auto& header = run.file.header) {
            setup.report_margins = 1;
            setup.page_length = header->page_height;
            setup.page_width = header->page_width;
            setup.columns = header->columns;
            setup.top_margin = header->top_margin;
            setup.bottom_margin = header->bottom_margin;
            setup.left_margin = header->left_margin;
            setup.right_margin = header->right_margin;
            setup.options =
                PrintOption::Given | (preferences & (PrintOption::PrinterFonts | PrintOption::FullPages));
            if (header->landscape)
                setup.options |= PrintOption::Landscape;
            if (header->own_page_size)
                setup.options |= PrintOption::OwnPageSize;
        } else {
            setup.options = PrintOption::Given;
        }
        setup.no_headings = 1;
        setup.no_cover_page = 1;
        setup.no_page_setup = 1;
        break;
    case Destination::TextFile:
        setup.kind = Destination::Preview;
        if (setup.columns == 0)
            setup.columns = kTextWidth;
        setup.page_width = -1;
        setup.no_headings = 1;
        setup.no_cover_page = 1;
        setup.options = preferences | PrintOption::Given | PrintOption::FixedPitchOnly;
        break;
    default:
        setup.no_headings = 1;
        setup.no_cover_page = 1;
        setup.options = PrintOption::Given;
        break;
    }
}

// The task's name with the file's in brackets, within the width of a task name.
void NameTask(knTask& task, const StoredFile& record)
{
    std::string name(std::string_view(task.Name()));
    if (MacroStatus() == knApplication::ChangingStep)
        if (const size_t cut = name.find(" ("); cut != std::string::npos)
            name.resize(cut);
    const int room = kTaskNameWidth - static_cast<int>(name.size()) - 3;
    if (room <= 0)
        return;
    std::string file(TextOf(record.name));
    if (static_cast<int>(file.size()) > room)
        file = Abbreviated(file, room);
    if (file.size() > static_cast<size_t>(room))
        file.resize(room);
    name += " (" + file + ")";
    task.SetName(name.c_str());
    if (MacroActive()) {
        xm_step_def step{};
        xm_get_step(record.task, &step);
        CopyText(step.task_name, name);
        xm_put_step(record.task, &step);
    }
}

void CutTaskName(unsigned short id)
{
    if (knTask* task = TaskOf(id)) {
        const std::string name(std::string_view(task->Name()));
        if (const size_t cut = name.find(" ("); cut != std::string::npos)
            task->SetName(name.substr(0, cut).c_str());
    }
}

// A run with a path and a title prints for a task that goes on (the macros window's); its status stays.
void SetStatus(const StoredFileRun& run, knTask::StatusType status)
{
    if (knTask* task = TaskOf(run.record.task); task && run.given_title.empty())
        task->SetStatus(status);
}

void Fail(const StoredFileRun& run, const char* text)
{
    x_log(static_cast<short>(run.record.task), text);
    SetStatus(run, knTask::Unsuccessful);
}

// The job's output file, when it is the file that is printed.
bool OntoItself(short job, const StoredFile& record)
{
    if (job == 0 || !xp_job_exists(job))
        return false;
    xp_print_def page{};
    xp_get_def(job, &page);
    return page.kind != Destination::Printer && page.kind != Destination::Preview &&
           SamePath(TextOf(page.file_name), TextOf(record.path));
}

bool OntoItselfInStep(const StoredFile& record)
{
    xm_print_def printer{};
    xm_get_printer(record.task, 1, &printer);
    return printer.kind != Destination::Printer && printer.kind != Destination::Preview &&
           SamePath(TextOf(printer.file_name), TextOf(record.path));
}

void PutText(short job, short column, std::string_view text)
{
    // A text value holds so many characters: a longer text goes on in the next fields.
    do {
        xp_field_def field{.column = column};
        x_value_def value{};
        const std::string_view part = text.substr(0, kAlphaLength);
        CopyText(value.alpha, part);
        xp_put_field(job, &field, &value);
        text.remove_prefix(part.size());
        column = static_cast<short>(column + part.size());
    } while (!text.empty());
}

void PutLine(short job, std::string_view line, bool columns)
{
    if (!columns || line.empty()) {
        if (!line.empty())
            PutText(job, 1, line);
        return;
    }
    for (size_t place = 0; place < std::size(kLogColumns); ++place) {
        const auto start = static_cast<size_t>(kLogColumns[place] - 1);
        if (start >= line.size())
            break;
        const size_t width = place + 1 < std::size(kLogColumns)
                                 ? static_cast<size_t>(kLogColumns[place + 1] - kLogColumns[place])
                                 : std::string_view::npos;
        std::string_view text = line.substr(start, width);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        if (!text.empty())
            PutText(job, kLogColumns[place], text);
    }
}

void ReportProgress(const StoredFileRun& run, int64_t read, int64_t size)
{
    if (size <= 0)
        return;
    const int64_t percent = std::min<int64_t>(read * 100 / size, 100);
    xt_update_task(static_cast<short>(run.record.task),
                   Format("%lld%% complete", static_cast<long long>(percent)).c_str());
}

// The lines of an open file, until it ends or the job stops.
void xp_print_text_lines(short job, StoredFileRun* run, bool columns)
{
    xp_print_file_def& file = run->file;
    if (xp_status(job) == print::JobStatus::Ok && xp_print_file_replayable(&file)) {
        xpf_replay_print_file(job, &file);
        return;
    }
    const int64_t size = file.file ? file.file.Size() : 0;
    int64_t read = 0;
    int64_t lines = 0;
    std::string line;
    // A form feed alone on its line is the blank first line of a page, as text output writes a page whose
    // first line is empty. The page starts once a line follows, so that a closing form feed adds none.
    bool blankPageDue = false;
    const auto print = [&](std::string_view text, bool newPage) {
        PutLine(job, text, columns);
        xp_wr_line(job, 1, 0, newPage);
    };
    const auto take = [&](std::string_view text) {
        const bool formFeed = text.starts_with('\f');
        text.remove_prefix(formFeed);
        if (std::exchange(blankPageDue, false))
            print("", true);
        if (formFeed && text.empty())
            blankPageDue = true;
        else
            print(text, formFeed);
    };
    char piece[kLinePiece + 1];
    while (xp_status(job) == print::JobStatus::Ok && xp_read_print_file_line(&file, piece, kLinePiece)) {
        const size_t length = std::strlen(piece);
        read += static_cast<int64_t>(length);
        line.append(piece, length);
        if (line.back() != '\n')
            continue;
        line.pop_back();
        take(line);
        line.clear();
        if (lines++ % kProgressLines == 0)
            ReportProgress(*run, read, size);
    }
    if (!line.empty() && xp_status(job) == print::JobStatus::Ok)
        take(line);
}

// A step recorded its plain text without opening the file, at the width of a text page: a wider file widens
// the page, as it does in the foreground, where its lines would otherwise be cut at the page's edge.
void WidenToFile(short job, const char* path, int first, bool log)
{
    xp_print_file_def file;
    if (!OpenToRead(file, path, log))
        return;
    const auto width = std::min<short>(TextWidth(file, first), print::kMaxColumns);
    xp_close_print_file(&file);
    xp_print_def page{};
    xp_get_def(job, &page);
    if (width > page.columns)
        xp_set_num_columns(job, width);
}

// Called with the jobs when printing starts, on the preview's worker for a preview: it touches no window.
short PrintFunction(xh_print_args* args)
{
    auto* run = reinterpret_cast<StoredFileRun*>(args->user_data);
    const short job = args->jobs[0];
    const knTask* task = TaskOf(run->record.task);
    if ((task && task->AllowBackground() && !InBackground()) || EditingStep()) {
        WriteEntry(run->record);
        return 1;
    }
    if (OntoItself(job, run->record)) {
        Fail(*run, "Cannot send printout to itself");
        return 1;
    }
    if (!run->file.file && run->file.kind == 0 && !OpenToRead(*run)) {
        Fail(*run, run->missing);
        return 1;
    }
    xp_attach_print_file(job, &run->file);
    const short kind = xp_print_file_kind(&run->file);
    if (kind == Destination::DeviceFile) {
        xp_print_device_file(job, run->record.path);
        return 1;
    }
    if (kind == Destination::TextFile && FromStep())
        WidenToFile(job, run->record.path, run->columns ? kWholeLog : kWidthLines, IsLog(*run));
    if (kind == Destination::PrintFile && MacroStatus() == knApplication::RunningMacro && run->file.header) {
        const xp_font_spec font = run->file.header->Font();
        xp_set_default_font(job, xpf_font_register(&font));
    }
    xp_print_text_lines(job, run, run->columns);
    return 1;
}

short MessageFunction(short, short message, short, short, short button, short, short, xh_print_args* args)
{
    auto* run = reinterpret_cast<StoredFileRun*>(args->user_data);
    const short job = args->jobs[0];
    if (message == WindowMessage::Opened && !MacroActive() && job != 0) {
        if (run->record.kind == Destination::PrintFile && run->file.header) {
            const xp_font_spec font = run->file.header->Font();
            xp_set_default_font(job, xpf_font_register(&font));
        }
        if (run->record.kind != Destination::DeviceFile)
            xp_set_print_file_name(job, run->record.path);
    } else if (message == InputEvent::Button && button == kStartButton && OntoItself(job, run->record)) {
        xw_wr_message(0, MessageKind::Warning, kToItself);
        return 0;
    }
    return 1;
}

void EndRun(intptr_t data)
{
    std::unique_ptr<StoredFileRun> run(reinterpret_cast<StoredFileRun*>(data));
    xp_close_print_file(&run->file);
    const unsigned short id = run->record.task;
    if (!run->given_title.empty()) {
        CutTaskName(id);
        return;
    }
    run.reset();
    if (knTask* task = TaskOf(id))
        task->End();
    // A file named on the command line: the program ends with it. A replayed step of that task does not.
    if (id == kCommandLineTask && !InBackground() && MacroStatus() != knApplication::RunningMacro) {
        KNGetApplication()->ExitInstance();
        ExitProcess(1);
    }
}

// The run ends without printing: the hub is never started.
void EndWithout(StoredFileRun* run, knTask::StatusType status)
{
    SetStatus(*run, status);
    EndRun(reinterpret_cast<intptr_t>(run));
}

} // namespace

void xp_print_stored_file(unsigned short task, short kind, const char* path, const char* title)
{
    auto* run = new StoredFileRun;
    run->service = kind;
    StoredFile& record = run->record;
    record.task = task;
    if (FromStep())
        ReadEntry(record);
    else
        record.kind = kind == StoredFileKind::Printouts ? Destination::PrintFile : Destination::TextFile;
    record.task = task;
    const bool given = path && *path != '\0';
    if (given)
        CopyText(record.path, path);
    if (given && title && *title != '\0')
        run->given_title = title;

    if (!InBackground() && MacroStatus() != knApplication::RunningMacro) {
        CopyText(record.folder, FolderOf(kind));
        for (;;) {
            if (!given && !ChooseFile(record, kind))
                return EndWithout(run, knTask::Cancelled);
            CopyText(record.name, NameOf(TextOf(record.path)));
            if (EditingStep()) {
                if (record.kind == Destination::TextFile)
                    run->setup.columns = kTextWidth;
                break;
            }
            if (Examine(*run))
                break;
            if (given) {
                xw_wr_message(0, MessageKind::Warning,
                              Format("Cannot open %s.", std::string(TextOf(record.path)).c_str()).c_str());
                return EndWithout(run, knTask::Cancelled);
            }
        }
    } else {
        CopyText(record.name, NameOf(TextOf(record.path)));
        if (record.kind == 0)
            record.kind = kind == StoredFileKind::Printouts ? Destination::PrintFile : Destination::TextFile;
    }

    // A replayed step whose output file is the one it prints would empty it when its destination opens.
    if (FromStep() && OntoItselfInStep(record)) {
        Fail(*run, "Cannot send printout to itself");
        return EndWithout(run, knTask::Unsuccessful);
    }

    knTask* owner = TaskOf(task);
    if (owner && record.name[0] != '\0')
        NameTask(*owner, record);

    SetDestination(*run);
    xp_setup_def& setup = run->setup;
    setup.task = static_cast<short>(task);
    if (!run->given_title.empty())
        CopyText(setup.title, run->given_title);
    xh_hub_def& hub = run->hub;
    hub.task_id = static_cast<short>(task);
    hub.destinations[0] = &setup;
    hub.print_fn = PrintFunction;
    hub.message_fn = MessageFunction;
    hub.end_fn = EndRun;
    hub.user_data = reinterpret_cast<intptr_t>(run);
    if (record.kind != Destination::DeviceFile)
        hub.show_copies = 1;
    // The run may have ended, and its record gone, when this returns.
    xh_process_hub(&hub);
}

void xp_print_system_log(short task, short option)
{
    const auto id = static_cast<unsigned short>(task * 1000 + option);
    knTask* owner = TaskOf(id);
    if (owner)
        owner->knTask::Start();
    auto* run = new StoredFileRun;
    run->columns = true;
    run->missing = "Log file not available";
    StoredFile& record = run->record;
    record.task = id;
    if (FromStep())
        ReadEntry(record);
    record.task = id;
    record.kind = Destination::TextFile;
    CopyText(record.path, std::string_view(knPath::Miscellaneous("kn.log")));
    CopyText(record.name, "kn.log");

    xp_setup_def& setup = run->setup;
    setup.columns = kLogWidth;
    // Opened here, where a message may be shown, rather than on the preview's worker.
    if (!FromStep() && OpenToRead(*run)) {
        setup.columns =
            std::max<short>(kLogWidth, std::min<short>(TextWidth(run->file, kWholeLog), print::kMaxColumns));
        xp_close_print_file(&run->file);
        OpenToRead(*run);
    }
    setup.kind = Destination::Preview;
    setup.page_width = -1;
    setup.no_cover_page = 1;
    setup.options = xp_get_preferences(0) | PrintOption::Given | PrintOption::FixedPitchOnly;
    setup.task = static_cast<short>(id);
    xh_hub_def& hub = run->hub;
    hub.task_id = static_cast<short>(id);
    CopyText(hub.report_word, "printout");
    hub.destinations[0] = &setup;
    hub.print_fn = PrintFunction;
    hub.message_fn = MessageFunction;
    hub.end_fn = EndRun;
    hub.user_data = reinterpret_cast<intptr_t>(run);
    hub.show_copies = 1;
    xh_process_hub(&hub);
}
