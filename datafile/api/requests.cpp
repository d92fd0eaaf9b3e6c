// What the single-file layer cannot know by itself, since it comes from the company's key formats and custom
// lists.
#include "base/values.h"
#include "datafile/detail/values.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::datafile;

namespace {

// Codes that count are pushed to the right, so that 9 comes before 10.
void JustifyKeyText(const knio_fld_entry& field, char* text)
{
    const std::span<char> room(text, field.length);
    const size_t length = strnlen(text, room.size());
    const bool toTheRight = length > 0 && length < room.size() && field.uses_key_format &&
                            field.key_format != 0 &&
                            (std::all_of(text, text + length, IsDigit) || xk_multi_section(field.key_format));
    std::transform(text, text + length, text, [](char c) { return ToUpper(c); });
    std::ranges::fill(room.subspan(length), ' ');
    if (toTheRight)
        std::ranges::rotate(room, room.begin() + length);
    text[room.size()] = '\0';
}

bool ListDefault(short file, short number, x_value_def& value)
{
    xio_fld_def field;
    xio_get_fld_def(file, number, &field, kFull);
    if (field.type != FieldType::Alpha || !field.custom_list || !field.list_default)
        return false;
    CString item;
    xk_get_custom_list_default(field.key_format, item);
    CopyText(value.alpha, item.Left(field.length));
    return true;
}

// A number stands for the custom-list field whose name begins like its own, and holds that item's place.
bool ListIndex(const knio_file_block& block, const knio_fld_entry& field, x_value_def& value)
{
    if (field.type != FieldType::Numeric || field.owner_kind != OwnerKind::Record)
        return false;
    const std::string_view name = field.name;
    for (const int number : FieldsOf(block.RecordType(field.owner))) {
        const knio_fld_entry& other = block.Field(number);
        if (other.type == FieldType::Alpha && other.custom_list &&
            TextOf(other.name).starts_with(name.substr(0, name.size() - 1))) {
            x_value_def item{};
            xio_get_field(block.file, 0, static_cast<short>(number), &item);
            const short place = xk_custom_list_item_index(other.key_format, item.alpha);
            // A text that the list does not hold has no place in it.
            value.num = place == kNotInCustomList ? 0 : place;
            return true;
        }
    }
    return false;
}

} // namespace

short xio_request_callback(short request, short file, short field, char* buffer)
{
    knio_file_block* block = nullptr;
    if (xio_check_critical_error(file, knio_get_file(file, 0, 0, &block)) != Status::Ok ||
        xio_check_critical_error(file, knio_check_fld_number(block, field)) != Status::Ok)
        return 0;
    const knio_fld_entry& entry = block->Field(field);
    switch (request) {
    case FieldRequest::KeyText:
        if (entry.type == FieldType::Alpha)
            JustifyKeyText(entry, buffer);
        return 1;
    case FieldRequest::DefaultValue: return ListDefault(file, field, *reinterpret_cast<x_value_def*>(buffer));
    case FieldRequest::StampValue: return ListIndex(*block, entry, *reinterpret_cast<x_value_def*>(buffer));
    default: return 0;
    }
}
