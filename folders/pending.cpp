// Temporary definitions, until drive paths are built.

#include "base/abort.h"
#include "folders/custom_descriptions.h"
#include "folders/drive_path.h"

// clang-format off
knafDrivePath::knafDrivePath(const CString&) { kn::Fatal("Drive paths are not built yet"); }
// clang-format on

// Until custom descriptions are built, their task stays disabled.
void knCustomDescriptionsTask::Start()
{
    kn::Fatal("Custom descriptions are not built yet");
}

bool knCustomDescriptionsTask::IsEnabled() const
{
    return false;
}
