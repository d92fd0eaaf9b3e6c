// The layout of a button bar: OK first and Help last, flush right. When room is short the buttons give up
// their minimum width, then stand closer with less room beside their captions, and only then are labels
// shortened.

#include "base/text_utilities.h"
#include "screen/buttons.h"
#include "screen/detail/window.h"

namespace kn::screen {

namespace {

constexpr size_t kMostButtons = 20;
constexpr size_t kShortestLabel = 4;

// How close the buttons stand: as usual, or closer where room is short, with the least room beside each
// caption with which a button still shows it whole.
enum class Spacing { Usual, Narrow };

struct Slot {
    const Button* button;
    std::optional<std::string> shortened;
    RECT place;

    const std::string& Label() const { return shortened ? *shortened : button->text; }
};

std::vector<Slot> SlotsInOrder(const ButtonSet& buttons)
{
    std::vector<Slot> slots;
    const auto add = [&](const Button* button) {
        if (button && button->OnBar() && !button->text.empty())
            slots.push_back({button});
    };
    for (const short id : {ButtonId::Ok, ButtonId::Second, ButtonId::Cancel})
        add(buttons.Find(id));
    for (const Button& button : buttons.All())
        if (button.id > ButtonId::Second && slots.size() < kMostButtons - 1)
            add(&button);
    add(buttons.Find(ButtonId::Help));
    return slots;
}

int WidthOf(const Slot& slot, bool tall, Spacing spacing)
{
    const int cell = CellMetrics().cellWidth;
    const int fitting = LabelWidth(slot.Label()) + (spacing == Spacing::Usual ? 2 * cell : cell);
    if (slot.shortened)
        return fitting;
    return slot.button->width ? slot.button->width * cell / 2
                              : std::max(fitting, tall ? UsualButtonWidth() : 0);
}

// From the left; answers where the last row ends, its margin included.
int Place(std::vector<Slot>& slots, const xw_wind_def& owner, int barWidth, Spacing spacing)
{
    const int cell = CellMetrics().cellWidth, text = CellMetrics().textHeight;
    const bool tall = owner.tall_rows;
    const POINT start = tall ? POINT{cell * 7 / 4, text * 7 / 8} : POINT{cell / 2, text / 4};
    POINT next = start;
    for (Slot& slot : slots) {
        const int width = WidthOf(slot, tall, spacing);
        if (owner.button_rows == 2 && next.x > start.x && next.x + width > barWidth - start.x)
            next = {start.x, next.y + text * 7 / 4};
        slot.place = Sized(next, width, tall ? text * 14 / 8 : text * 3 / 2);
        next.x += width + (tall && spacing == Spacing::Usual ? cell * 3 / 4 : cell / 2);
    }
    return next.x + (tall ? cell : 0);
}

// The widest first loses its minimum width; then the buttons close up; then the widest loses its dots, then
// letters, never its hot key.
bool ShortenOne(std::vector<Slot>& slots, Spacing& spacing)
{
    const auto widest = std::ranges::max_element(slots, {}, [](const Slot& slot) {
        return slot.Label().size() > kShortestLabel ? slot.place.Width() : -1;
    });
    if (widest == slots.end() || widest->Label().size() <= kShortestLabel)
        return false;
    std::string label = widest->Label();
    if (widest->shortened && spacing == Spacing::Usual) {
        spacing = Spacing::Narrow;
        return true;
    }
    if (widest->shortened && label.ends_with('.'))
        label.pop_back();
    else if (widest->shortened)
        label = Abbreviated(label, static_cast<int>(label.size()) - 1);
    if (Button{.text = label}.HotKey() != widest->button->HotKey())
        return false;
    widest->shortened = std::move(label);
    return true;
}

} // namespace

int UsualButtonWidth()
{
    return CellMetrics().cellWidth * 47 / 4;
}

void ButtonBar::LayOut(const Window& owner, const ButtonSet& buttons)
{
    if (!hwnd || owner.def.columns <= 2)
        return;
    const int width = GetClientRect(hwnd).Width();
    const bool oneRow = owner.def.button_rows == 1;
    std::vector<Slot> slots = SlotsInOrder(buttons);
    Spacing spacing = Spacing::Usual;
    int end = Place(slots, owner.def, width, spacing);
    while (oneRow && end > width && ShortenOne(slots, spacing))
        end = Place(slots, owner.def, width, spacing);

    for (; controls.size() > slots.size(); controls.pop_back())
        DestroyWindow(controls.back());
    while (controls.size() < slots.size())
        controls.push_back(CreateButtonControl(hwnd));
    const int shift = oneRow ? std::max(width - end, 0) : 0;
    for (size_t index = 0; index < slots.size(); ++index)
        ShowButtonOn(controls[index], *slots[index].button, slots[index].Label(),
                     slots[index].place.Offset(shift, 0));
}

} // namespace kn::screen
