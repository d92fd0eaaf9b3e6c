#include "base/errors.h"

#include "base/internal/hooks.h"
#include "base/log.h"
#include "platform/sys/errors.h"
#include "platform/sys/text.h"

namespace {

using kn::IoStatus;

struct KnownError {
    DWORD code;
    short status;
    const char* text;
};

constexpr KnownError kKnownErrors[] = {
    {0, IoStatus::Ok, "Windows error"},
    {2, IoStatus::NotFound, "File not found"},
    {3, IoStatus::Unavailable, "Drive or directory unavailable"},
    {4, IoStatus::TooManyFiles, "Too many files open"},
    {5, IoStatus::InUse, "Access denied"},
    {8, IoStatus::DiskFull, "Disk is full"},
    {15, IoStatus::Unavailable, "Drive not available"},
    {18, IoStatus::NotFound, "File not found"},
    {19, IoStatus::WriteProtected, "Diskette is write protected"},
    {20, IoStatus::Unavailable, "Printer not available"},
    {21, IoStatus::Unavailable, "Drive not ready"},
    {23, IoStatus::Other, "Parity error"},
    {28, IoStatus::Unavailable, "Printer is out of paper"},
    {29, IoStatus::Unavailable, "Printer is off-line"},
    {31, IoStatus::InUse, "File is in use"},
    {32, IoStatus::InUse, "File is in use"},
    {33, IoStatus::InUse, "File is locked"},
    {53, IoStatus::Unavailable, "Invalid network path"},
    {67, IoStatus::Unavailable, "Invalid network path"},
    {80, IoStatus::Exists, "File already exists"},
    {110, IoStatus::NotFound, "File not found"},
    {240, IoStatus::Other, "Network transmission error"},
};

const KnownError* FindLastError()
{
    const auto* found = std::ranges::find(kKnownErrors, GetLastError(), &KnownError::code);
    return found == std::end(kKnownErrors) ? nullptr : found;
}

} // namespace

std::string kn::LastErrorText()
{
    const KnownError* known = FindLastError();
    return known ? known->text : "Windows error " + std::to_string(GetLastError());
}

short x_io_status()
{
    const KnownError* known = FindLastError();
    return known ? known->status : short{IoStatus::Other};
}

short x_io_error(const char* text)
{
    const kn::KeepLastError keep;
    const std::string error = kn::LastErrorText();
    const std::string detail = kn::TextOrEmpty(text).empty() ? "" : std::string("\r") + text;
    if (!kn::base::InBackground())
        return kn::base::ShowError((error + "." + detail).c_str());
    x_log(0, (error + detail).c_str());
    kn::base::MarkStepUnsuccessful();
    return 0;
}

namespace {

std::string IoAbortText(const char* text)
{
    return (kn::LastErrorText() + ".\r").append(kn::TextOrEmpty(text));
}

} // namespace

void x_io_abort(short task, const char* text)
{
    x_abort(task, IoAbortText(text).c_str());
}

void kn::IoFatal(const char* text)
{
    Fatal(IoAbortText(text));
}
