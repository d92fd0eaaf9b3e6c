// Editing a money amount with commas, against printing it with the C library.

#include "base/values.h"
#include "bench/measure.h"

int main()
{
    using namespace kn::bench;
    const auto overAmounts = [](auto edit) {
        return [edit] {
            return Seconds([&] {
                for (int i = -250'000; i < 250'000; ++i)
                    edit(i * 3911.0);
            });
        };
    };
    xp_field_def field{.type = kn::FieldType::Numeric,
                       .width = 16,
                       .decimals = 2,
                       .sign = 1,
                       .commas = 1,
                       .right_justify = 1};
    x_value_def value{};
    Figure("values.edit_number", 1.5, overAmounts([&](double cents) {
               value.num = cents;
               Keep(xe_edit_field(&field, &value));
           }),
           overAmounts([&](double cents) {
               Keep(std::snprintf(value.alpha, sizeof value.alpha, "%.2f", cents / 100));
           }));
}
