#include "appframe/internal/hooks.h"

namespace kn::framework {

FeatureHooks featureHooks;
CompositionHooks compositionHooks;

} // namespace kn::framework
