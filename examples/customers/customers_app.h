// The example application: one customer file, a window for it and a list of it.
//
//   customers                  the frame, after the login
//   customers list [OPERATOR]  without a display: hands the list over to a background process, and prints
//                              the folder where it will be. With operators the password comes on standard
//                              input.
#pragma once

#include "appframe/application.h"

namespace ex {

class CustomersApp : public knApplication {
public:
    CustomersApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    // A new company keeps its customers in a file of its own folder, where the file choice looks.
    bool NewDataFolder() override;

private:
    bool HandOverList();

    bool handOverFailed_ = false;
};

} // namespace ex
