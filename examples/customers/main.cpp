// Starts the example application.
#include "customers_app.h"

int main()
{
    return ex::CustomersApp().Main();
}
