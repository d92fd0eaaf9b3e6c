#include "install/drvsetup/setup_dialog.h"

int main()
{
    return kn::install::SetupApplication().Main();
}
