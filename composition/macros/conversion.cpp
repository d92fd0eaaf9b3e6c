// Converting a macro of version "4.0" or "4.1" into the current version. The new macro is written beside
// the old one and takes its place in one step, so that a failure at any point leaves the old macro whole.
// Every count and length is checked against the file before it is used.

#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/errors.h"
#include "base/path.h"
#include "composition/detail/framework_parts.h"
#include "composition/macros/detail/old_formats.h"
#include "folders/catalogue.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

using kn::composition::macros::OldStep;

namespace {

constexpr int32_t kFirstStep = sizeof(xm_header_def);
constexpr int kLowestOldId = 1301, kHighestOldId = 32767;
constexpr unsigned short kBqReportTask = 6000, kYhTask = 1215;

// Told once, and the conversion gives up.
struct Refusal {
    const char* text;
    short kind = kn::MessageKind::Warning;
};

constexpr Refusal kNotFound{"Macro file not found"};
constexpr Refusal kInUse{"Macro file in use or read-only"};
constexpr Refusal kCannotOpen{"Error occurred when attempting to open macro file"};
constexpr Refusal kCannotRead{"Error occurred when attempting to read macro file"};
constexpr Refusal kNoHeader{"Macro file header missing."};
constexpr Refusal kUnknownFormat{"Unknown macro format"};
constexpr Refusal kNoStep{"Macro file step missing"};
constexpr Refusal kNoFiles{"Macro Wendmarrow file information missing"};
constexpr Refusal kNoRanges{"Macro range information missing"};
constexpr Refusal kNoConditions{"Macro condition information missing"};
constexpr Refusal kNoPrinters{"Macro printer information missing"};
constexpr Refusal kNoOptions{"Macro option information missing"};
constexpr Refusal kNoDescription{"Macro option description information missing."};
constexpr Refusal kCannotCreate{"Unable to create new macro file"};
constexpr Refusal kTooLarge{"Macro size limit exceeded"};
constexpr Refusal kCannotWrite{"Error occurred when attempting to write to macro file"};
constexpr Refusal kHeaderDiskFull{"Disk is full."};
constexpr Refusal kDiskFull{"Disk is full"};
constexpr Refusal kNotReplaced{"Unable to update macro to current format:\rCouldn't delete original",
                               kn::MessageKind::Error};

// An old step with its blocks, as they lie in the file.
struct OldStepImage {
    OldStep record;
    std::vector<xm_file_def> files;
    kn::Bytes ranges, conditions, printers, options, description;
};

// A block of `count` entries of `size` bytes at the reader's place, or the refusal for it.
class StepReader {
public:
    StepReader(const kn::File& file, int64_t fileSize) : file_(file), size_(fileSize) {}

    std::optional<Refusal> Read(int64_t offset, OldStepImage& step)
    {
        if (offset + static_cast<int64_t>(sizeof step.record) > size_)
            return kNoStep;
        if (!file_.ReadAt(offset, &step.record, sizeof step.record))
            return kCannotRead;
        const OldStep& record = step.record;
        at_ = offset + static_cast<int64_t>(sizeof record);
        if (record.num_files < 0 || record.num_files > kn::macros::kMaxFiles)
            return kNoFiles;
        step.files.resize(static_cast<size_t>(record.num_files));
        if (auto refused = Take(step.files.data(), step.files.size() * sizeof(xm_file_def), kNoFiles))
            return refused;
        const std::pair<int64_t, Refusal> counted[] = {{int64_t{record.num_ranges}, kNoRanges},
                                                       {int64_t{record.rest.num_conditions}, kNoConditions},
                                                       {int64_t{record.rest.num_printers}, kNoPrinters}};
        kn::Bytes* const blocks[] = {&step.ranges, &step.conditions, &step.printers};
        const size_t sizes[] = {sizeof(xr_range_def), sizeof(xc_cond_def), sizeof(xm_print_def)};
        for (size_t kind = 0; kind < 3; ++kind) {
            if (counted[kind].first < 0)
                return counted[kind].second;
            if (auto refused =
                    TakeBlock(*blocks[kind], static_cast<uint64_t>(counted[kind].first) * sizes[kind],
                              counted[kind].second))
                return refused;
        }
        if (auto refused = TakeBlock(step.options, record.rest.options_length, kNoOptions))
            return refused;
        return TakeBlock(step.description, record.rest.description_length, kNoDescription);
    }

private:
    std::optional<Refusal> Take(void* buffer, uint64_t length, Refusal missing)
    {
        if (length > static_cast<uint64_t>(size_ - at_))
            return missing;
        if (length != 0 && !file_.ReadAt(at_, buffer, length))
            return kCannotRead;
        at_ += static_cast<int64_t>(length);
        return std::nullopt;
    }
    // Blocks over 32,767 bytes are read whole; the limit of a step comes later.
    std::optional<Refusal> TakeBlock(kn::Bytes& block, uint64_t length, Refusal missing)
    {
        if (length > static_cast<uint64_t>(size_ - at_))
            return missing;
        block.resize(length);
        return Take(block.data(), length, missing);
    }

