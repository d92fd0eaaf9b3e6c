// The customers, kept by the library's maintenance program: the code names a customer, a new code adds one,
// and the two pages hold the rest.

#include "commands.h"
#include "customer_file.h"

#include "platform/sys/text.h"
#include "recmaint/setup.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"

namespace ex {
namespace {

constexpr short kPages = 2;
constexpr short kCodeField = 1; // of the key window

// The key format takes an empty code, but a customer needs one to be found and listed by: the user goes
// on from the code only with one typed.
short OnFieldExit(x_setup_client_def* client)
{
    const bool onwardsFromTheCode =
        client->window == client->key_window && client->event_field == kCodeField &&
        client->event_type != kn::InputEvent::Button && client->field > kCodeField;
    if (!onwardsFromTheCode)
        return 1;
    x_value_def code{};
    xw_get_field(client->key_window, kCodeField, &code);
    if (!kn::Trim(kn::TextOf(code.alpha), " ").empty())
        return 1;
    xw_wr_message(0, kn::MessageKind::Warning, "A customer needs a code.");
    return 0;
}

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
                      .screen_file = Screens(),
                      .on_field_exit = OnFieldExit};
    kn::CopyText(setup.title, "Customers");
    x_setup_file(&setup);
}

} // namespace ex
