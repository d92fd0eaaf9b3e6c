// The example application: one customer file, a window for it and a list of it.
#pragma once

#include "appframe/application.h"

namespace ex {

class CustomersApp : public knApplication {
public:
    CustomersApp();
    BOOL InitInstance() override;
};

} // namespace ex
