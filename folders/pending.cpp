// Temporary definitions, until the login is built: nobody is logged in.

#include "base/abort.h"
#include "folders/drive_path.h"
#include "folders/drop_target.h"
#include "folders/security/rights.h"

short xs_option_allowed(unsigned short, const char*)
{
    return 1;
}

short xs_option_allowed(short, short, const char*)
{
    return 1;
}

void xs_update_task_security_id(knTask*, const char*)
{
    kn::Fatal("Operator security is not built yet");
}

// And until drive paths and drop targets are built: nothing is ever dropped.

// clang-format off
knafDrivePath::knafDrivePath(const CString&) { kn::Fatal("Drive paths are not built yet"); }
knDropTarget::DropFormatEnum knDropTarget::DropFormat() const { return NoFormat; }
unsigned short knDropTarget::NumFilesDropped() const { return 0; }
CString knDropTarget::DropFileName(unsigned short) const { return {}; }
CString knDropTarget::DropText() const { return {}; }
// clang-format on
