// The layer's start and end, and what opening a file asks beyond the file itself: its version, its password
// and the operator's rights.
#include "base/internal/hooks.h"
#include "base/path.h"
#include "base/semaphore.h"
#include "datafile/detail/dispatch.h"
#include "datafile/internal/hooks.h"
#include "datafile/internal/io_guard.h"
#include "datafile/internal/work_files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <utility>

using namespace kn;
using namespace kn::datafile;

namespace {

// Nobody is there to try again in the background.
constexpr short kBackgroundLockWait = 10;

short LockWait()
{
    return base::InBackground() ? kBackgroundLockWait : 0;
}

// The application's master files are opened again and again, so their definitions are worth keeping.
bool IsOwnFile(std::string_view path)
{
    const std::string application = base::ApplicationAbbreviation();
    return !InTestMode() && !base::InBackground() && application.size() == 2 &&
           ToUpper(path).find("." + application + "M") != std::string::npos;
}

std::string DictionaryPath(std::string_view name)
{
    const bool bare = name.find_first_of(":\\") == name.npos;
    return (bare ? knPath::Dictionaries(name).str() : std::string(name)) + ".dct";
}

xio_file_def Describe(short file)
{
    xio_file_def definition;
    xio_get_def(file, &definition, 0);
    return definition;
}

bool IsOfAnotherVersion(short file)
{
    const xio_file_def definition = Describe(file);
    return definition.application == base::ApplicationAbbreviation() &&
           definition.version != ApplicationVersion();
}

short Admit(const xio_open_def& open)
{
    if (!open.no_version_check)
        if (const short status = knio_check_data_version(open.file))
            return status;
    const xio_file_def definition = Describe(open.file);
    if (OperatorHasFullAccess())
        return base::OperatorId().empty() && definition.security_id[0] != '\0' ? Status::NoAccess
                                                                               : Status::Ok;
    if (TextOf(definition.password) != TextOf(open.password))
        return Status::WrongPassword;
    return AccessAllowed(definition.security_id) ? Status::Ok : Status::NoAccess;
}

short ActivateCompanyKeys(short file)
{
    const xio_file_def definition = Describe(file);
    const std::string kind = std::string(definition.application) + definition.file_type;
    for (short key = 1; key <= definition.keys; ++key) {
        xio_key_def entry;
        xio_get_key_def(file, key, &entry, kBrief);
        if (entry.inactive && CompanyUsesKey(kind.c_str(), key))
            if (const short status = xio_activate_key(file, key))
                return status;
    }
    return Status::Ok;
}

short ChangeSecret(LayerCall<const char*> change, short file, const char* secret, size_t size)
{
    std::string scrambled(TextOrEmpty(secret).substr(0, size - 1));
    Scramble(scrambled.data());
    return Guarded(change, kSingleOnly, file, scrambled.c_str());
}

} // namespace

// Not destroyed at exit: a worker thread may still be inside a call.
knSemaphore* kn::datafile::ioSemaphore = nullptr;

void xio_initialize()
{
    if (!ioSemaphore)
        ioSemaphore = new knSemaphore("KNIO", knSemaphore::Create, knSemaphore::ProcessUnique);
}

void xio_terminate()
{
    kniom_terminate();
    knio_terminate();
    delete std::exchange(ioSemaphore, nullptr);
}

void xio_exit_hook() {}

void xio_set_num_buffers(short count)
{
    if (const short status = knio_set_num_buffers(count))
        xio_io_abort(0, 0, status);
}

short xio_open_file(xio_open_def* open)
{
    const knioGuard guard;
    short status = knio_open_file(open, IsOwnFile(TextOf(open->path)), LockWait(), base::OperatorId().c_str(),
                                  xio_request_callback);
    if (Checked(open->file, status) == Status::Ok && (status = Admit(*open)) != Status::Ok)
        xio_cls_file(std::exchange(open->file, 0));
    return status;
}

short xio_create_file(xio_create_def* create)
{
    const knioGuard guard;
    short status = knio_create_file(create, DictionaryPath(TextOf(create->dictionary)).c_str(),
                                    IsOwnFile(TextOf(create->path)), LockWait(), base::OperatorId().c_str(),
                                    xio_request_callback);
    if (Checked(create->file, status) != Status::Ok)
        return status;
    status = IsOfAnotherVersion(create->file) ? +Status::Incompatible : ActivateCompanyKeys(create->file);
    if (status != Status::Ok)
        xio_remove_file(std::exchange(create->file, 0));
    return status;
}

short xio_open_dictionary(xio_open_dict_def* open)
{
    xio_open_dict_def byPath{.read_only = open->read_only};
    CopyText(byPath.path, DictionaryPath(TextOf(open->path)));
    const knioGuard guard;
    const short status = knio_open_dictionary(&byPath);
    open->file = byPath.file;
    if (Checked(open->file, status) != Status::Ok || !IsOfAnotherVersion(open->file))
        return status;
    knio_cls_file(std::exchange(open->file, 0));
    return Status::Incompatible;
}

short xio_merge_files(xio_merge_open_def* merge)
{
    const short status = WithGuard([&] { return kniom_merge_files(merge); });
    return Checked(merge->file, status);
}

short xio_cls_file(short file)
{
    return Guarded(knio_cls_file, kniom_cls_file, file);
}

short xio_remove_file(short file)
{
    return Guarded(knio_remove_file, kSingleOnly, file);
}

short xio_file_open(short file)
{
    return Route(knio_file_open, kniom_file_open, file);
}

short xio_file_shared(short file)
{
    return Guarded(knio_file_shared, kSingleOnly, file) != Status::Ok;
}

short xio_status(short file)
{
    return Unguarded(knio_status, kniom_status, file);
}

short xio_file_code(const char* path)
{
    short code = 0;
    Checked(0, WithGuard([&] { return knio_file_code(path, &code); }));
    return code;
}

short xio_chg_file_code(short file, short file_code)
{
    return Guarded(knio_chg_file_code, kSingleOnly, file, file_code);
}

short xio_chg_security_id(short file, const char* security_id)
{
    return ChangeSecret(knio_chg_security_id, file, security_id, kSecurityIdSize);
}

short xio_chg_password(short file, const char* password)
{
    return ChangeSecret(knio_chg_password, file, password, kPasswordSize);
}

short x_disk_space_ok(unsigned short drive, uint32_t bytes)
{
    return drive > 'Z' - 'A' || DriveHasRoom(static_cast<char>('A' + drive), bytes);
}
