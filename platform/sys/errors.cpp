/*
 * Keeps one last error for each thread and turns the host's errno into such a number.
 * FailWithErrno reads errno at the moment it is called, so nothing that could change errno may
 * come between the failed host call and it.
 */
#include "platform/sys/errors.h"

#include "platform/sys/detail/host.h"

#include <cerrno>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// Several host errors share one answer, so the way back is not unique. A value not listed, even 0,
// becomes ERROR_IO_DEVICE, so that a failure is never reported as ERROR_SUCCESS.
DWORD ErrorOf(int hostError)
{
    switch (hostError) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case ENOLCK:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNRESET: return ERROR_VC_DISCONNECTED;
    default: return ERROR_IO_DEVICE;
    }
}

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

kn::sys::Failure kn::sys::FailWithErrno()
{
    return Fail(ErrorOf(errno));
}
