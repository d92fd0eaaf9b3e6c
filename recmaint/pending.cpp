// Temporary definitions, until custom fields are built: the task stays disabled, and the maintenance program
// offers no custom-fields page.

#include "base/abort.h"
#include "recmaint/custom_field_window.h"
#include "recmaint/custom_fields.h"

// clang-format off
void knCustomFieldsTask::Start() { kn::Fatal("Custom fields are not built yet"); }
bool knCustomFieldsTask::IsEnabled() const { return false; }
bool kn::recmaint::CustomFieldWindowAvailable() { return false; }
short kn::recmaint::ShowCustomFieldWindow(Program&) { kn::Fatal("The custom-field window is not built yet"); }
// clang-format on
