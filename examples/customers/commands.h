// The example's own commands. Their ids lie among those that the menus give to the application.
#pragma once

#include "appframe/task.h"

namespace ex {

inline constexpr unsigned short kCustomersId = 3010;
inline constexpr unsigned short kCustomerListId = 6010;

// Adds, finds and changes customers in one window.
class CustomersTask : public knTask {
public:
    CustomersTask();
    void Start() override;
};

// Prints every customer with the total of their balances, in the foreground or in the background.
class CustomerListTask : public knTask {
public:
    CustomerListTask();
    void Start() override;
};

} // namespace ex
