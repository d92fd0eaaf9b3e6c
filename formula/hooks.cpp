#include "formula/internal/hooks.h"

namespace kn::formula {

SelectionHooks selectionHooks;

} // namespace kn::formula
