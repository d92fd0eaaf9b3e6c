#include "dialogs/hooks.h"

namespace kn::dialogs {

FileCheckHooks fileCheckHooks;

} // namespace kn::dialogs
