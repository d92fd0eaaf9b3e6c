// The window layer's answers to the base runtime.

#include "base/upcalls.h"

#include "screen/choices.h"
#include "screen/detail/fields/combo_field.h"
#include "screen/detail/window_table.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"

namespace kn::base {

// Hands back the answer of the message box, which the warning and fatal forms drop.
short ShowError(const char* text)
{
    return xw_wr_message(0, MessageKind::Error, text);
}

void ShowWarning(const char* text)
{
    xw_wr_message(0, MessageKind::Warning, text);
}

void ShowFatalError(const char* text)
{
    xw_wr_message(0, MessageKind::Fatal, text);
}

int TextWidthInHalfCells(short font, const char* text)
{
    return xw_string_length(font, text);
}

short ActiveWindowTask()
{
    // With no active window the task is 0, so callers need no check of their own.
    const screen::WindowRef active = screen::Windows().Active();
    return active ? active->def.owner : 0;
}

FieldShape ShapeOfField(short window, short field)
{
    xw_field_def def;
    xw_get_field_def(window, field, &def);
    // The definition keeps its flags as numbers; any nonzero value becomes true.
    return {def.type,          def.width,        def.text_length,       def.right_justify != 0,
            def.capitals != 0, def.no_zero != 0, def.leading_zeros != 0};
}

void ReshapeField(short window, short field, const FieldShape& shape)
{
    // The whole definition is read first and only the shape's members are overwritten, so the rest
    // goes back unchanged. The type in the shape is not applied: a field cannot change its kind
    // here.
    xw_field_def def;
    xw_get_field_def(window, field, &def);
    def.width = shape.width;
    def.text_length = shape.textLength;
    def.right_justify = shape.rightJustify;
    def.capitals = shape.capitals;
    def.no_zero = shape.noZero;
    def.leading_zeros = shape.leadingZeros;
    xw_chg_field(window, field, &def);
}

std::vector<std::string> ComboItems(short window, short field)
{
    std::vector<std::string> items;
    // The cast gives null for a field of another kind, which the Require below turns into a fault
    // before Count is called.
    const auto* const combo =
        dynamic_cast<screen::ComboField*>(screen::Checked(window)->fields.At(field).get());
    screen::Require(combo, screen::Fault::NotAComboBox);
    // Combo items count from 1 and the vector from 0: with three items, item 1 lands in element 0
    // and item 3 in element 2.
    for (int item = 1; item <= combo->Count(); ++item)
        items.push_back(combo->Item(item));
    return items;
}

void InsertComboItem(short window, short field, short position, const char* text)
{
    xw_ins_combo(window, field, position, text);
}

void PutField(short window, short field, const x_value_def& value)
{
    xw_put_field(window, field, &value);
}

} // namespace kn::base
