// A window's fields and buttons, in the terms in which the security windows use them.
#pragma once

#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/message_box.h"

namespace kn::security {

struct Form {
    CString Text(short field) const;
    // A check box, or the number of a chosen item.
    short Choice(short field) const { return xw_get_field(window, field, nullptr); }
    // These show it too.
    void PutText(short field, const CString& text) const;
    void PutChoice(short field, short choice) const;

    xw_field_def Definition(short field) const;
    template <class Change>
    void Redefine(short field, Change change) const
    {
        xw_field_def definition = Definition(field);
        change(definition);
        xw_chg_field(window, field, &definition);
    }
    void EnableField(short field, bool enabled) const
    {
        (enabled ? xw_enable_fields : xw_disable_fields)(window, field, field);
    }
    void EnableButton(short id, bool enabled) const
    {
        (enabled ? xw_enable_button : xw_disable_button)(window, id);
    }

    // Puts the user in the first field that is not.
    bool IsValid() const;
    // A message of the window's panel, about that name.
    short Say(short message, const CString& name = {}) const { return xw_wr_message(window, message, name); }

    short window = 0;
};

inline void Warn(const char* text)
{
    xw_wr_message(0, MessageKind::Warning, text);
}

// An operator or a group as a line of a list.
std::string LineOf(const CString& name, const CString& description);

} // namespace kn::security
