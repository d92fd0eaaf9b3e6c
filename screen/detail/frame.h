// The platform's window behind a window of the layer: its making, place, showing and activation.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

inline constexpr char kPopupClass[] = "knwind";
inline constexpr char kDocumentClass[] = "knmdiwind";
inline constexpr char kBarClass[] = "knbutton";
inline constexpr char kBareCheckClass[] = "kncheck";

// While the layer itself moves or activates frames, what the platform reports of that is no news.
bool LayerIsArranging();

// It starts hidden.
void CreateFrame(Window& window);
void DestroyFrame(Window& window);

// Gives it the size of its definition, and the place that these two kn::Placement kinds ask for.
void PlaceFrame(Window& window, short vertical, short horizontal);
// Makes, removes or moves the button bar.
void FitButtonBar(Window& window);
void UpdateScrollBars(const Window& window);
void UpdateMouseCursor(const Window& window);

void ShowFrame(Window& window);
void HideFrame(Window& window);
// Of the active window: raises it, gives it the keyboard, and keeps the user out of what lies under a popup.
void ActivateFrame(Window& window);

} // namespace kn::screen
