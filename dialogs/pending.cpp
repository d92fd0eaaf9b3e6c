// Temporary definitions, until the Customize dialog and the library's controls are built: the Customize
// task stays disabled, and a bitmap button is a plain push button that keeps its caption, since the
// pictures come with it.

#include "base/abort.h"
#include "dialogs/bitmap_button.h"
#include "dialogs/customize.h"

// clang-format off
void knCustomizeTask::Start() { kn::Fatal("The Customize dialog is not built yet"); }
bool knCustomizeTask::IsEnabled() const { return false; }

knBitmapButton::knBitmapButton() = default;
knBitmapButton::~knBitmapButton() = default;
void knBitmapButton::LoadBitmaps(const char*, const char*, const char*) {}
LRESULT knBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::WindowProc(message, wParam, lParam); }
BOOL knBitmapButton::OnCreate() { return TRUE; }
// clang-format on
