// The customers, kept by the library's maintenance program: the code names a customer, a new code adds one,
// and the two pages hold the rest.

#include "commands.h"
#include "customer_file.h"

#include "platform/sys/text.h"
#include "recmaint/setup.h"
#include "screen/panels.h"

namespace ex {
namespace {

constexpr short kPages = 2;

// The program keeps the screen file for as long as it runs.
short Screens()
{
    static const short screens = xw_open_screen_file("EX");
    return screens;
}

} // namespace

CustomersTask::CustomersTask()
    : knTask("Customers", Flag::AllowSecurity | Flag::DefaultToolItem, kCustomersId)
{}

void CustomersTask::Start()
{
    x_setup_def setup{.task_group = kCustomersId / 1000,
                      .task_number = kCustomersId % 1000,
                      .file_type = kCustomerFileType,
                      .record_type = kCustomer,
                      .page_count = kPages,
                      .screen_file = Screens()};
    kn::CopyText(setup.title, "Customers");
    x_setup_file(&setup);
}

} // namespace ex
