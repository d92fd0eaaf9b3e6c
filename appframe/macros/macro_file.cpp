// Reading and writing macro files. Every number that comes from a file is checked against the format's
// limits and against the size of the file before anything is read or allocated by it.

#include "appframe/macros.h"

#include "appframe/internal/hooks.h"
#include "appframe/macros/internal/file_access.h"
#include "appframe/macros/internal/state.h"
#include "appframe/macros/internal/step_image.h"
#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "platform/sys/errors.h"
#include "platform/sys/files.h"
#include "resources/messages/macros.h"
#include "screen/message_box.h"

using kn::macros::CurrentState;
using kn::macros::Fault;
using kn::macros::State;

namespace {

constexpr short kMaxOpenFiles = 20;
constexpr int32_t kFirstStep = sizeof(xm_header_def);

kn::HandleTable<kn::File>& Files()
{
    static kn::HandleTable<kn::File> files(kMaxOpenFiles, Fault::BadFileHandle);
    return files;
}

[[noreturn]] void FileErrorAbort()
{
    kn::IoFatal("macro file");
}

void ReadAt(const kn::File& file, int64_t offset, void* buffer, size_t size)
{
    if (size != 0 && !file.ReadAt(offset, buffer, size)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            kn::Fatal(Fault::ShortRead);
        FileErrorAbort();
    }
}

void WriteAt(const kn::File& file, int64_t offset, const void* data, size_t size)
{
    if (size != 0 && !file.WriteAt(offset, data, size)) {
        if (GetLastError() == ERROR_DISK_FULL)
            kn::Fatal(Fault::ShortWrite);
        FileErrorAbort();
    }
}

bool Warn(const char* text)
{
    xw_wr_message(0, kn::MessageKind::Warning, text);
    return false;
}

// What an open needs to know before the readers may trust the file: the version, and that every step
// lies whole inside the file with counts and lengths that agree.
enum class Check { Usable, Old, Incompatible };

Check CheckWholeFile(const kn::File& file, xm_header_def& header)
{
    const int64_t size = file.Size();
    if (size < kFirstStep || !file.ReadAt(0, &header, sizeof header))
        return Check::Incompatible;
    const std::string_view version = kn::TextOf(header.version);
    if (version == "4.0" || version == "4.1")
        return Check::Old;
    if (version != kn::macros::kVersion || header.num_steps < 0 || header.num_steps > kn::macros::kMaxSteps)
        return Check::Incompatible;
    int64_t offset = kFirstStep;
    for (short index = 0; index < header.num_steps; ++index) {
        xm_step_def step;
        if (offset + static_cast<int64_t>(sizeof step) > size || !file.ReadAt(offset, &step, sizeof step) ||
            !kn::macros::Consistent(step) || offset + step.length > size)
            return Check::Incompatible;
        offset += step.length;
    }
    return Check::Usable;
}

short Keep(kn::File file)
{
    const short handle = Files().Add(std::make_unique<kn::File>(std::move(file)));
    return handle != 0 ? handle : short{-1};
}

} // namespace

bool kn::macros::CopyMacroFile(const std::string& from, const std::string& to, Audience audience)
{
    const File source(from, GENERIC_READ, kShareAll);
    const auto contents = source ? source.ReadAll() : std::nullopt;
    File copy(to, kReadWrite, kShareNone, CREATE_NEW, audience);
    if (contents && copy && copy.Write(*contents) && copy.Close())
        return true;
    const KeepLastError keep;
    copy = {};
    DeleteFile(to);
    return false;
}

short xm_create_file(const char* path)
{
    // Its steps may hold the passwords of data files.
    kn::File file(path, kn::kReadWrite, FILE_SHARE_READ, CREATE_ALWAYS, kn::Audience::Group);
    if (!file) {
        x_io_error(path);
        return -1;
    }
    State& state = CurrentState();
    state.header = kn::macros::NewHeader();
    state.steps.clear();
    if (!file.WriteAt(0, &state.header, sizeof state.header)) {
        if (GetLastError() == ERROR_DISK_FULL)
            Warn("Disk is full.");
        else
            x_io_error(path);
        file = {};
        DeleteFile(path);
        return -1;
    }
    return Keep(std::move(file));
}

namespace {

// A converted macro must then be of this version: an older one is not converted again.
short Open(const char* path, bool converted)
{
    kn::File file(path, kn::kReadWrite, FILE_SHARE_READ);
    if (!file) {
        const short status = x_io_status();
        if (status == kn::IoStatus::NotFound)
            Warn("Macro file not found.");
        else if (status == kn::IoStatus::InUse || status == kn::IoStatus::WriteProtected)
            Warn("Macro file in use or read-only.");
        else
            x_io_error(path);
        return -1;
    }
    xm_header_def header;
    const Check check = CheckWholeFile(file, header);
    if (check == Check::Old && !converted) {
        file = {};
        return xm_convert_macro(path) ? Open(path, true) : short{-1};
    }
    if (check != Check::Usable) {
        Warn("Incompatible macro file.");
        return -1;
    }
    CurrentState().header = header;
    return Keep(std::move(file));
}

} // namespace

short xm_open_file(const char* path)
{
    return Open(path, false);
}

void xm_close_file(short file)
{
    if (std::unique_ptr<kn::File> closed = Files().Remove(file); closed && !closed->Close())
        FileErrorAbort();
}

void kn::macros::DropOpenFiles()
{
    for (const short file : Files().Numbers())
        Files().Remove(file);
}

