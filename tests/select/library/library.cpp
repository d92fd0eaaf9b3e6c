// The library "XXCOMMON" of application "XX", with the custom-list hooks of key kind 16. A list whose default
// is "closed" is not opened; the editor allows four values, of which "Main" is required; a list holding
// "Bad" does not pass.
#include "folders/custom_list.h"

#include <algorithm>

extern "C" unsigned char xx_16_pre_edit_clist(clEditParam* parameters)
{
    if (!parameters->list.empty() && parameters->list.front().str() == "closed")
        return 0;
    parameters->maximum_items = 4;
    parameters->required = "Main";
    return 1;
}

extern "C" unsigned char xx_16_is_valid_clist(clValidateParam* parameters)
{
    return std::ranges::none_of(parameters->after, [](const CString& value) { return value.str() == "Bad"; });
}
