// The folders' answers to the window layer: the company's custom lists, set as this library is loaded.

#include "screen/internal/hooks.h"

#include "folders/field_table.h"

namespace kn::screen {
namespace {

class Answers final : public CompanyHooks {
    void FillCustomListCombo(short window, short field, const char* list) const override
    {
        x_fill_custom_list_combo(window, field, list);
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetCompanyHooks(&answers), true);

} // namespace

} // namespace kn::screen
