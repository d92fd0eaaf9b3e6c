// The customer window: type a code and Find, or fill it in and Save. Saving adds a new customer or
// changes the one with that code.

#include "commands.h"
#include "customer_file.h"

#include "base/values/value_def.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/read.h"
#include "screen/window.h"

namespace ex {
namespace {

enum Field : short { kCode = 1, kName, kCity, kBalance };
enum Button : short { kFind = 11, kNew = 12 };
enum Message : short { kNoSuchCustomer = 1, kCodeAndNameNeeded };

// Window field and file field, in the order of the window.
constexpr std::pair<Field, const char*> kFields[] = {
    {kCode, "CODE"}, {kName, "NAME"}, {kCity, "CITY"}, {kBalance, "BALANCE"}};

class CustomerWindow {
public:
    CustomerWindow(short screens, const CustomerFile& customers, short task)
        : customers_(customers), window_(xw_display_panel(screens, "CUST", "EDIT", task, nullptr, nullptr))
    {}
    CustomerWindow(const CustomerWindow&) = delete;
    CustomerWindow& operator=(const CustomerWindow&) = delete;
    ~CustomerWindow() { xw_cls_window(window_); }

    void Run()
    {
        for (short field = kCode;;) {
            xw_read_def read{.start_field = field};
            xw_rd_panel(&read);
            if (read.type == kn::InputEvent::Close)
                return;
            field = read.left_field != 0 ? read.left_field : short{kCode};
            if (read.type != kn::InputEvent::Button)
                continue;
            if (read.button == kn::ButtonId::Cancel)
                return;
            if (read.button == kFind)
                field = Find() ? kName : kCode;
            else if (read.button == kNew)
                field = Clear();
            else if (read.button == kn::ButtonId::Ok)
                field = Save();
        }
    }

private:
    std::string Code() const
    {
        x_value_def value{};
        xw_get_field(window_, kCode, &value);
        return std::string(kn::TrimRight(value.alpha, " "));
    }

    // Puts the code into the file's buffer and reads that customer.
    short Read(short lock) const
    {
        CopyField(kCode, "CODE", ToFile);
        return xio_rd_record(customers_, kCustomer, kn::kPrimaryKey, lock);
    }

    bool Find()
    {
        xio_init_record(customers_, kCustomer);
        if (Read(kn::kNoLock) != kn::Status::Ok) {
            xw_wr_message(window_, kNoSuchCustomer, Code().c_str());
            return false;
        }
        for (const auto& [field, name] : kFields)
            CopyField(field, name, ToWindow);
        xw_wr_panel(window_);
        return true;
    }

    // Answers the field to go on in: the first that is missing, or the code of the next customer.
    short Save()
    {
        for (const Field needed : {kCode, kName}) {
            x_value_def value{};
            xw_get_field(window_, needed, &value);
            if (kn::TrimRight(value.alpha, " ").empty()) {
                xw_wr_message(window_, kCodeAndNameNeeded, "");
                return needed;
            }
        }
        xio_init_record(customers_, kCustomer);
        const bool exists = Read(kn::kLock) == kn::Status::Ok;
        for (const auto& [field, file] : kFields)
            CopyField(field, file, ToFile);
        const short status = exists ? xio_rep_record(customers_, kCustomer, nullptr)
                                    : xio_wr_record(customers_, kCustomer, nullptr);
        if (status != kn::Status::Ok) {
            xio_io_error(customers_, status);
            return kCode;
        }
        return Clear();
    }

    // Answers where the next customer begins.
    short Clear() const
    {
        xw_init_panel(window_);
        xw_wr_panel(window_);
        return kCode;
    }

    enum Direction { ToFile, ToWindow };
    void CopyField(Field field, const char* name, Direction direction) const
    {
        x_value_def value{};
        if (direction == ToFile) {
            xw_get_field(window_, field, &value);
            xio_put_field(customers_, 0, customers_.Field(name), &value);
        } else {
            xio_get_field(customers_, 0, customers_.Field(name), &value);
            xw_put_field(window_, field, &value);
        }
    }

    const CustomerFile& customers_;
    short window_;
};

} // namespace

CustomersTask::CustomersTask()
    : knTask("Customers", Flag::AllowSecurity | Flag::DefaultToolItem, kCustomersId)
{}

void CustomersTask::Start()
{
    knTask::Start();
    if (const CustomerFile customers; customers) {
        const short screens = xw_open_screen_file("EX");
        CustomerWindow(screens, customers, ID()).Run();
        xw_cls_screen_file(screens);
    }
    End();
}

} // namespace ex
