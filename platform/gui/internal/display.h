// Whether the process shows its windows. Without a display everything works all the same, unseen.
#pragma once

namespace kn::gui {

// For a background process, which must outlive the desktop session. Call it before any window or drawing.
void RunWithoutDisplay();
bool HasDisplay();
// Whether a window opened now is seen, or goes unseen because the process asked for that: a background
// process, or one started with QT_QPA_PLATFORM=offscreen.
bool WindowsMayOpen();

// The graphical system starts on first need, and windows belong to the thread that started it. The primary
// thread calls this before it starts a worker that draws.
void StartGraphics();

} // namespace kn::gui
