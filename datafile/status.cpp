#include "datafile/status.h"

#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/hooks.h"
#include "datafile/kniom.h"
#include "resources/messages/datafile.h"

using namespace kn;

namespace {

using kn::datafile::kStatusFaults;
static_assert(std::size(kStatusFaults) == Status::LinkBufferTooShort - Status::HeaderMissing + 1);

const char* TextOfStatus(short status, bool dictionary)
{
    switch (status) {
    case Status::DriveNotAvailable: return "Drive not available";
    case Status::FileNotFound: return "File not found";
    case Status::FileExists: return "File exists";
    case Status::NoRoom: return "No room on disk";
    case Status::WriteProtected: return "Disk write protected";
    case Status::InUse: return "File in use";
    case Status::AtStart: return "File at start";
    case Status::AtEnd: return "File at end";
    case Status::NotFound: return "Invalid key";
    case Status::WrongPassword: return "Invalid password";
    case Status::Corrupt: return dictionary ? "Corrupt dictionary file" : "Corrupt data";
    case Status::Incompatible: return dictionary ? "Incompatible dictionary file" : "Incompatible data file";
    case Status::NoAccess: return "Security violation";
    case Status::TooManyFiles: return "Too many open files";
    default: return "I/O error";
    }
}

std::string Message(short file, short status, const char* fullStop)
{
    if (file != 0)
        status = IsMergedSet(file) ? kniom_status(file) : knio_status(file);
    std::string text = std::string(TextOfStatus(status, knio_is_dictionary_only(file))) + fullStop;
    knio_file_block* block = nullptr;
    if ((!IsMergedSet(file) || kniom_file_open(file)) && knio_get_file(file, 0, 0, &block) == Status::Ok)
        text += "\r" + block->path;
    return text;
}

} // namespace

void xio_io_error(short file, short status)
{
    if (base::InBackground()) {
        x_log(datafile::StepTask(), Message(file, status, "").c_str());
        base::MarkStepUnsuccessful();
    } else {
        base::ShowWarning(Message(file, status, ".").c_str());
    }
}

void xio_io_abort(short task, short file, short status)
{
    x_abort(task, Message(file, status, "").c_str());
}

short xio_check_critical_error(short file, short status)
{
    if (status < Status::HeaderMissing || status > Status::LinkBufferTooShort)
        return status;
    if (const short message = kStatusFaults[status - Status::HeaderMissing])
        kn::Fatal(message);
    else
        xio_io_abort(0, file, Status::Ok);
    return status;
}
