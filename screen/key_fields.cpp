// Fields that hold a key. The key format is the base's; the field and its combination box are ours.

#include "screen/fields.h"

#include "base/errors.h"
#include "base/values.h"
#include "platform/sys/text.h"
#include "resources/messages/base.h"
#include "screen/choices.h"
#include "screen/detail/fields/combo_field.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The settings of a field that a key format decides.
struct FieldShape {
    short type;
    short width;
    short textLength;
    bool rightJustify;
    bool capitals;
    bool noZero;
    bool leadingZeros;
};

FieldShape ShapeOfField(short window, short field)
{
    xw_field_def def;
    xw_get_field_def(window, field, &def);
    return {def.type,          def.width,        def.text_length,       def.right_justify != 0,
            def.capitals != 0, def.no_zero != 0, def.leading_zeros != 0};
}

void ReshapeField(short window, short field, const FieldShape& shape)
{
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
    const auto* const combo =
        dynamic_cast<kn::screen::ComboField*>(kn::screen::Checked(window)->fields.At(field).get());
    kn::screen::Require(combo, kn::screen::Fault::NotAComboBox);
    for (int item = 1; item <= combo->Count(); ++item)
        items.push_back(combo->Item(item));
    return items;
}

} // namespace

void xk_set_field(short kind, short part, short field, short window)
{
    const bool sectioned = xk_multi_section(kind);
    if (!sectioned && part != 0)
        kn::Fatal(kn::base::Fault::NoSuchKeyPart);
    const short type = xk_type(kind, part);
    const bool capitals = xk_capitals(kind, part) != 0;
    FieldShape shape = ShapeOfField(window, field);

    if (sectioned && type == kn::FieldType::Numeric)
        (part == 1 ? shape.noZero : shape.leadingZeros) = true;
    if (type == kn::FieldType::Alpha) {
        shape.rightJustify = xk_right_justify(kind, part) != 0;
        shape.capitals = capitals;
    }
    const short width = shape.textLength = xk_width(kind, part);
    // Capitals take half as much room again, as far as the panel has it.
    if (width != 0)
        shape.width = capitals ? std::min<short>((width * 3 + 1) / 2, shape.width) : width;

    if (shape.type == kn::FieldType::Combo) {
        CString list;
        xk_get_custom_list(kind, list);
        if (!list.IsEmpty())
            kn::screen::FillCustomListCombo(window, field, list.c_str());
    }
    ReshapeField(window, field, shape);
}

void kn::screen::HoldWholeKey(short window, short field, std::string_view key)
{
    const auto length = static_cast<int>(TrimRight(key, " ").size());
    xw_field_def definition{};
    xw_get_field_def(window, field, &definition);
    if (length <= LengthOf(definition))
        return;
    definition.text_length = static_cast<short>(length);
    xw_chg_field(window, field, &definition);
}

short xk_custom_list_put_field(short window, short field, short kind, x_value_def* value)
{
    if (!value->alpha[0]) {
        CString item;
        xk_get_custom_list_default(kind, item);
        kn::CopyText(value->alpha, item.Left(kn::kAlphaLength));
    }
    const std::vector<std::string> items = ComboItems(window, field);
    const std::string_view text = kn::TextOf(value->alpha);
    const auto lastThat = [&](auto matches) {
        size_t position = items.size();
        while (position > 0 && !matches(items[position - 1]))
            --position;
        return position;
    };
    // The value as it stands, before an item that differs from it only in the case of its letters.
    size_t position = lastThat([&](const std::string& item) { return item == text; });
    if (position == 0)
        position = lastThat([&](const std::string& item) { return kn::EqualNoCase(item, text); });

    // A full box cannot offer the value too, and then shows none chosen. A box that its panel sorts puts the
    // value in its place among the items.
    const bool added = position == 0 && items.size() < kn::kMostComboItems;
    if (added)
        position = static_cast<size_t>(
            xw_ins_combo(window, field, static_cast<short>(items.size() + 1), value->alpha));
    value->num = static_cast<double>(position);
    xw_put_field(window, field, value);
    return added;
}
