// Starts the driver setup program on its one window.
#include "install/drvsetup/setup_dialog.h"

int main()
{
    return kn::install::SetupApplication().Main();
}
