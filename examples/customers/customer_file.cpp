#include "customer_file.h"

#include "appframe/application.h"
#include "base/values.h"
#include "datafile/file_choice.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace ex {

bool MakeCustomerFile()
{
    if (kn::FileExists(kCustomerFileName))
        return true;
    xio_create_def create{};
    kn::CopyText(create.path, kCustomerFileName);
    kn::CopyText(create.dictionary, kCustomerFileType);
    const short status = xio_create_file(&create);
    if (status != kn::Status::Ok) {
        xio_io_error(0, status);
        return false;
    }
    xio_cls_file(create.file);
    return true;
}

CustomerFile::CustomerFile()
{
    xio_open_def open{};
    kn::CopyText(open.path, kCustomerFileName);
    const short status = xio_open_file(&open);
    file_ = open.file;
    if (status != kn::Status::Ok) {
        xio_io_error(0, status);
        file_ = 0;
    }
}

CustomerFile::CustomerFile(short task)
{
    xio_ask_def ask{.task = task, .mode = kn::AskFor::OneFile, .file_id = 1};
    kn::CopyText(ask.file_kind, kCustomerFileType);
    const short status = xio_ask_file(&ask);
    if (status == kn::Status::Ok) {
        file_ = ask.file;
        return;
    }
    // The file of a background process comes from its step, which asks nobody and tells nobody: the log
    // says why the task could not go on.
    if (const knApplication* application = KNGetApplication();
        application && application->InBackground() && status != kn::Status::Cancelled)
        xio_io_error(0, status);
}

CustomerFile::~CustomerFile()
{
    // A list stopped from the task manager ends the program while its run still holds the file, and the
    // program's closing work has closed every data file before the task goes.
    if (file_ != 0 && xio_file_open(file_))
        xio_cls_file(file_);
}

short CustomerFile::Field(const char* name) const
{
    return xio_num(file_, kn::OwnerKind::Any, 0, name);
}

std::string CustomerFile::Text(const char* name) const
{
    x_value_def value{};
    xio_get_field(file_, 0, Field(name), &value);
    return std::string(kn::TrimRight(value.alpha, " "));
}

double CustomerFile::Number(const char* name) const
{
    x_value_def value{};
    xio_get_field(file_, 0, Field(name), &value);
    return value.num;
}

} // namespace ex
