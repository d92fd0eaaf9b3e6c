// The answers of security and of the company's control file to the data-file layer.

#include "datafile/upcalls.h"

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

} // namespace kn::datafile
