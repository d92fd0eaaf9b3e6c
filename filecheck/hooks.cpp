#include "filecheck/internal/hooks.h"

namespace kn::check {

CompositionHooks compositionHooks;

} // namespace kn::check
