// Opening, telling apart, reading and writing print files.

#include "print/files.h"

#include "base/internal/hooks.h"
#include "base/log.h"
#include "folders/security.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "print/report.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr std::string_view kSignature = "KN3DeathStar";
constexpr std::string_view kVersion = "2.1";
constexpr short kFormat = 2;
constexpr size_t kReadSize = 200;
constexpr size_t kWriteSize = 32 * 1024;
constexpr char kEndOfText = 26;

xp_print_file_head_def HeaderOf(xp_job_def& job)
{
    const Margins margins = EffectiveMargins(job.margins, job.paper);
    xp_print_file_head_def header{
        .format = kFormat,
        .page_height = job.paper.height,
        .columns = job.columns,
        .top_margin = margins.top,
        .bottom_margin = margins.bottom,
        .left_margin = margins.left,
        .right_margin = margins.right,
        .line_pitch = job.line_pitch,
        .always_one = 1,
        .page_width = job.paper.width,
        .landscape = job.paper.landscape || (job.options & PrintOption::Landscape),
        .own_page_size = bool(job.options & PrintOption::OwnPageSize),
    };
    CopyText(header.version, kVersion);
    Store<xp_font_spec>(header.font, SpecOf(xp_job_default_font(job)));
    return header;
}

// The file is written under a name of its own beside the one it is for, and takes that name at its close,
// once it is whole: a printout cut short by a kill or a full disk is never taken for one, and leaves the file
// that had the name as it was. A file there that another program holds is refused at once, also by a reader
// that lets others write; one that is there stays held, by nobody else, until the close, so that a second
// printout to the name is refused as well and nothing can keep the whole draft from taking the name.
bool Create(xp_print_file_def& record, std::string_view name)
{
    const bool kept =
        record.kind == Destination::TextFile || (record.kind == Destination::PrintFile && record.header);
    if (!kept)
        return false;
    if (GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES) {
        record.held = File(name, kReadWrite, kShareNone, OPEN_EXISTING);
        if (!record.held)
            return false;
    }
    record.name = name;
    // "C:report.txt" lies in the current folder of C:, not in its root.
    const std::string draft = UniqueFileName(FolderOf(GetFullPathName(name)));
    // Over a file there, nobody may read it who may not read that one.
    record.file = File(CreateFileLike(draft, name, kReadWrite, kShareNone, CREATE_NEW));
    if (record.file)
        record.draft = DraftName(draft);
    if (record.file && record.kind == Destination::PrintFile) {
        CopyText(record.header->signature, kSignature);
        xs_encrypt(record.header->signature);
        if (!record.file.Write(&*record.header, sizeof *record.header)) {
            record.file = {};
            record.draft = {};
        }
    }
    if (!record.file)
        record.held = {};
    return bool(record.file);
}

// The whole draft takes the name: in place of the file held there, or where there was none, unless another
// printout took the name meanwhile, which is then kept.
bool Name(xp_print_file_def& record)
{
    if (record.held)
        return ReplaceOpenFile(record.held.Handle(), record.draft.Path()) && record.held.Close();
    if (MoveFileEx(record.draft.Path(), record.name, MOVEFILE_WRITE_THROUGH))
        return true;
    // Told as a file that is there, which the user can read, rather than by the number of a failed move.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        SetLastError(ERROR_FILE_EXISTS);
    return false;
}

bool IsSigned(xp_print_file_head_def header)
{
    std::end(header.signature)[-1] = '\0';
    xs_decrypt(header.signature);
    return TextOf(header.signature) == kSignature;
}

// Text is code page 1252, as text output writes it, so that a printout of names such as "Müller" reads as
// text again. A PDF marks itself as binary with such letters on its second line, and stays a device file.
bool StartsWithText(const File& file)
{
    constexpr std::string_view kTextControls = "\n\t\v\b\r\f\a\x1A";
    constexpr std::string_view kPdfSignature = "%PDF-";
    char start[kReadSize];
    size_t count = 0;
    if (!ReadFileAt(file.Handle(), 0, start, sizeof start, &count))
        return false;
    const std::string_view read(start, count);
    return !read.starts_with(kPdfSignature) && std::ranges::all_of(read, [&](char c) {
        return IsPrintable(c) || kTextControls.find(c) != kTextControls.npos;
    });
}

