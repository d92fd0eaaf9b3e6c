// The answers of security and of the company's control file to the data-file layer.

#include "datafile/upcalls.h"

#include "dialogs/drive_path.h"
#include "dialogs/drop_target.h"
#include "folders/control.h"
#include "folders/control_file.h"
#include "folders/security/operator.h"
#include "folders/security/scrambler.h"
#include "platform/sys/text.h"

namespace kn::datafile {

bool OperatorHasFullAccess()
{
    return CurrentOperator().level == AccessLevel::Unrestricted;
}

bool AccessAllowed(const char* securityId)
{
    return xs_access_allowed(securityId);
}

void Scramble(char* text)
{
    xs_encrypt(text);
}

void Unscramble(char* text)
{
    xs_decrypt(text);
}

bool CompanyUsesKey(const char* fileKind, short key)
{
    return xc_get_control_object()->AltKeyActive(fileKind, key);
}

std::string CompanyFolder(const char* fileKind)
{
    xc_file_def location{};
    CopyText(location.kind, fileKind);
    xc_get_file_control_def(&location);
    return knafDrivePath(location.directory).Text().str();
}

Dropped ContentsOf(const knDropTarget& drop)
{
    Dropped dropped;
    if (drop.DropFormat() == knDropTarget::TextFormat)
        dropped.text = drop.DropText().str();
    if (drop.DropFormat() == knDropTarget::FilesFormat)
        for (unsigned short index = 0; index < drop.NumFilesDropped(); ++index)
            dropped.files.push_back(drop.DropFileName(index).str());
    return dropped;
}

} // namespace kn::datafile
