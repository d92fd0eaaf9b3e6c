/*
 * Turns dialog units into pixels by the measures of the stock font, and creates a template's
 * controls at the places that result.
 */
#include "platform/gui/classes.h"

#include "platform/gui/drawing.h"
#include "platform/gui/resources.h"

#include <algorithm>

SIZE DialogUnitsToPixels(SIZE units)
{
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const HFONT font = GetScreenFont();
    // The extent covers 52 letters, so a 26th of it is twice the average width, and adding 1
    // before halving rounds up. An extent of 338 gives 13, and then 7 for an average of 6.5.
    const LONG character = (GetTextExtent(font, kLetters).cx / 26 + 1) / 2;
    const TEXTMETRIC metrics = GetTextMetrics(font);
    const auto share = [](LONG product, LONG parts) {
        // With a character 6 wide, 7 units make 42 quarters: 10 and a remainder of 2, which rounds
        // up to 11.
        return product / parts + (product % parts >= parts / 2);
    };
    return {share(character * units.cx, 4),
            share((metrics.tmHeight + metrics.tmExternalLeading) * units.cy, 8)};
}

RECT DialogUnitsToPixels(const DialogItem::Place& place)
{
    // Corner and size are converted apart, so items of equal size stay equal in pixels wherever
    // they lie.
    const SIZE corner = DialogUnitsToPixels(SIZE{place.x, place.y});
    const SIZE size = DialogUnitsToPixels(SIZE{place.width, place.height});
    return RECT{0, 0, size.cx, size.cy}.Offset(corner.cx, corner.cy);
}

bool CreateDialogItems(HWND dialog, const std::vector<DialogItem>& items)
{
    // Stops at the first control that fails. Those already made stay, and the caller destroys them
    // with the dialog.
    return std::ranges::all_of(items, [&](const DialogItem& item) {
        const HWND control = CreateWindow({.className = item.className,
                                           .text = item.text,
                                           .style = item.style | WS_CHILD | WS_VISIBLE,
                                           .rect = DialogUnitsToPixels(item.place),
                                           .parent = dialog,
                                           .id = item.id});
        if (item.bitmap != 0)
            Static_SetBitmap(control, LoadBitmap(item.bitmap));
        return control != nullptr;
    });
}
