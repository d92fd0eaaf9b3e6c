// Temporary definitions, until drive paths and drop targets are built: nothing is ever dropped.

#include "base/abort.h"
#include "folders/drive_path.h"
#include "folders/drop_target.h"

// clang-format off
knafDrivePath::knafDrivePath(const CString&) { kn::Fatal("Drive paths are not built yet"); }
knDropTarget::DropFormatEnum knDropTarget::DropFormat() const { return NoFormat; }
unsigned short knDropTarget::NumFilesDropped() const { return 0; }
CString knDropTarget::DropFileName(unsigned short) const { return {}; }
CString knDropTarget::DropText() const { return {}; }
// clang-format on
