/*
 * Fills the hook table at compile time with a default upgradeFile that raises a fatal fault when
 * called.
 */
#include "dialogs/internal/hooks.h"

#include "base/errors.h"
#include "resources/messages/dialogs.h"

namespace kn::dialogs {

constinit FileCheckHooks fileCheckHooks = {
    .upgradeFile = [](short, const char*, bool) -> short {
        Fatal(Fault::NoFileCheck, "Upgrading a file of an older dictionary");
    },
};

} // namespace kn::dialogs
