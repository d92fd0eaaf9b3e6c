// The panels of the custom field definition editor, as the library's screen file has them.

#include "screen/panels.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

// Each type's options show below the editor's own fields, on the same face.
TEST(CustomFieldEditorPanels, TheOptionWindowsHaveTheEditorsFace)
{
    InstallSystem();
    Application application;
    OpenFrame(application);
    const short screens = xw_open_screen_file("KN");
    xw_wind_def editor{};
    xw_get_window_def(xw_display_panel(screens, "SETUP", "UDFIELD", 0, nullptr, nullptr), &editor);
    for (const char* panel : {"UDOPTA", "UDOPTN", "UDOPTD", "UDOPTT", "UDOPTP", "UDOPTS", "UDOPTO"}) {
        xw_wind_def options{};
        xw_get_window_def(xw_display_panel(screens, "SETUP", panel, 0, nullptr, nullptr), &options);
        EXPECT_EQ(options.attribute, editor.attribute) << panel;
    }
}

} // namespace
} // namespace kn::test
