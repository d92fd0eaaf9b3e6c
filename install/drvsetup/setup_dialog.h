// The program's one window: it looks for the products when it opens, and installs or exits.
#pragma once

#include "install/drvsetup/installer.h"
#include "platform/gui/classes.h"

namespace kn::install {

inline constexpr UINT kSetupIcon = 128;
inline constexpr UINT kSetupBitmap = 132;

class SetupDialog : public CDialog {
public:
    SetupDialog();

private:
    BOOL OnInitDialog() override;

    Installer installer_;
};

class SetupApplication : public CWinApp {
public:
    SetupApplication() : CWinApp("drvsetup") {}

    BOOL InitInstance() override;
};

} // namespace kn::install
