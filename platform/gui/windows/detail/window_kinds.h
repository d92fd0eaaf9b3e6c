// The makers of the kinds of window. Each answers null for a window that is not of its kind.
#pragma once

#include "platform/gui/windows/detail/window_object.h"

namespace kn::gui {

WindowPtr MakePane(const CREATESTRUCT& create);
WindowPtr MakeDocument(const CREATESTRUCT& create);
WindowPtr MakeButton(const CREATESTRUCT& create);
WindowPtr MakeEdit(const CREATESTRUCT& create);
WindowPtr MakeListBox(const CREATESTRUCT& create);
WindowPtr MakeComboBox(const CREATESTRUCT& create);
WindowPtr MakeTabControl(const CREATESTRUCT& create);
WindowPtr MakeListView(const CREATESTRUCT& create);
// Labels, group boxes and progress bars.
WindowPtr MakeIndicator(const CREATESTRUCT& create);

// MoveWindow without the messages.
void PlaceWidgets(Window& window, const RECT& rect);

} // namespace kn::gui
