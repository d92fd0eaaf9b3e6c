// What a field knows of the year that the user typed into it, for the layers that store a date shown with
// two digits of its year: the text shows 30 once the field is left, whether 30 or 2030 was typed.
#pragma once

namespace kn::screen {

// Whether the user typed the year of the date in the field whole, as 2030 rather than 30: such a year stands
// as typed, where two digits typed over a stored date may stand for that date's century.
bool TypedTheWholeYear(short window, short field);

} // namespace kn::screen
