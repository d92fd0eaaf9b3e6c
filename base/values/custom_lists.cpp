// The custom lists of key formats: "default,first item,second item,...".

#include "base/values/detail/key_layout.h"
#include "platform/sys/text.h"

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
    const size_t comma = list.find(',');
    const auto items = kn::Split(std::string_view(list).substr(comma == list.npos ? 0 : comma + 1), ',');
    const auto found = std::ranges::find(items, item.str());
    return found == items.end() ? kn::kNotInCustomList : static_cast<short>(found - items.begin() + 1);
}
