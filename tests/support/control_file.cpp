/*
 * Writes a company control file by filling the xc_ layer's definitions in memory, then creating,
 * writing and closing the file. The definitions must be put between the initialisation and the
 * write.
 */
#include "tests/support/control_file.h"

#include "folders/control.h"
#include "platform/sys/text.h"

#include <stdexcept>

namespace kn::test {

void MakeControlFile(const CompanyControl& control)
{
    xc_init_control_file();
    // A company definition is put only if there is a name or a non-zero folder setting.
    if (!control.company.empty() || control.folderSetting != 0) {
        xc_control_def company{.folder_setting = control.folderSetting};
        CopyText(company.name, control.company);
        xc_put_control_def(&company);
    }
    for (const std::string_view kind : control.kinds) {
        xc_file_def location{.may_be_named = control.mayBeNamed};
        CopyText(location.kind, kind);
        CopyText(location.directory, control.directory);
        xc_put_file_control_def(&location);
    }
    const short file = xc_create_control_file(ControlFileMode::Write);
    if (file < 0)
        throw std::runtime_error("the control file cannot be made");
    // The outcome is kept until the file is closed, so a failed write does not leave it open when
    // this throws.
    const bool written = xc_wr_control_file(file) != 0;
    xc_cls_control_file(file);
    if (!written)
        throw std::runtime_error("the control file cannot be written");
}

void MakeControlFile(std::string_view kind, std::string_view directory, std::string_view company)
{
    MakeControlFile({.company = company, .kinds = {kind}, .directory = directory});
}

} // namespace kn::test
