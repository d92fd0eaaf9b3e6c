/*
 * Replaces the drive of a full path by its network share, if it has one.
 */
#include "base/path.h"

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

knUniversalName::knUniversalName(const CString& path) : CString(path)
{
    if (!kn::IsAlpha(path[0]) || path.Mid(1, 2) != ":\\")
        return;
    // Only the letter and colon go: p:\a becomes \\server\share\a.
    if (const std::string share = WNetGetConnection(kn::AsciiUpper(path[0])); !share.empty())
        str().replace(0, 2, share);
}
