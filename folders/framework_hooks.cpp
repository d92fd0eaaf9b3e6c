// The features' answers to what the framework asks of them (appframe/internal/hooks.h): the company folder,
// its catalogue, the operator and the security. They are set as the library is loaded, before any program
// makes its application object.

#include "appframe/internal/hooks.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/text.h"

namespace {

std::string FolderOfKind(const char* kind)
{
    xc_file_def location{};
    kn::CopyText(location.kind, kind);
    return xc_get_file_control_def(&location) ? std::string(kn::TextOf(location.directory)) : std::string{};
}

bool RestrictedOperator()
{
    const xs_oper_def& user = kn::CurrentOperator();
    return user.id[0] != '\0' && user.level != kn::AccessLevel::Unrestricted;
}

[[maybe_unused]] const bool kHooksSet = [] {
    kn::framework::featureHooks = {
        .applicationInstalled = [](const char* code) { return xa_appl_installed(code) != 0; },
        .companyName = [] { return CString(kn::CompanyName()); },
        .folderOfKind = FolderOfKind,
        .restrictedOperator = RestrictedOperator,
        .taskAllowed = [](unsigned short id) { return xs_option_allowed(id, nullptr) == 1; },
        .optionAllowed = [](short group,
                            short option) { return xs_option_allowed(group, option, nullptr) == 1; },
        .renameTaskRights = xs_update_task_security_id,
        .scramble = xs_encrypt,
        .unscramble = xs_decrypt,
    };
    return true;
}();

} // namespace
