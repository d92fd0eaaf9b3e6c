// Drives: which there are, what is behind them, and the way back from a host path.

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <linux/magic.h>
#include <sys/statfs.h>

using namespace kn;
using namespace kn::sys;

namespace {

bool DriveExists(char letter)
{
    return IsAlpha(letter) && IsFolder(HostDrive(letter));
}

// A folder that statfs cannot examine counts as local.
bool IsNetworkMount(const std::string& folder)
{
    struct statfs mount;
    if (statfs(folder.c_str(), &mount) != 0)
        return false;
    // The CIFS and SMB2 numbers have their top bit set, so the type is compared as 32 unsigned
    // bits; a sign-extended value would never match them.
    const auto type = static_cast<uint32_t>(mount.f_type);
    return type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == SMB2_SUPER_MAGIC ||
           type == CIFS_SUPER_MAGIC;
}

// A folder that cannot be listed gives no names, and the last error stays as it was, so looking
// for shares leaves no trace.
std::vector<std::string> NamesOrNone(const std::string& folder)
{
    const KeepLastError keep;
    return NamesIn(folder).value_or(std::vector<std::string>{});
}

} // namespace

DWORD GetLogicalDrives()
{
    DWORD drives = 0;
    // A is bit 0, so a machine with only C and D answers 4 + 8 = 12.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        drives |= DWORD{DriveExists(letter)} << (letter - 'A');
    return drives;
}

UINT GetDriveType(char drive)
{
    if (!DriveExists(drive))
        return DRIVE_NO_ROOT_DIR;
    return IsNetworkMount(HostDrive(drive)) || !WNetGetConnection(drive).empty() ? DRIVE_REMOTE : DRIVE_FIXED;
}

std::string WNetGetConnection(char drive)
{
    if (!DriveExists(drive))
        return "";
    const std::string network = HostRoot() + "/network/";
    const std::string target = RealPath(HostDrive(drive));
    // A drive belongs to a share when both resolve to the same real path; the first match wins. A
    // drive with no match gives an empty string, which GetDriveType reads as not remote.
    for (const std::string& server : NamesOrNone(network))
        for (const std::string& share : NamesOrNone(network + server))
            if (RealPath(network + server + "/" + share) == target)
                return FromUtf8(R"(\\)" + server + '\\' + share);
    return "";
}

bool GetDiskFreeSpace(std::string_view folder, uint64_t* bytes)
{
    const auto location = Locate(folder);
    struct statfs mount;
    if (!location || !Succeeded(statfs(location->host.c_str(), &mount)))
        return false;
    *bytes = mount.f_bavail * mount.f_bsize;
    return true;
}

std::string kn::DosPathOf(std::string_view hostPath)
{
    // The added slash lets a drive's own folder match and keeps longer names out: with a drive at
    // /srv/data, /srv/data/ matches but /srv/database/ does not. Drives are tried from A to Z, and
    // the first that matches is taken.
    const std::string real = RealPath(std::string(hostPath)) + "/";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!DriveExists(letter))
            continue;
        // A drive that is the host's root trims to nothing, so that adding the slash back gives /
        // and not //.
        const std::string drive(TrimRight(RealPath(HostDrive(letter)), "/"));
        if (real.starts_with(drive + "/"))
            return GetFullPathName(std::string{letter, ':'} + FromUtf8(real.substr(drive.size())));
    }
    return "";
}
