// The shared task file. It is open only for as long as one caller reads or blanks its records.

#include "appframe/taskfile/detail/task_file.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/taskfile.h"

namespace {

constexpr char kVersion[6] = "5.0";
constexpr DWORD kRetryMilliseconds = 500;

struct TaskFile {
    kn::File file;
    int64_t lastRecord = -1;
};

TaskFile taskFile;
// Set while a damaged task file is being reported, when no end of a task must be sent.
bool reportingDamage = false;

std::string TaskFilePath()
{
    return GetWindowsDirectory() + "\\kn.tsk";
}

// Written whole under a name of its own and only then named, so that nobody ever opens a task file that
// has no header yet. True also when another process has made one meanwhile.
bool CreateTaskFile(const std::string& path)
{
    const std::string draft = kn::UniqueFileName(GetWindowsDirectory());
    kn::File file(draft, kn::kReadWrite, kn::kShareNone, CREATE_NEW);
    if (file && file.Write(kVersion, sizeof kVersion) && file.Close() && MoveFile(draft, path))
        return true;
    const DWORD error = GetLastError();
    file = {};
    DeleteFile(draft);
    SetLastError(error);
    return error == ERROR_ALREADY_EXISTS;
}

kn::File OpenTaskFile()
{
    const std::string path = TaskFilePath();
    for (;;) {
        kn::File file(path, kn::kReadWrite, kn::kShareNone);
        if (!file && GetLastError() == ERROR_SHARING_VIOLATION) {
            Sleep(kRetryMilliseconds);
            continue;
        }
        if (!file && GetLastError() == ERROR_FILE_NOT_FOUND && CreateTaskFile(path))
            continue;
        if (!file) {
            x_io_abort(0, path.c_str());
            return {};
        }
        char header[sizeof kVersion] = {};
        if (!file.Read(header, sizeof header)) {
            file = {};
            reportingDamage = true;
            // Not kn::Fatal: inside a running abort, whose closing work sends the end of the task through
            // here, this returns and that work goes on.
            x_abort_message(0, kn::taskfile::Fault::DamagedTaskFile);
            reportingDamage = false;
            return {};
        }
        // The version is a text: what follows its end is nobody's business.
        if (kn::TextOf(header) == kVersion)
            return file;
        if (!DeleteOpenFile(file.Handle())) {
            x_io_abort(0, path.c_str());
            return {};
        }
    }
}

} // namespace

namespace kn::taskfile {

bool ReportingDamage()
{
    return reportingDamage;
}

} // namespace kn::taskfile

HANDLE xt_opn_file()
{
    taskFile.file = OpenTaskFile();
    taskFile.lastRecord = -1;
    return taskFile.file.Handle();
}

short xt_read_record(xt_task_def* record)
{
    *record = {};
    if (!taskFile.file)
        return 0;
    taskFile.lastRecord = taskFile.file.Position();
    size_t count = 0;
    if (!ReadFile(taskFile.file.Handle(), record, sizeof *record, &count))
        return 0;
    return count > 0;
}

void xt_cls_file()
{
    taskFile = {};
}

void kn::taskfile::BlankLastRecord()
{
    static constexpr xt_task_def kFree{};
    if (taskFile.file && taskFile.lastRecord >= 0 &&
        !taskFile.file.WriteAt(taskFile.lastRecord, &kFree, sizeof kFree))
        x_io_abort(0, TaskFilePath().c_str());
}
