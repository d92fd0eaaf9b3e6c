// Temporary definitions, until custom fields are built: the task stays disabled, and the page ends the
// program with a clear message.

#include "base/abort.h"
#include "recmaint/custom_fields.h"
#include "recmaint/custom_page.h"

// clang-format off
void knCustomFieldsTask::Start() { kn::Fatal("Custom fields are not built yet"); }
bool knCustomFieldsTask::IsEnabled() const { return false; }
short kn::recmaint::ShowCustomPage(const CustomPagePlace&, CustomPageHost&) { kn::Fatal("The custom-field page is not built yet"); }
void kn::recmaint::RefreshCustomPage(short) { kn::Fatal("The custom-field page is not built yet"); }
bool kn::recmaint::CustomPageChanged(short) { return false; }
bool kn::recmaint::ValidateCustomPage(short) { return true; }
void kn::recmaint::CloseCustomPage(short) { kn::Fatal("The custom-field page is not built yet"); }
void kn::recmaint::ChangeFieldDescription(short, const char*, short, short, short, short) { kn::Fatal("Changing a field's description is not built yet"); }
// clang-format on
// clang-format off
void x_setup_custom_record(short, short, short, short, xw_wind_def*) { kn::Fatal("Custom records are not built yet"); }
// clang-format on
