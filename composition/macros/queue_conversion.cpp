// Converting a queue, the previous generation's macro, into a macro of version "4.1", which is converted
// further when it is first opened. Each old task is looked up in the application's task map, and each old
// report in its report map; what cannot be carried over is reported with all that the step held.

#include "composition/macros.h"

#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/dates.h"
#include "base/errors.h"
#include "base/internal/library_function.h"
#include "base/internal/two_digit_years.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "composition/macros/detail/old_formats.h"
#include "folders/catalogue.h"
#include "folders/maps.h"
#include "folders/maps/internal/map_file.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "print/fonts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

using kn::composition::macros::OldStep;
using kn::composition::macros::QueueResult;

namespace {

#pragma pack(push, 1)
struct QueueStep {
    char application_name[21];
    char application[4];
    char task_name[31];
    char unused1[2];
    int16_t group;
    int16_t item;
    int16_t terminate_on_failure;
    uint32_t length;
    int16_t num_entries;
    int16_t range_file;
    int16_t range_record;
    int16_t range_key;
    char range_fields[51];
    char range_levels[51];
    int16_t range_other_files[5];
    int16_t num_ranges;
    kn::composition::macros::OldStepRest rest;
};
static_assert(sizeof(QueueStep) == 505);

// One or two data files of one kind.
struct QueueEntry {
    char kind[4];
    char description[21];
    char names[2][256];
    char passwords[2][11];
    char folder[156];
    int16_t file_codes[2];
    int16_t access_flag;
    int16_t num_files;
    int16_t exclusive;
    int16_t read_only;
    int16_t change_at_run_time[2];
    int16_t file_id;
};
static_assert(sizeof(QueueEntry) == 733);
#pragma pack(pop)

constexpr int32_t kFirstStep = 24;
constexpr int16_t kNeedsChange = 101, kPlayable = 1;

// A queue's printer entry. Up to its draft flag it has the layout of a macro's xm_print_def; its three
// reserved blocks, the end of the printer's name and the font lie closer together.
namespace queue_printer {
constexpr size_t kKind = 0, kFileName = 2, kFileNameWidth = 256, kDestination = 258, kDestinationWidth = 31;
constexpr size_t kMargins = 295, kCopies = 303, kHeadings = 319, kFirstPage = 327, kLastPage = 329,
                 kDraft = 331;
constexpr size_t kReserved = 333, kReservedBlock = 41, kPrinterName = 456, kPrinterNameWidth = 46;
constexpr size_t kPrinterNameEnd = 502, kFont = 504, kSize = 580;
static_assert(offsetof(xm_print_def, top_margin) == kMargins && offsetof(xm_print_def, copies) == kCopies &&
              offsetof(xm_print_def, heading_date) == kHeadings && offsetof(xm_print_def, draft) == kDraft);
// Where the three reserved blocks start in the macro's reserved3, and the end of the name in its
// printer_name.
constexpr size_t kMacroReservedBlock[] = {0, 45, 301}, kMacroPrinterNameEnd = 65;
} // namespace queue_printer

// Where the pieces of a queue's printer entry go in a macro's.
constexpr struct {
    size_t from, length, to;
} kPrinterPieces[] = {
    {queue_printer::kKind, queue_printer::kReserved, offsetof(xm_print_def, kind)},
    {queue_printer::kReserved, queue_printer::kReservedBlock,
     offsetof(xm_print_def, reserved3) + queue_printer::kMacroReservedBlock[0]},
    {queue_printer::kReserved + queue_printer::kReservedBlock, queue_printer::kReservedBlock,
     offsetof(xm_print_def, reserved3) + queue_printer::kMacroReservedBlock[1]},
    {queue_printer::kReserved + 2 * queue_printer::kReservedBlock, queue_printer::kReservedBlock,
     offsetof(xm_print_def, reserved3) + queue_printer::kMacroReservedBlock[2]},
    {queue_printer::kPrinterName, queue_printer::kPrinterNameWidth, offsetof(xm_print_def, printer_name)},
    {queue_printer::kPrinterNameEnd, queue_printer::kFont - queue_printer::kPrinterNameEnd,
     offsetof(xm_print_def, printer_name) + queue_printer::kMacroPrinterNameEnd},
    {queue_printer::kFont, sizeof(xp_font_spec), offsetof(xm_print_def, font)},
};

// What a queue's printer entry says, as far as a report of an unconverted step tells it.
struct QueuePrinter {
    short kind = 0;
    std::string fileName, destination, printerName;
    short margins[4] = {}; // top, bottom, left, right
    short copies = 0;
    bool headings[4] = {}; // date, time, file names, cover page
    short firstPage = 0, lastPage = 0;
    bool draft = false;
    xp_font_spec font{};
};

QueuePrinter DecodeQueuePrinter(kn::ByteView entry)
{
    namespace at = queue_printer;
    kn::ByteReader reader(entry);
    QueuePrinter printer;
    printer.kind = reader.Seek(at::kKind).Read<int16_t>();
    printer.fileName = reader.Seek(at::kFileName).FixedText(at::kFileNameWidth);
    printer.destination = reader.Seek(at::kDestination).FixedText(at::kDestinationWidth);
    reader.Seek(at::kMargins);
    for (short& margin : printer.margins)
        margin = reader.Read<int16_t>();
    printer.copies = reader.Seek(at::kCopies).Read<int16_t>();
    reader.Seek(at::kHeadings);
    for (bool& heading : printer.headings)
        heading = reader.Read<int16_t>() != 0;
    printer.firstPage = reader.Seek(at::kFirstPage).Read<int16_t>();
    printer.lastPage = reader.Seek(at::kLastPage).Read<int16_t>();
    printer.draft = reader.Seek(at::kDraft).Read<int16_t>() != 0;
    printer.printerName = reader.Seek(at::kPrinterName).FixedText(at::kPrinterNameWidth);
    const kn::ByteView font = reader.Seek(at::kFont).Take(sizeof printer.font);
    if (!font.empty())
        std::memcpy(&printer.font, font.data(), sizeof printer.font);
    return printer;
}

struct Failure {
    short code;
    const char* line;
};

constexpr Failure kBadName{QueueResult::NotConvertible,
                           "   Cannot convert a queue file whose name doesn't end in '.QUE'."};
constexpr Failure kMacroExists{
    QueueResult::Missing, "   Cannot convert a queue file whose corrisponding macro file already exists."};
constexpr Failure kNotFound{QueueResult::Missing, "   Queue file not found."};
constexpr Failure kInUse{QueueResult::InUse, "   Queue file in use or read-only."};
constexpr Failure kCannotOpen{QueueResult::FileError,
                              "   Error occurred when attempting to open queue file."};
constexpr Failure kCannotRead{QueueResult::FileError,
                              "   Error occurred when attempting to read queue file."};
constexpr Failure kNoHeader{QueueResult::Damaged, "   Queue file header missing."};
constexpr Failure kIncompatible{QueueResult::Incompatible, "   Incompatible queue file."};
constexpr Failure kNoStep{QueueResult::Damaged, "   Queue file step missing."};
constexpr Failure kNoFiles{QueueResult::Damaged, "   Queue Wendmarrow file information missing."};
constexpr Failure kNoRanges{QueueResult::Damaged, "   Queue range information missing."};
constexpr Failure kNoConditions{QueueResult::Damaged, "   Queue condition information missing."};
constexpr Failure kNoPrinters{QueueResult::Damaged, "   Queue printer information missing."};
constexpr Failure kNoOptions{QueueResult::Damaged, "   Queue option information missing."};
constexpr Failure kNoDescription{QueueResult::Damaged, "   Queue option description information missing."};
constexpr Failure kCannotCreate{QueueResult::FileError, "   Unable to create new macro file."};
constexpr Failure kCannotWrite{QueueResult::FileError,
                               "   Error occurred when attempting to write to macro file."};
constexpr Failure kDiskFull{QueueResult::DiskFull, "   Disk is full."};
constexpr Failure kTooLarge{QueueResult::Damaged, "   Macro size limit exceeded."};

struct QueueStepImage {
    QueueStep record;
    std::vector<QueueEntry> entries;
    kn::Bytes ranges, conditions, printers, options, description;
};

class QueueConversion {
public:
    QueueConversion(std::string_view path, const knCkRbldSink& sink) : path_(path), sink_(sink) {}

