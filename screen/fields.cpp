#include "screen/fields.h"
#include "screen/internal/typed_years.h"

#include "screen/detail/panel_art.h"
#include "screen/detail/window_table.h"

using namespace kn;
using namespace kn::screen;

namespace {

template <class Action>
void ForFields(short number, short first, short last, Action action)
{
    const Changing window(number);
    for (const FieldRef& field : window->fields.Range(first, last))
        std::invoke(action, *field);
}

void SetHidden(short number, short first, short last, bool hidden)
{
    ForFields(number, first, last, [&](Field& field) {
        if (bool(field.Def().hidden) == hidden)
            return;
        field.SetHidden(hidden);
        (hidden ? ClearDecoration : DrawDecoration)(*Checked(number), field, Decoration::WithField);
    });
}

} // namespace

void xw_ins_field(short window, short position, const xw_field_def* definition)
{
    Changing(window)->fields.Insert(position, *definition);
}

void xw_chg_field(short window, short field, const xw_field_def* definition)
{
    Changing(window)->fields.At(field)->Redefine(*definition);
}

void xw_del_field(short window, short field)
{
    Changing(window)->fields.Delete(field);
}

void xw_get_field_def(short window, short field, xw_field_def* definition)
{
    *definition = Checked(window)->fields.At(field)->Def();
}

short xw_num_fields(short window)
{
    return Checked(window)->fields.Count();
}

void xw_put_field(short window, short field, const x_value_def* value)
{
    Checked(window)->fields.At(field)->Put(*value);
}

short xw_get_field(short window, short field, x_value_def* value)
{
    x_value_def unwanted{};
    return Checked(window)->fields.At(field)->Get(value ? *value : unwanted);
}

void xw_move_fields(short window, short first, short last, short target)
{
    const FieldList& fields = Checked(window)->fields;
    std::vector<FieldRef> from = fields.Range(first, last), to = fields.Range(target, target + last - first);
    // Where the two runs overlap, each field is read before it is written.
    if (target > first) {
        std::ranges::reverse(from);
        std::ranges::reverse(to);
    }
    for (size_t index = 0; index < from.size(); ++index)
        to[index]->CopyValueOf(*from[index]);
}

short xw_panel_changed(short window)
{
    return std::ranges::any_of(Checked(window)->fields.All(),
                               [](const FieldRef& field) { return field->Def().changed; });
}

void xw_wr_fields(short window, short first, short last)
{
    ForFields(window, first, last, &Field::Show);
}

void xw_wr_panel(short window)
{
    if (const short count = xw_num_fields(window))
        xw_wr_fields(window, 1, count);
}

void xw_init_fields(short window, short first, short last)
{
    ForFields(window, first, last, &Field::Initialise);
}

void xw_init_panel(short window)
{
    if (const short count = xw_num_fields(window))
        xw_init_fields(window, 1, count);
}

void xw_hide_fields(short window, short first, short last)
{
    SetHidden(window, first, last, true);
}

void xw_show_fields(short window, short first, short last)
{
    SetHidden(window, first, last, false);
}

void xw_disable_fields(short window, short first, short last)
{
    ForFields(window, first, last, [](Field& field) { field.SetDisabled(true); });
}

void xw_enable_fields(short window, short first, short last)
{
    ForFields(window, first, last, [](Field& field) { field.SetDisabled(false); });
}

void xw_wr_alpha(short number, short field)
{
    const Changing window(number);
    DrawDecoration(*window, *window->fields.At(field), Decoration::Any);
}

void xw_clr_alpha(short number, short field)
{
    const Changing window(number);
    ClearDecoration(*window, *window->fields.At(field), Decoration::Any);
}

void xw_set_field_status_module(short window, const char* module)
{
    Checked(window)->statusModule = TextOrEmpty(module);
}

bool kn::screen::TypedTheWholeYear(short window, short field)
{
    return Checked(window)->fields.At(field)->YearTypedWhole();
}
