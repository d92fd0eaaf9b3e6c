// The company that the folder tests work in.
#pragma once

#include "folders/control.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace kn::test {

// Acme, in C:\ACME, which becomes the current folder; its control file is not yet written. False where a step
// fails.
inline bool StartAcme()
{
    xc_init_control_file();
    if (!CreateFolders(R"(C:\ACME)") || !SetCurrentDirectory(R"(C:\ACME)"))
        return false;
    xc_control_def company{.folder_setting = 1};
    CopyText(company.name, "Acme");
    xc_put_control_def(&company);
    return true;
}

} // namespace kn::test
