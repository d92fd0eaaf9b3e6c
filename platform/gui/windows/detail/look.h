// The look of all windows: one Qt style, with the sizes that callers reckon with held fixed.
#pragma once

namespace kn::gui {

inline constexpr int kCaptionHeight = 24;
inline constexpr int kFrameWidth = 4;
inline constexpr int kScrollBarWidth = 16;

// Sets up the style and the interception of input, once.
void StartWindowing();

// Of the one-line edit control that has the focus.
void SetLineCaretWidth(int width);

} // namespace kn::gui
