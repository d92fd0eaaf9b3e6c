// An edit control used as a mere view: the layer owns the text and makes every change. Positions count from
// 0 in the layer's text, where a line break is one CR.
#pragma once

#include "platform/gui/windows.h"

namespace kn::screen {

class EditView {
public:
    void Attach(HWND control)
    {
        *this = {};
        control_ = control;
    }

    // Replaces only what differs, so that a long text keeps its scroll position and stays quick.
    void Show(std::string_view text);

    EditSelection Selection() const;
    // The caret goes to the second.
    void Select(int anchor, int caret) const;

private:
    int ToControl(size_t position) const;
    int FromControl(int position) const;

    HWND control_ = nullptr;
    std::string shown_;
};

} // namespace kn::screen