    short Run()
    {
        if (const std::optional<Failure> failed = Convert()) {
            Report(failed->line);
            Report("");
            queue_ = {};
            macro_ = {};
            if (!draftPath_.empty())
                DeleteFile(draftPath_);
            return failed->code;
        }
        return result_;
    }

private:
    void Report(const std::string& line) const
    {
        knCkRbldEvent event(0, kn::check::EventKind::FreeText, line, {}, 0, 0, 0, 1);
        sink_(&event);
    }

    std::optional<Failure> Convert();
    std::optional<Failure> ReadStep(int64_t offset, QueueStepImage& step) const;
    std::optional<Failure> ConvertStep(const QueueStepImage& step);
    std::optional<Failure> WriteStep(const OldStep& record, const QueueStepImage& step, bool addFileIds);
    void ReportUnconverted(const QueueStepImage& step, bool libraryFailed, bool noUniqueName);
    void ReportDetails(const QueueStepImage& step);
    void ReportPrinter(const kn::Bytes& printers, size_t index);

    // The macro is written under the draft's name and takes its own at the end: a conversion cut short
    // leaves no macro that would stop the next one.
    std::string path_, macroPath_, draftPath_;
    const knCkRbldSink& sink_;
    kn::File queue_, macro_;
    int64_t queueSize_ = 0;
    int64_t written_ = kFirstStep;
    short converted_ = 0;
    bool mapsPresent_ = false;
    bool wholly_ = true;
    bool wxInstalled_ = false;
    short result_ = QueueResult::Converted;
};

std::optional<Failure> QueueConversion::Convert()
{
    if (path_.size() < 5 || !kn::EndsWithNoCase(path_, ".que"))
        return kBadName;
    macroPath_ = path_.substr(0, path_.size() - 4) + ".MAC";
    if (GetFileAttributes(macroPath_) != INVALID_FILE_ATTRIBUTES)
        return kMacroExists;
    queue_ = kn::File(path_, kn::kReadWrite, FILE_SHARE_READ);
    if (!queue_) {
        const short status = x_io_status();
        return status == kn::IoStatus::NotFound                                          ? kNotFound
               : status == kn::IoStatus::InUse || status == kn::IoStatus::WriteProtected ? kInUse
                                                                                         : kCannotOpen;
    }
    queueSize_ = queue_.Size();
    xm_header_def header{};
    if (queueSize_ < kFirstStep)
        return kNoHeader;
    if (!queue_.ReadAt(0, &header, sizeof header))
        return kCannotRead;
    if (kn::TextOf(header.version) != "2.2")
        return kIncompatible;
    // The steps' offsets have room for as many as a macro holds.
    if (header.num_steps < 0 || header.num_steps > kn::macros::kMaxSteps)
        return kNoStep;
    std::vector<int64_t> offsets;
    for (int64_t offset = kFirstStep; static_cast<short>(offsets.size()) < header.num_steps;) {
        QueueStep record;
        if (offset + static_cast<int64_t>(sizeof record) > queueSize_ ||
            !queue_.ReadAt(offset, &record, sizeof record) || record.length < sizeof record)
            return kNoStep;
        offsets.push_back(offset);
        offset += record.length;
    }

    // Its steps hold what the queue's hold, passwords among them: nobody may read it who may not read the
    // queue, also over a draft that a conversion cut short left.
    draftPath_ = kn::macros::BesideName(macroPath_);
    macro_ = kn::File(CreateFileLike(draftPath_, path_, kn::kReadWrite, FILE_SHARE_READ, CREATE_ALWAYS,
                                     kn::Audience::Group));
    if (!macro_)
        return kCannotCreate;
    xm_header_def newHeader{};
    kn::CopyText(newHeader.version, kn::composition::macros::kLastOldVersion);
    newHeader.num_steps = header.num_steps;
    if (!macro_.WriteAt(0, &newHeader, sizeof newHeader))
        return GetLastError() == ERROR_DISK_FULL ? kDiskFull : kCannotWrite;

    wxInstalled_ = xa_appl_installed("WX") != 0;
    for (const int64_t offset : offsets) {
        QueueStepImage step;
        if (auto failed = ReadStep(offset, step))
            return failed;
        if (auto failed = ConvertStep(step))
            return failed;
    }
    if (converted_ != 0 && converted_ != header.num_steps) {
        newHeader.num_steps = converted_;
        if (!macro_.WriteAt(0, &newHeader, sizeof newHeader))
            return GetLastError() == ERROR_DISK_FULL ? kDiskFull : kCannotWrite;
    }
    // The macro is whole and named before the report says so: a failure here leaves the queue where it is.
    queue_ = {};
    if (!macro_.Flush() || !macro_.Close())
        return GetLastError() == ERROR_DISK_FULL ? kDiskFull : kCannotWrite;
    if (converted_ == 0)
        DeleteFile(draftPath_);
    else if (!MoveFile(draftPath_, macroPath_)) // never over a macro that was made meanwhile
        return GetLastError() == ERROR_ALREADY_EXISTS ? kMacroExists : kCannotCreate;

    if (converted_ == 0)
        Report("     0 queue steps converted, macro not created");
    else
        Report(kn::Format("%6d queue %s%s converted", converted_, converted_ == 1 ? "step" : "steps",
                          wholly_ ? " successfully" : ""));
    if (converted_ == 0 && !mapsPresent_) {
        Report("      Install the required 'MAP' files application and try again.");
        result_ = QueueResult::NotConvertible;
    } else {
        Report("      The Queue file has been moved to the 'oldfiles' directory.");
    }
    if (!wholly_) {
        Report("");
        Report("      Some steps in this new macro must be modified using the Macro Change Step button.");
        Report("      These steps can be identified by opening the macro using the tools menu and");
        Report("         the details can be viewed by highlighting the step and using File Print.");
    }
    Report("");
    return std::nullopt;
}

std::optional<Failure> QueueConversion::ReadStep(int64_t offset, QueueStepImage& step) const
{
    if (!queue_.ReadAt(offset, &step.record, sizeof step.record))
        return kCannotRead;
    int64_t at = offset + static_cast<int64_t>(sizeof step.record);
    const auto take = [&](void* buffer, int64_t length, Failure missing) -> std::optional<Failure> {
        if (length < 0 || length > queueSize_ - at)
            return missing;
        if (length != 0 && !queue_.ReadAt(at, buffer, static_cast<size_t>(length)))
            return kCannotRead;
        at += length;
        return std::nullopt;
    };
    const auto block = [&](kn::Bytes& bytes, int64_t count, size_t size, Failure missing) {
        if (count < 0 || count * static_cast<int64_t>(size) > queueSize_ - at)
            return std::optional<Failure>(missing);
        bytes.resize(static_cast<size_t>(count) * size);
        return take(bytes.data(), static_cast<int64_t>(bytes.size()), missing);
    };
    const QueueStep& record = step.record;
    if (record.num_entries < 0 || record.num_entries > kn::macros::kMaxFiles)
        return kNoFiles;
    step.entries.resize(static_cast<size_t>(record.num_entries));
    if (auto failed = take(step.entries.data(),
                           static_cast<int64_t>(step.entries.size() * sizeof(QueueEntry)), kNoFiles))
        return failed;
    // An entry holds one file or two, and the macro at most as many as a step may.
    int files = 0;
    for (const QueueEntry& entry : step.entries) {
        if (entry.num_files != 1 && entry.num_files != 2)
            return kNoFiles;
        files += entry.num_files;
    }
    if (files > kn::macros::kMaxFiles)
        return kNoFiles;
    if (auto failed = block(step.ranges, record.num_ranges, sizeof(xr_range_def), kNoRanges))
        return failed;
    if (auto failed = block(step.conditions, record.rest.num_conditions, sizeof(xc_cond_def), kNoConditions))
        return failed;
    if (auto failed = block(step.printers, record.rest.num_printers, queue_printer::kSize, kNoPrinters))
        return failed;
    if (auto failed = block(step.options, record.rest.options_length, 1, kNoOptions))
        return failed;
    return block(step.description, record.rest.description_length, 1, kNoDescription);
}

// "xi_get_new_bq_taskname" answers this with a new name.
constexpr int kNewName = 1, kNoUniqueName = 2;

std::optional<Failure> QueueConversion::ConvertStep(const QueueStepImage& step)
{
    const QueueStep& queued = step.record;
    OldStep record{};
    kn::CopyText(record.application_name, kn::TextOf(queued.application_name));
    const std::string_view code = kn::TextOf(queued.application);
    kn::CopyText(record.application, kn::EqualNoCase(code, "ZV") && wxInstalled_ ? "WX" : code);
    std::string taskName(kn::TextOf(queued.task_name));

    const knTaskMap task(CString(code), queued.group, queued.item, knTaskMap::knPreviousGeneration);
    bool convertible = task.AllowsQueues();
    bool requiresChange = task.RequiresChange();
    bool libraryFailed = false, noUniqueName = false;
    const bool report = task.Type() == knTaskMap::knReport;
    if (convertible && report) {
        const knReportMap map(CString(code), CString(taskName), knReportMap::knPreviousGeneration);
        if (kn::EqualNoCase(code, "BQ")) {
            kndllFunction1wRet<char*, int> newName("kninq", "xi_get_new_bq_taskname");
            int answer = 0;
            char buffer[84] = {};
            kn::CopyText(buffer, taskName);
            if (newName)
                answer = newName(buffer);
            else
                libraryFailed = true;
            if (answer == kNewName) {
                buffer[sizeof buffer - 1] = '\0';
                taskName = std::string(kn::TextOf(buffer)).substr(0, 30);
                requiresChange = false;
            }
            noUniqueName = answer == kNoUniqueName;
            convertible = !map.NoEquiv() && answer == kNewName;
        } else {
            convertible = !map.NoEquiv();
            requiresChange = map.RequiresChange();
            if (!map.NewName().IsEmpty())
                taskName = std::string(std::string_view(map.NewName())).substr(0, 30);
        }
    } else if (convertible && !task.NewName().IsEmpty()) {
        taskName = std::string(std::string_view(task.NewName())).substr(0, 30);
    }
    if (!convertible) {
        ReportUnconverted(step, libraryFailed, noUniqueName);
        return std::nullopt;
    }
    mapsPresent_ = true;
    kn::CopyText(record.task_name, taskName);
    if (report)
        kn::CopyText(record.variable_name, taskName);
    record.task_id = static_cast<uint16_t>(task.TaskNum());
    record.status = requiresChange ? kNeedsChange : kPlayable;
    wholly_ = wholly_ && !requiresChange;
    record.terminate_on_failure = queued.terminate_on_failure;
    record.range_file = queued.range_file;
    record.range_record = queued.range_record;
    record.range_key = queued.range_key;
    kn::CopyText(record.range_fields, kn::TextOf(queued.range_fields));
    kn::CopyText(record.range_levels, kn::TextOf(queued.range_levels));
    std::memcpy(record.range_other_files, queued.range_other_files, sizeof record.range_other_files);
    record.num_ranges = queued.num_ranges;
    record.rest = queued.rest;
    record.rest.unused[0] = record.rest.unused[1] = 0;
    record.rest.ask_date = record.rest.ask_date != 0 ? 1 : 0;
    for (const std::span<char> text :
         {std::span<char>(record.rest.date_name), std::span<char>(record.rest.library),
          std::span<char>(record.rest.function)})
        kn::CopyText(text, kn::TextOf(text));
    if (auto failed = WriteStep(record, step, task.AddFileIDs()))
        return failed;
    ++converted_;
    return std::nullopt;
}

std::optional<Failure> QueueConversion::WriteStep(const OldStep& given, const QueueStepImage& step,
                                                  bool addFileIds)
{
    OldStep record = given;
    std::vector<xm_file_def> files;
    for (const QueueEntry& entry : step.entries) {
        std::string kind(kn::TextOf(entry.kind));
        if (wxInstalled_ && (kn::EqualNoCase(kind, "zvm") || kn::EqualNoCase(kind, "zvt")))
            kind = kn::EqualNoCase(kind, "zvm") ? "wxm" : "wxt";
        const bool two = entry.num_files == 2;
        for (int which = 0; which < entry.num_files; ++which) {
            xm_file_def file{};
            kn::CopyText(file.type, kind);
            kn::CopyText(file.description, kn::TextOf(entry.description));
            kn::CopyText(file.name, kn::TextOf(entry.names[which]));
            // A queue holds the password as it is; a macro file, scrambled.
            kn::CopyText(file.password, kn::TextOf(entry.passwords[which]));
            xs_encrypt(file.password);
            file.file_code = entry.file_codes[which];
            file.access_flag = entry.access_flag;
            file.exclusive = entry.exclusive;
            file.read_only = entry.read_only;
            file.change_at_run_time = entry.change_at_run_time[which];
            if (which == 0) {
                file.file_number = entry.file_id == 0 && addFileIds ? x_file_id(kind.c_str()) : entry.file_id;
                if (!two)
                    kn::CopyText(file.folder, kn::TextOf(entry.folder));
                file.companion = two ? 1 : 0;
            } else {
                kn::CopyText(file.folder, kn::TextOf(entry.folder));
            }
            files.push_back(file);
        }
    }
    kn::Bytes printers(static_cast<size_t>(record.rest.num_printers) * sizeof(xm_print_def));
    for (size_t index = 0; index < static_cast<size_t>(record.rest.num_printers); ++index)
        for (const auto& piece : kPrinterPieces)
            std::memcpy(printers.data() + index * sizeof(xm_print_def) + piece.to,
                        step.printers.data() + index * queue_printer::kSize + piece.from, piece.length);
    record.num_files = static_cast<int16_t>(files.size());
    const uint64_t length = sizeof record + files.size() * sizeof(xm_file_def) + step.ranges.size() +
                            step.conditions.size() + printers.size() + step.options.size() +
                            step.description.size();
    if (length > kn::macros::kMaxBlock)
        return kTooLarge;
    record.length = static_cast<uint32_t>(length);
    kn::Bytes image(reinterpret_cast<const uint8_t*>(&record),
                    reinterpret_cast<const uint8_t*>(&record) + sizeof record);
    const auto* entries = reinterpret_cast<const uint8_t*>(files.data());
    image.insert(image.end(), entries, entries + files.size() * sizeof(xm_file_def));
    for (const kn::Bytes* block : std::initializer_list<const kn::Bytes*>{
             &step.ranges, &step.conditions, &printers, &step.options, &step.description})
        image.insert(image.end(), block->begin(), block->end());
    if (!macro_.WriteAt(written_, image))
        return GetLastError() == ERROR_DISK_FULL ? kDiskFull : kCannotWrite;
    written_ += static_cast<int64_t>(image.size());
    return std::nullopt;
}

void QueueConversion::ReportUnconverted(const QueueStepImage& step, bool libraryFailed, bool noUniqueName)
{
    const std::string code(kn::TextOf(step.record.application));
    Report(kn::Format("   Unable to convert queue step '%s: %s'", code.c_str(),
                      std::string(kn::TextOf(step.record.task_name)).c_str()));
    // The map that the lookup read: only the code in capitals stands for its successor.
    const CString mapCode = kn::maps::MapCode(code.c_str());
    const std::string map(
        std::string_view(knPath::Miscellaneous(kn::ToUpper(std::string_view(mapCode)) + ".MAP")));
    if (GetFileAttributes(map) != INVALID_FILE_ATTRIBUTES || kn::EqualNoCase(code, "VL"))
        mapsPresent_ = true;
    else
        Report(kn::Format("   (Map file is missing: %s)", map.c_str()));
    if (kn::EqualNoCase(code, "BQ")) {
        if (libraryFailed)
            Report("   (Unable to load valid KNINQ.DLL)");
        else if (noUniqueName)
            Report("   (Unable to find unique new menu name)");
    }
    ReportDetails(step);
}

void QueueConversion::ReportDetails(const QueueStepImage& step)
{
    const QueueStep& record = step.record;
    if (!step.entries.empty()) {
        Report("      Data files:");
        for (const QueueEntry& entry : step.entries) {
            std::string line = "         " + kn::ToUpper(kn::TextOf(entry.kind).substr(0, 2)) + " " +
                               kn::InitialCapitals(std::string(kn::TextOf(entry.description))) + " file";
            if (entry.names[0][0] != '\0') {
                line += entry.num_files == 2 ? " names: " : " name: ";
                for (int which = 0; which < entry.num_files; ++which) {
                    if (which == 1)
                        line += ", ";
                    line += kn::ToUpper(kn::TextOf(entry.names[which]));
                    if (entry.change_at_run_time[which])
                        line += " (change at run time)";
                }
            }
            Report(line);
        }
    }
    if (record.num_ranges > 0)
        Report("      Ranges Exist for this step");
    if (record.rest.num_conditions > 0)
        Report("      Conditions Exist for this step");
    for (size_t index = 0; index < static_cast<size_t>(record.rest.num_printers); ++index)
        ReportPrinter(step.printers, index);
    if (record.rest.description_length != 0 || record.rest.date_name[0] != '\0') {
        Report("      Additional options:");
        if (record.rest.date_name[0] != '\0') {
            std::string name(kn::TextOf(record.rest.date_name));
            if (record.rest.ask_date) {
                Report(kn::Format("         Enter %s date at run time", name.c_str()));
            } else {
                name[0] = kn::ToUpper(name[0]);
                char date[40] = {};
                x_date_type when;
                std::memcpy(&when, &record.rest.date, sizeof when);
                // The report is all that is left of the step: its date must not read as another century's.
                xd_alpha_date(&when, date, 0, kn::TwoDigitsTellYear(when.year) ? 0 : 1,
                              kn::DateStyle::Current, false);
                Report("         " + name + " date: " + date);
            }
        }
        const std::string text(step.description.begin(), step.description.end());
        for (size_t start = 0; !text.empty() && start <= text.size();) {
            const size_t end = std::min(text.find('\r', start), text.size());
            Report("         " + text.substr(start, end - start));
            start = end + 1;
        }
    }
    Report(std::string("      If this step is unsuccessful, queue will ") +
           (record.terminate_on_failure ? "terminate immediately" : "continue with remaining steps"));
    Report(" ");
}

void QueueConversion::ReportPrinter(const kn::Bytes& printers, size_t index)
{
    const QueuePrinter printer = DecodeQueuePrinter(
        kn::ByteView(printers).subspan(index * queue_printer::kSize, queue_printer::kSize));
    Report(printers.size() / queue_printer::kSize == 1
               ? std::string("      Print options:")
               : kn::Format("      %s print options:", printer.destination.c_str()));
    if (printer.kind == 1)
        Report("         Print to " + printer.printerName);
    else if (printer.kind >= 3 && printer.kind <= 5)
        Report(std::string("         Send to ") +
               (printer.kind == 3   ? "print"
                : printer.kind == 4 ? "text"
                                    : "device") +
               " file " + printer.fileName);
    if (printer.kind != 4) {
        xp_font_spec font = printer.font;
        char name[66] = {};
        xpf_fs_pretty_name(&font, 1, name, 50, 0);
        Report(std::string("         Font: ") + name);
        if (printer.draft)
            Report("         Draft output");
    }
    if (printer.kind == 1 && printer.copies != 0)
        Report(printer.copies == 1 ? std::string("         1 copy")
                                   : kn::Format("        %d copies", printer.copies));
    if (printer.firstPage != 0 || printer.lastPage != 0)
        Report(kn::Format("         Pages %d to %d", printer.firstPage, printer.lastPage));
    if (std::ranges::any_of(printer.margins, [](short margin) { return margin != 0; })) {
        Report("         Margins:");
        const char* const sides[] = {"Top", "Bottom", "Left", "Right"};
        for (size_t side = 0; side < std::size(sides); ++side) {
            const int value = printer.margins[side];
            Report(value < 1000
                       ? kn::Format("            %s .%02d", sides[side], value / 10)
                       : kn::Format("            %s %d.%02d", sides[side], value / 1000, value % 1000 / 10));
        }
    }
    const char* const headings[] = {"         Include system date in headings",
                                    "         Include system time in headings",
                                    "         Include file names in headings", "         Print cover page"};
    for (size_t heading = 0; heading < std::size(headings); ++heading)
        if (printer.headings[heading])
            Report(headings[heading]);
}

} // namespace

short xm_convert_queue(const char* path, const knCkRbldSink& sink)
{
    return QueueConversion(kn::TextOrEmpty(path), sink).Run();
}
