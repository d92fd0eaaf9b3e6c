#include "dialogs/internal/hooks.h"

namespace kn::dialogs {

FileCheckHooks fileCheckHooks;

} // namespace kn::dialogs