    const kn::File& file_;
    int64_t size_;
    int64_t at_ = 0;
};

bool Installed(const char* code)
{
    return xa_appl_installed(code) != 0;
}

// The letters of an old id, five bits each, trade places at both ends under the mark of a packed id.
short RepackedId(short old)
{
    const auto bits = static_cast<uint16_t>(old);
    return static_cast<short>(((bits & 0x1F) << 10) | (bits & 0x3E0) | ((bits >> 10) & 0x1F) | 0x8000);
}

bool OldId(short id)
{
    return id >= kLowestOldId && id <= kHighestOldId;
}

void ConvertEntries(OldStepImage& step, bool versionFour, bool ujInstalled)
{
    const std::string_view application = kn::TextOf(step.record.application);
    const bool addIds =
        versionFour && ((kn::EqualNoCase(application, "BQ") && step.record.task_id == kBqReportTask) ||
                        (kn::EqualNoCase(application, "YH") && step.record.task_id == kYhTask));
    for (xm_file_def& entry : step.files) {
        const bool hadOldId = OldId(entry.file_number);
        if (hadOldId)
            entry.file_number = RepackedId(entry.file_number);
        if (ujInstalled && kn::EqualNoCase(kn::TextOf(entry.type), "uyi")) {
            kn::CopyText(entry.type, "uji");
            const std::string_view name = kn::TextOf(entry.name);
            if (name.size() > 3 && kn::EndsWithNoCase(name, "uyi"))
                std::memcpy(entry.name + name.size() - 3, "uji", 3);
            if (hadOldId)
                entry.file_number = x_file_id("UJI");
        }
        if (addIds && entry.file_number == 0) {
            entry.type[sizeof entry.type - 1] = '\0';
            entry.file_number = x_file_id(entry.type);
        }
    }
}

template <size_t N, size_t M>
void CopyField(char (&to)[N], const char (&from)[M])
{
    kn::CopyText(to, kn::TextOf(from));
}

xm_step_def NewRecord(const OldStepImage& step, bool ujInstalled)
{
    const OldStep& old = step.record;
    xm_step_def record{};
    CopyField(record.application_name, old.application_name);
    const std::string_view code = kn::TextOf(old.application);
    kn::CopyText(record.application, (code == "BQ" || code == "UY") && ujInstalled ? "UJ" : code);
    CopyField(record.task_name, old.task_name);
    CopyField(record.variable_name, old.variable_name);
    record.task_id = old.task_id;
    record.status = old.status;
    record.terminate_on_failure = old.terminate_on_failure;
    record.num_files = old.num_files;
    record.range_file = old.range_file;
    record.range_record = old.range_record;
    record.range_key = old.range_key;
    std::memcpy(record.range_fields, old.range_fields, sizeof record.range_fields);
    std::memcpy(record.range_levels, old.range_levels, sizeof record.range_levels);
    std::memcpy(record.range_other_files, old.range_other_files, sizeof record.range_other_files);
    record.num_ranges = old.num_ranges;
    record.condition_file = old.rest.condition_file;
    record.condition_record = old.rest.condition_record;
    std::memcpy(record.condition_other_files, old.rest.condition_other_files,
                sizeof record.condition_other_files);
    // Rows of 10 become the first halves of rows of 20.
    // The old record is packed: its rows are counted by size, since no reference may bind to them.
    constexpr size_t kOldRows =
        sizeof old.rest.condition_definitions / sizeof old.rest.condition_definitions[0];
    for (size_t row = 0; row < kOldRows; ++row)
        std::memcpy(record.condition_definitions[row], old.rest.condition_definitions[row],
                    sizeof old.rest.condition_definitions[row]);
    record.num_conditions = old.rest.num_conditions;
    record.num_printers = old.rest.num_printers;
    record.options_length = old.rest.options_length;
    record.options_format = old.rest.options_format;
    record.description_length = old.rest.description_length;
    record.print_options_set = old.rest.print_options_set;
    record.printer_changed = old.rest.printer_changed;
    CopyField(record.date_name, old.rest.date_name);
    std::memcpy(&record.date, &old.rest.date, sizeof record.date);
    // A date asked at run time stays so: without it the macro would run with the date of its recording.
    record.ask_date = old.rest.ask_date != 0 ? 1 : 0;
    CopyField(record.library, old.rest.library);
    CopyField(record.function, old.rest.function);
    return record;
}

class Conversion {
public:
    explicit Conversion(std::string_view path) : path_(path), newPath_(kn::macros::BesideName(path)) {}

