/*
 * Keeps the buttons of each window and mirrors those on the bar into the related windows, so that
 * they share ids, texts and states. Drawing puts a button into the set, the calls that change its
 * text or state go through Set, and clearing removes it again. A button off the bar stays a matter
 * of its own window.
 */
#include "screen/buttons.h"

#include "platform/sys/text.h"
#include "screen/detail/window_table.h"

using namespace kn;
using namespace kn::screen;

namespace {

std::string CheckedText(const char* text)
{
    // A text of 30 characters passes; one of 31 raises the fault.
    constexpr size_t kLongest = 30;
    Require(TextOrEmpty(text).size() <= kLongest, Fault::ButtonTextTooLong);
    return std::string(TextOrEmpty(text));
}

// The id must be free in the related windows too, because a bar button is put there under the same
// id. If FirstFree is taken here and the next id in a related window, the result is FirstFree + 2.
short FreeId(const Window& window)
{
    const std::vector<WindowRef> related = Windows().RelatedTo(window);
    short id = ButtonId::FirstFree;
    while (window.buttons.Find(id) ||
           std::ranges::any_of(related, [&](const WindowRef& other) { return other->buttons.Find(id); }))
        ++id;
    return id;
}

template <class Value>
void Set(short number, short id, Value Button::*member, const Value& value)
{
    const Changing window(number);
    window->buttons.Set(id, member, value);
    if (window->buttons.Find(id)->OnBar())
        for (const WindowRef& other : Windows().RelatedTo(*window))
            if (other->buttons.Find(id))
                other->buttons.Set(id, member, value);
}

void ClearBar(ButtonSet& buttons)
{
    // Loops over a copy, since Remove changes the set being walked. The Help button stays.
    for (const Button& button : std::vector(buttons.All()))
        if (button.OnBar() && button.id != ButtonId::Help)
            buttons.Remove(button.id);
}

} // namespace

short xw_draw_button(short number, short id, short row, short column, short height, short width,
                     const char* text, short validate)
{
    const Changing window(number);
    Require(id >= 0, Fault::BadButton);
    // An id of 0 asks for a free one; the caller learns it from the return value.
    const Button button{
        id ? id : FreeId(*window), CheckedText(text), row, column, height, width, validate != 0};
    window->buttons.Put(button);
    if (button.OnBar())
        for (const WindowRef& other : Windows().RelatedTo(*window))
            other->buttons.Put(button);
    return button.id;
}

void xw_clr_button(short number, short id)
{
    const Changing window(number);
    Require(id >= 0, Fault::BadButton);
    const Button* const button = window->buttons.Find(id);
    // Id 0 clears the bar of this window and its related ones; a button off the bar is removed
    // from this window alone.
    std::vector<WindowRef> affected =
        id == 0 || (button && button->OnBar()) ? Windows().RelatedTo(*window) : std::vector<WindowRef>{};
    affected.push_back(window.Ref());
    for (const WindowRef& each : affected)
        id == 0 ? ClearBar(each->buttons) : each->buttons.Remove(id);
}

void xw_chg_button(short window, short id, const char* text)
{
    Set(window, id, &Button::text, CheckedText(text));
}

void xw_disable_button(short window, short id)
{
    Set(window, id, &Button::disabled, true);
}

void xw_enable_button(short window, short id)
{
    Set(window, id, &Button::disabled, false);
}

void xw_highlight_button(short window, short id)
{
    Set(window, id, &Button::isDefault, true);
}

void xw_unhighlight_button(short window, short id)
{
    Set(window, id, &Button::isDefault, false);
}

short xw_button_area_width(short window)
{
    const int cell = CellMetrics().cellWidth;
    int total = cell / 2;
    // Widths are in half cells, with half a cell of space before the first button and after each.
    // With 8-pixel cells, one button of width 10 gives 4 + 40 + 4 = 48 pixels, or 6 cells. A width
    // of 0 takes the label's width instead.
    for (const Button& button : Checked(window)->buttons.All())
        if (button.OnBar() && !button.text.empty())
            total += (button.width ? button.width * cell / 2 : LabelWidth(button.text)) + cell / 2;
    return static_cast<short>(total / cell);
}
