// The answers of security and of the company's control file to the data-file layer, set as this library
// is loaded.

#include "datafile/internal/hooks.h"

#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/text.h"

namespace kn::datafile {
namespace {

class Answers final : public CompanyHooks {
    bool OperatorHasFullAccess() const override
    {
        return CurrentOperator().level == AccessLevel::Unrestricted;
    }

    bool AccessAllowed(const char* securityId) const override { return xs_access_allowed(securityId); }

    void Scramble(char* text) const override { xs_encrypt(text); }

    void Unscramble(char* text) const override { xs_decrypt(text); }

    bool CompanyUsesKey(const char* fileKind, short key) const override
    {
        return xc_get_control_object()->AltKeyActive(fileKind, key);
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetCompanyHooks(&answers), true);

} // namespace

} // namespace kn::datafile