    std::optional<Refusal> Run()
    {
        old_ = kn::File(path_, GENERIC_READ, FILE_SHARE_READ);
        if (!old_) {
            const short status = x_io_status();
            return status == kn::IoStatus::NotFound                                          ? kNotFound
                   : status == kn::IoStatus::InUse || status == kn::IoStatus::WriteProtected ? kInUse
                                                                                             : kCannotOpen;
        }
        const int64_t size = old_.Size();
        xm_header_def header{};
        if (size < kFirstStep)
            return kNoHeader;
        if (!old_.ReadAt(0, &header, sizeof header))
            return kCannotRead;
        const std::string_view version = kn::TextOf(header.version);
        if (version != kn::composition::macros::kOldVersion &&
            version != kn::composition::macros::kLastOldVersion)
            return kUnknownFormat;
        if (header.num_steps < 0 || header.num_steps > kn::macros::kMaxSteps)
            return kNoStep;
        const bool versionFour = version == kn::composition::macros::kOldVersion;

        // Nobody may read it who may not read the old one.
        created_ =
            kn::File(CreateFileLike(newPath_, path_, kn::kReadWrite, 0, CREATE_ALWAYS, kn::Audience::Group));
        if (!created_)
            return kCannotCreate;
        xm_header_def newHeader{};
        kn::CopyText(newHeader.version, kn::macros::kVersion);
        newHeader.num_steps = header.num_steps;
        if (!created_.WriteAt(0, &newHeader, sizeof newHeader))
            return WriteRefusal(kHeaderDiskFull);

        const bool ujInstalled = Installed("UJ");
        StepReader reader(old_, size);
        int64_t offset = kFirstStep, written = kFirstStep;
        for (short index = 0; index < header.num_steps; ++index) {
            OldStepImage step;
            if (auto refused = reader.Read(offset, step))
                return refused;
            if (step.record.length < sizeof(OldStep))
                return kNoStep;
            ConvertEntries(step, versionFour, ujInstalled);
            xm_step_def record = NewRecord(step, ujInstalled);
            const uint64_t length = sizeof record + step.files.size() * sizeof(xm_file_def) +
                                    step.ranges.size() + step.conditions.size() + step.printers.size() +
                                    step.options.size() + step.description.size();
            if (length > kn::macros::kMaxBlock)
                return kTooLarge;
            record.length = static_cast<uint32_t>(length);
            kn::Bytes image(reinterpret_cast<const uint8_t*>(&record),
                            reinterpret_cast<const uint8_t*>(&record) + sizeof record);
            const auto* files = reinterpret_cast<const uint8_t*>(step.files.data());
            image.insert(image.end(), files, files + step.files.size() * sizeof(xm_file_def));
            for (const kn::Bytes* block :
                 {&step.ranges, &step.conditions, &step.printers, &step.options, &step.description})
                image.insert(image.end(), block->begin(), block->end());
            if (!created_.WriteAt(written, image))
                return WriteRefusal(kDiskFull);
            written += static_cast<int64_t>(image.size());
            offset += step.record.length;
        }
        old_ = {};
        if (!created_.Close())
            return WriteRefusal(kDiskFull);
        if (!ReplaceFile(path_, newPath_))
            return kNotReplaced;
        return std::nullopt;
    }

    // Whatever went wrong, the old macro stays and the new one goes.
    void Abandon()
    {
        created_ = {};
        old_ = {};
        DeleteFile(newPath_);
    }

private:
    static Refusal WriteRefusal(Refusal full)
    {
        return GetLastError() == ERROR_DISK_FULL ? full : kCannotWrite;
    }

    std::string path_, newPath_;
    kn::File old_, created_;
};

} // namespace

short kn::composition::macros::ConvertMacro(const char* path)
{
    Conversion conversion(kn::TextOrEmpty(path));
    const std::optional<Refusal> refused = conversion.Run();
    if (!refused)
        return 1;
    {
        const kn::KeepLastError keep;
        conversion.Abandon();
    }
    xw_wr_message(0, refused->kind, refused->text);
    return 0;
}
