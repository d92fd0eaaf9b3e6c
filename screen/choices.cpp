/*
 * Each call finds a field by window and field number, checks that it is of the kind the call is
 * for, and hands the work to that field's own class. No state is kept here: FieldAs is the one
 * gate to a field, and the named helpers add the kind and the fault to raise. Texts handed back
 * are copied into the caller's buffer, and a list definition is read or written through the
 * caller's pointer.
 */
#include "screen/choices.h"

#include "screen/detail/fields/check_field.h"
#include "screen/detail/fields/combo_field.h"
#include "screen/detail/fields/list_field.h"
#include "screen/detail/fields/radio_field.h"
#include "screen/detail/window_table.h"

using namespace kn;
using namespace kn::screen;

namespace {

// The cast gives null both for an empty entry and for a field of another kind, so one Require
// covers both. The caller picks the fault, which lets one check serve several kinds.
template <class Kind>
Kind& FieldAs(short window, short field, short otherwise)
{
    Kind* const found = dynamic_cast<Kind*>(Checked(window)->fields.At(field).get());
    Require(found, otherwise);
    return *found;
}

ListField& List(short window, short field)
{
    return FieldAs<ListField>(window, field, Fault::NotAListBox);
}

ComboField& Combo(short window, short field)
{
    return FieldAs<ComboField>(window, field, Fault::NotAComboBox);
}

RadioField& Radio(short window, short field)
{
    return FieldAs<RadioField>(window, field, Fault::NotARadioGroup);
}

} // namespace

short xw_ins_list(short window, short field, short item, const xw_list_def* definition, short copy)
{
    return List(window, field).Insert(item, *definition, copy);
}

void xw_del_list(short window, short field, short item)
{
    item ? List(window, field).Delete(item) : List(window, field).DeleteAll();
}

void xw_chg_list(short window, short field, short item, const xw_list_def* definition)
{
    List(window, field).Change(item, *definition);
}

void xw_get_list_def(short window, short field, short item, xw_list_def* definition)
{
    *definition = List(window, field).Item(item);
}

short xw_get_list_top(short window, short field)
{
    return List(window, field).Top();
}

void xw_set_list_top(short window, short field, short item)
{
    List(window, field).SetTop(item);
}

short xw_num_list_items(short window, short field)
{
    return List(window, field).Count();
}

short xw_ins_combo(short window, short field, short item, const char* text)
{
    return Combo(window, field).Insert(item, TextOrEmpty(text));
}

void xw_del_combo(short window, short field, short item)
{
    // Item 0 empties the box, as it does for a list; another number takes out that item.
    item ? Combo(window, field).Delete(item) : Combo(window, field).DeleteAll();
}

void xw_get_combo_alpha(short window, short field, short item, char* text)
{
    // No length is passed, so the caller's buffer must hold the whole text and its closing null.
    std::strcpy(text, Combo(window, field).Item(item).c_str());
}

void xw_chg_combo_alpha(short window, short field, short item, const char* text)
{
    Combo(window, field).Change(item, TextOrEmpty(text));
}

short xw_num_combo_items(short window, short field)
{
    return Combo(window, field).Count();
}

void xw_get_radio_alpha(short window, short field, short item, char* text)
{
    std::strcpy(text, Radio(window, field).Label(item).c_str());
}

void xw_chg_radio_alpha(short window, short field, short item, const char* text)
{
    Radio(window, field).SetLabel(item, TextOrEmpty(text));
}

void xw_get_checkbox_alpha(short window, short field, char* text)
{
    std::strcpy(text, FieldAs<CheckField>(window, field, Fault::NotACheckBox).Caption().c_str());
}

void xw_chg_checkbox_alpha(short window, short field, const char* text)
{
    // The same cast as in the read above, but a wrong field raises a different fault here.
    FieldAs<CheckField>(window, field, Fault::NotACaptionedCheckBox).SetCaption(TextOrEmpty(text));
}
