#include "customer_file.h"

#include "base/values/value_def.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

namespace ex {

CustomerFile::CustomerFile()
{
    xio_open_def open{};
    kn::CopyText(open.path, kCustomerFileName);
    short status = xio_open_file(&open);
    file_ = open.file;
    if (status == kn::Status::FileNotFound) {
        xio_create_def create{};
        kn::CopyText(create.path, kCustomerFileName);
        kn::CopyText(create.dictionary, kCustomerDictionary);
        status = xio_create_file(&create);
        file_ = create.file;
    }
    if (status != kn::Status::Ok) {
        xio_io_error(0, status);
        file_ = 0;
    }
}

CustomerFile::~CustomerFile()
{
    if (file_ != 0)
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