bool OpenToRead(xp_print_file_def& record, const char* name, DWORD share = FILE_SHARE_READ)
{
    record = {.mode = PrintFileMode::Read};
    File file = name ? File(name, GENERIC_READ, share) : File();
    if (!file) {
        x_log(0, Format("Could not open input file. (%s)", name ? name : "NULL").c_str());
        return false;
    }

    xp_print_file_head_def header;
    if (file.Read(&header, sizeof header) && IsSigned(header)) {
        if (TextOf(header.version) > kVersion) {
            Warn("Incompatible print file.  This file was created\rwith a more recent Wendmarrow "
                 "application.");
            return false;
        }
        record.kind = Destination::PrintFile;
        record.header = header;
    } else if (file.Seek(0) && StartsWithText(file)) {
        record.kind = Destination::TextFile;
    } else {
        record.kind = Destination::DeviceFile;
        return true;
    }
    record.file = std::move(file);
    return true;
}

// Whether there is a byte to read.
bool Fill(xp_print_file_def& record)
{
    if (record.position < record.buffer.size())
        return true;
    size_t count = 0;
    record.buffer.resize(kReadSize);
    if (!ReadFile(record.file.Handle(), record.buffer.data(), kReadSize, &count))
        count = 0;
    record.buffer.resize(count);
    record.position = 0;
    return count > 0;
}

} // namespace

void xp_init_print_file(xp_print_file_def* file, xp_job_def& job)
{
    const bool hasPrinter = !base::InBackground() && xp_open_printer_ic(job);
    const bool ownSize =
        (job.options & PrintOption::OwnPageSize) && (job.page_length > 0 || job.page_width > 0);
    if (!hasPrinter || ownSize)
        job.paper = OwnSheet(job);

    *file = {.kind = job.kind};
    if (job.kind == Destination::PrintFile) {
        job.printer_fonts = false;
        file->header = HeaderOf(job);
    }
}

short xp_open_print_file(xp_print_file_def* file, const char* name, short mode)
{
    if (mode == PrintFileMode::Read)
        return OpenToRead(*file, name);
    if (mode != PrintFileMode::Write)
        return 0;
    file->mode = mode;
    file->buffer.clear();
    if (Create(*file, TextOrEmpty(name)))
        return 1;
    Warn("Another application has the file opened,\ror you don't have security privileges to\r"
         "the selected directory.");
    return 0;
}

short xp_close_print_file(xp_print_file_def* file)
{
    bool written = true;
    if (file->file && file->mode == PrintFileMode::Write) {
        written = xp_pf_flush(file) && file->file.Flush() && file->file.Close() && Name(*file);
        if (written)
            file->draft.Named();
    }
    // The file first: a draft that was not given its name goes only once nothing holds it.
    const KeepLastError keep;
    file->file = {};
    file->draft = {};
    file->held = {};
    *file = {.kind = file->kind};
    return written;
}

short xp_print_file_kind(const xp_print_file_def* file)
{
    return file->kind;
}

short xp_print_file_replayable(const xp_print_file_def* file)
{
    return file && file->kind == Destination::PrintFile && file->header && file->header->format == kFormat;
}

short xp_pf_read(xp_print_file_def* file, void* bytes, size_t count)
{
    for (char* next = static_cast<char*>(bytes); count > 0;) {
        if (!Fill(*file))
            return 0;
        const size_t copied = file->buffer.copy(next, count, file->position);
        file->position += copied;
        next += copied;
        count -= copied;
    }
    return 1;
}

short xp_read_print_file_line(xp_print_file_def* file, char* buffer, short limit)
{
    if (!buffer)
        return 0;
    size_t length = 0;
    // Dropped carriage returns do not count, or a line of them could pass for the end of the text.
    while (std::cmp_less(length, limit) && Fill(*file) && file->buffer[file->position] != kEndOfText) {
        const char c = file->buffer[file->position++];
        if (c != '\r')
            buffer[length++] = c;
        if (c == '\n')
            break;
    }
    buffer[length] = '\0';
    return length > 0;
}

short xp_pf_flush(xp_print_file_def* file)
{
    if (!file->failed && !file->buffer.empty())
        file->failed = !file->file.Write(AsBytes(file->buffer));
    file->buffer.clear();
    return !file->failed;
}

short xp_pf_write(xp_print_file_def* file, const void* bytes, size_t count)
{
    file->buffer.append(static_cast<const char*>(bytes), count);
    return file->buffer.size() >= kWriteSize ? xp_pf_flush(file) : !file->failed;
}

short xp_pf_write_text(xp_print_file_def* file, std::string_view text)
{
    for (size_t end; (end = text.find('\n')) != text.npos; text.remove_prefix(end + 1))
        file->buffer.append(text.substr(0, end)).append("\r\n");
    return xp_pf_write(file, text.data(), text.size());
}

short kn::print::OpenLogToRead(xp_print_file_def* file, const char* name)
{
    return OpenToRead(*file, name, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void kn::print::CheckWritten(xp_job_def& job, short written)
{
    if (!written && job.status.exchange(JobStatus::Failed) != JobStatus::Failed)
        ReportFileFailure();
}
