// The example's own commands. Their ids lie among those that the menus give to the application.
#pragma once

#include "appframe/task.h"

#include <memory>
#include <optional>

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
    ~CustomerListTask() override;
    void Start() override;

    // Where the next run prints, without asking: in the background or here.
    void Answer(bool inBackground) { answer_ = inBackground; }

private:
    struct Run;
    void PrintThroughHub();

    std::optional<bool> answer_;
    std::unique_ptr<Run> run_;
};

} // namespace ex
