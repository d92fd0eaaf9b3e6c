// Temporary definitions, until custom fields are built: the task stays disabled.

#include "base/abort.h"
#include "recmaint/custom_fields.h"

// clang-format off
void knCustomFieldsTask::Start() { kn::Fatal("Custom fields are not built yet"); }
bool knCustomFieldsTask::IsEnabled() const { return false; }
// clang-format on
