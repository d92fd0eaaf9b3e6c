/*
 * Keeps the buttons of one window in reusable slots and brings their looks up to date. A body
 * button has its own Windows control, placed at once by Show; a bar button has none here and just
 * sets barChanged, which marks the bar for a new layout. The bar builds its controls with the same
 * CreateButtonControl and ShowButtonOn, so both sorts look and answer alike.
 */
#include "screen/detail/button_set.h"

#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window.h"

namespace kn::screen {

char Button::HotKey() const
{
    const size_t mark = text.find('~');
    // With the mark as the last character this reads the closing null, which again means no hot
    // key.
    return mark == text.npos ? '\0' : ToUpper(text.c_str()[mark + 1]);
}

HWND CreateButtonControl(HWND parent)
{
    const HWND control = CreateWindow(
        {.className = WC_BUTTON, .style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, .parent = parent});
    SubclassWindow(control, ButtonProcedure);
    return control;
}

void ShowButtonOn(HWND control, const Button& button, std::string_view label, const RECT& place)
{
    std::string text = LiteralLabel(label);
    // Windows marks the hot key with "&". The swap comes after LiteralLabel, which so never sees
    // the marks put in here.
    std::ranges::replace(text, '~', '&');
    SetWindowText(control, text);
    SetWindowData(control, button.id);
    MoveWindow(control, place);
    EnableWindow(control, !button.disabled);
    Button_SetDefault(control, button.isDefault);
}

short ButtonIdOf(HWND control)
{
    return static_cast<short>(GetWindowData(control));
}

int LabelWidth(std::string label)
{
    std::erase(label, '~');
    return TextWidth(label);
}

const Button* ButtonSet::Find(short id) const
{
    const auto found = std::ranges::find(buttons_, id, &Button::id);
    // Id 0 marks free slots, so it must not find one.
    return id > 0 && found != buttons_.end() ? &*found : nullptr;
}

Button& ButtonSet::Checked(short id)
{
    Require(Find(id), Fault::BadButton);
    return *std::ranges::find(buttons_, id, &Button::id);
}

void ButtonSet::Put(Button button)
{
    // Half row 5 is the middle of row 3 and needs that row alone; half row 4 is a border and needs
    // rows 2 and 3.
    if (!button.OnBar())
        window_.cells.GrowToHold(
            {(button.row + 1) / 2, button.row / 2 + 1, (button.column + 1) / 2, button.column / 2 + 1});
    auto slot = std::ranges::find(buttons_, Find(button.id) ? button.id : 0, &Button::id);
    if (slot == buttons_.end())
        slot = buttons_.emplace(slot);
    if (slot->id != 0) {
        button.disabled = slot->disabled;
        button.isDefault = slot->isDefault;
        // Show sets the flag for buttons now on the bar, so one that leaves it for the body must
        // be noted here.
        barChanged |= slot->OnBar() && !button.OnBar();
    }
    DestroyWindow(slot->control);
    // A free slot has row and column 0 and would pass for a bar button, hence the test of its id.
    // An unchanged bar button causes no new layout.
    const bool looksTheSame = slot->id != 0 && slot->OnBar() && button.OnBar() && slot->text == button.text &&
                              slot->width == button.width;
    *slot = std::move(button);
    if (!looksTheSame)
        Show(*slot);
}

void ButtonSet::Remove(short id)
{
    if (!Find(id))
        return;
    Button& button = Checked(id);
    barChanged |= button.OnBar();
    DestroyWindow(button.control);
    button = {};
    // Slots in the middle stay free for Put; those at the end are dropped.
    while (!buttons_.empty() && buttons_.back().id == 0)
        buttons_.pop_back();
}

void ButtonSet::Show(Button& button)
{
    if (button.OnBar()) {
        barChanged = true;
        return;
    }
    const Metrics& metrics = CellMetrics();
    const int fitting = std::max(LabelWidth(button.text) + 2 * metrics.cellWidth,
                                 window_.def.tall_rows ? UsualButtonWidth() : 0);
    // A given width is in half cells: 20 makes ten cells. Without one, the text gets a cell of
    // room on either side.
    const int width = button.width ? button.width * metrics.cellWidth / 2 : fitting;
    const int height = button.height * metrics.textHeight / 2 + 2;
    POINT centre = window_.HalfCellPoint(button.row, button.column);
    if (window_.def.tall_rows)
        centre.y += metrics.tallRowHeight / 2 - metrics.textHeight * 3 / 4 + 1;

    if (!button.control)
        button.control = CreateButtonControl(window_.Handle());
    ShowButtonOn(button.control, button, button.text,
                 Sized({centre.x - width / 2, centre.y - height / 2}, width, height));
}

void ButtonSet::PlaceControls()
{
    for (Button& button : buttons_)
        if (button.control)
            Show(button);
}

} // namespace kn::screen
