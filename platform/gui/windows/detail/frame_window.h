// The frame behind CreateFrameWindow. Tool bars and status bars go into its QMainWindow, and become
// windows through AdoptWidget.
#pragma once

#include "platform/gui/windows/detail/window_object.h"

class QMainWindow;

namespace kn::gui {

class FrameWindow : public Window {
public:
    explicit FrameWindow(const CREATESTRUCT& create);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Arrange() override;
    void MirrorActivation() override;

    QMainWindow& MainWindow() const;

    HMENU menu = nullptr;
    HWND documentArea = nullptr;
};

// Opens the bar's menu that has this mnemonic; 0 stands for the first.
bool OpenBarMenu(FrameWindow& frame, char mnemonic);

} // namespace kn::gui