void xm_read_header(short file)
{
    xm_header_def header;
    const kn::File& opened = Files().Checked(file);
    if (!opened.Read(&header, sizeof header)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            kn::Fatal(Fault::ShortRead);
        FileErrorAbort();
    }
    if (header.num_steps < 0 || header.num_steps > kn::macros::kMaxSteps)
        kn::Fatal(Fault::ShortRead);
    CurrentState().header = header;
}

void xm_write_header(short file)
{
    WriteAt(Files().Checked(file), 0, &CurrentState().header, sizeof(xm_header_def));
}

void xm_read_steps(short file, int32_t* offsets)
{
    State& state = CurrentState();
    const kn::File& opened = Files().Checked(file);
    state.someStepNeedsChange = false;
    state.steps.clear();
    int32_t offset = kFirstStep;
    for (short index = 0; index < state.header.num_steps; ++index) {
        xm_step_def step;
        ReadAt(opened, offset, &step, sizeof step);
        if (!kn::macros::Consistent(step))
            kn::Fatal(Fault::ShortRead);
        kn::macros::EndTexts(step);
        offsets[index] = offset;
        state.someStepNeedsChange |= step.status == kn::macros::kNeedsChange;
        state.steps.push_back(step);
        offset += static_cast<int32_t>(step.length);
    }
}

void xm_free_steps()
{
    CurrentState().steps.clear();
}

void xm_write_steps(short file, const int32_t* offsets)
{
    const kn::File& opened = Files().Checked(file);
    const auto& steps = CurrentState().steps;
    for (size_t index = 0; index < steps.size(); ++index)
        WriteAt(opened, offsets[index], &steps[index], sizeof(xm_step_def));
}

void kn::macros::ReadStepAt(short file, int32_t offset, xm_step_def& step, StepData& data)
{
    const kn::File& opened = Files().Checked(file);
    ReadAt(opened, offset, &step, sizeof step);
    if (!kn::macros::Consistent(step))
        kn::Fatal(Fault::ShortRead);
    kn::Bytes bytes(step.length - sizeof step);
    ReadAt(opened, offset + static_cast<int64_t>(sizeof step), bytes.data(), bytes.size());
    kn::macros::EndTexts(step);
    data = kn::macros::DecodeData(step, bytes);
}

void xm_read_step(short file, const int32_t* offsets, short index)
{
    State& state = CurrentState();
    if (index < 0 || index >= state.header.num_steps)
        kn::Fatal(Fault::ShortRead);
    kn::macros::ReadStepAt(file, offsets[index], state.step, state.data);
    state.fileNumbers = {};
    state.handedOut = {};
    state.currentFile = 0;
    state.rangeCursor = state.conditionCursor = 0;
    state.firstPrinterIndex = 0;
    state.replaceOptions = state.replaceDescription = true;
}

void xm_write_step(short file, const int32_t* offsets, short index)
{
    xm_compute_step_length();
    const State& state = CurrentState();
    const kn::Bytes image = kn::macros::EncodeStep(state.step, state.data);
    const kn::File& opened = Files().Checked(file);
    WriteAt(opened, offsets[index], image.data(), image.size());
    xm_write_header(file);
}

void kn::macros::WriteZeros(short file, int32_t offset, int32_t length)
{
    const kn::Bytes zeros(length);
    WriteAt(Files().Checked(file), offset, zeros.data(), zeros.size());
}

xm_file_def kn::macros::ReadFileEntry(short file, int32_t offset)
{
    xm_file_def entry;
    ReadAt(Files().Checked(file), offset, &entry, sizeof entry);
    entry.password[sizeof entry.password - 1] = '\0';
    kn::framework::featureHooks.unscramble(entry.password);
    return entry;
}

void kn::macros::WriteFileEntry(short file, int32_t offset, const xm_file_def& entry)
{
    xm_file_def stored = entry;
    stored.password[sizeof stored.password - 1] = '\0';
    kn::framework::featureHooks.scramble(stored.password);
    WriteAt(Files().Checked(file), offset, &stored, sizeof stored);
}

void xm_move_step(short file, int32_t* offsets, short index, int32_t distance)
{
    const kn::File& opened = Files().Checked(file);
    const xm_step_def& step = CurrentState().steps.at(index);
    kn::Bytes bytes(step.length);
    ReadAt(opened, offsets[index], bytes.data(), bytes.size());
    WriteAt(opened, offsets[index] + distance, bytes.data(), bytes.size());
    offsets[index] += distance;
}

void xm_compute_step_length()
{
    kn::macros::SyncCounts();
    xm_step_def& step = CurrentState().step;
    const uint64_t length = kn::macros::LengthByCounts(step);
    if (length > kn::macros::kMaxBlock)
        kn::Fatal(Fault::StepTooLong);
    step.length = static_cast<uint32_t>(length);
}

short xm_step_count()
{
    return static_cast<short>(CurrentState().steps.size());
}

const xm_step_def* xm_step_record(short index)
{
    const auto& steps = CurrentState().steps;
    return index >= 0 && index < static_cast<int>(steps.size()) ? &steps[index] : nullptr;
}

void xm_set_step_record(short index, const xm_step_def* step)
{
    CurrentState().steps.at(index) = *step;
}

short xm_steps_need_change()
{
    return CurrentState().someStepNeedsChange;
}

short xm_convert_macro(const char* path)
{
    return kn::framework::compositionHooks.convertMacro(path);
}
