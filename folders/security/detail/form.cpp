#include "folders/security/detail/form.h"

#include "platform/sys/text.h"
#include "screen/input.h"

namespace kn::security {

CString Form::Text(short field) const
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return value.alpha;
}

void Form::PutText(short field, const CString& text) const
{
    x_value_def value{};
    CopyText(value.alpha, text);
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}

void Form::PutChoice(short field, short choice) const
{
    const x_value_def value{.num = static_cast<double>(choice), .yes_no = choice};
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}

xw_field_def Form::Definition(short field) const
{
    xw_field_def definition;
    xw_get_field_def(window, field, &definition);
    return definition;
}

bool Form::IsValid() const
{
    short field = 0, position = 0;
    if (xw_edit_panel(window, &field, &position))
        return true;
    xw_set_active_field(window, field);
    return false;
}

std::string LineOf(const CString& name, const CString& description)
{
    return Format("%-10s  %s", name.c_str(), description.c_str());
}

} // namespace kn::security
