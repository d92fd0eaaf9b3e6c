// Temporary definitions, until drop targets are built: nothing is ever dropped.

#include "base/abort.h"
#include "folders/custom_descriptions.h"
#include "folders/drop_target.h"

// clang-format off
knDropTarget::DropFormatEnum knDropTarget::DropFormat() const { return NoFormat; }
unsigned short knDropTarget::NumFilesDropped() const { return 0; }
CString knDropTarget::DropFileName(unsigned short) const { return {}; }
CString knDropTarget::DropText() const { return {}; }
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
