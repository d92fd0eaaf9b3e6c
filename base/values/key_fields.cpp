// Key formats on the screen: fitting a field to a key, and the custom lists of combination boxes.

#include "base/abort.h"
#include "base/values/detail/key_layout.h"
#include "platform/sys/cstring.h"
#include "platform/sys/text.h"

// Starts from the field's present shape and writes it back at the end, so settings not touched
// here are kept.
void xk_set_field(short kind, short part, short field, short window)
{
    const bool sectioned = xk_multi_section(kind);
    // A kind without sections has no part but the whole key.
    if (!sectioned && part != 0)
        kn::Fatal(kn::base::Fault::NoSuchKeyPart);
    const kn::base::KeySection settings = kn::KeySettings(kind, part);
    kn::base::FieldShape shape = kn::base::ShapeOfField(window, field);

    // Only the first section gets noZero; later sections and the whole key (part 0) get
    // leadingZeros.
    if (sectioned && settings.type == kn::FieldType::Numeric)
        (part == 1 ? shape.noZero : shape.leadingZeros) = true;
    if (settings.type == kn::FieldType::Alpha) {
        shape.rightJustify = settings.rightJustify;
        shape.capitals = settings.capitals;
    }
    // A width of 0 leaves the room on the panel as it is. With capitals, a width of 9 asks for (27
    // + 1) / 2 = 14, but never for more than the field has now.
    const short width = shape.textLength = xk_width(kind, part);
    // Capitals take half as much room again, as far as the panel has it.
    if (width != 0)
        shape.width = settings.capitals ? std::min<short>((width * 3 + 1) / 2, shape.width) : width;

    if (shape.type == kn::FieldType::Combo)
        if (const std::string list = kn::base::CustomList(kind); !list.empty())
            kn::base::FillCustomListCombo(window, field, list.c_str());
    kn::base::ReshapeField(window, field, shape);
}

void xk_get_custom_list(short kind, CString& list)
{
    list = kn::base::CustomList(kind);
}

void xk_get_custom_list_default(short kind, CString& item)
{
    const CString list = kn::base::CustomList(kind);
    item = list.Left(list.Find(','));
}

short xk_custom_list_item_index(short kind, const CString& item)
{
    const std::string list = kn::base::CustomList(kind);
    if (list.empty())
        return kn::kNotInCustomList;
    // The default before the first comma is not numbered: in "B,A,B" the item "B" is number 2. A
    // list without a comma is itself the single item. The comparison is exact, unlike the one in
    // xk_custom_list_put_field.
    const size_t comma = list.find(',');
    const auto items = kn::Split(std::string_view(list).substr(comma == list.npos ? 0 : comma + 1), ',');
    const auto found = std::ranges::find(items, item.str());
    return found == items.end() ? kn::kNotInCustomList : static_cast<short>(found - items.begin() + 1);
}

short xk_custom_list_put_field(short window, short field, short kind, x_value_def* value)
{
    // An empty value is replaced by the default, cut to what alpha can hold.
    if (!value->alpha[0]) {
        CString item;
        xk_get_custom_list_default(kind, item);
        kn::CopyText(value->alpha, item.Left(kn::kAlphaLength));
    }
    const std::vector<std::string> items = kn::base::ComboItems(window, field);
    // Searches backwards, ignoring case. The position counts from 1, so that 0 is left to mean
    // that no item matches.
    size_t position = items.size();
    while (position > 0 && !kn::EqualNoCase(items[position - 1], kn::TextOf(value->alpha)))
        --position;

    const bool added = position == 0;
    if (added) {
        // A new item goes to the end: after three items it becomes number 4, which is then stored
        // in num.
        position = items.size() + 1;
        kn::base::InsertComboItem(window, field, static_cast<short>(position), value->alpha);
    }
    value->num = static_cast<double>(position);
    kn::base::PutField(window, field, *value);
    // Tells the caller whether the combo box has gained an item.
    return added;
}
