// Finding an operator as the operator file holds it now.
#pragma once

#include "folders/security.h"

#include <string_view>

namespace kn::security {

// Fills the record with the operator of that id (in capitals) and the names of its groups, and leaves the
// current operator as it is. An unknown id, or an operator file that cannot be read, answers false with an
// empty record.
bool LookUpOperator(std::string_view id, xs_oper_def& record);

} // namespace kn::security
