#include "screen/detail/fields/edit_view.h"

#include <algorithm>

namespace kn::screen {

void EditView::Show(std::string_view text)
{
    if (text == shown_)
        return;
    const size_t head = std::ranges::mismatch(text, shown_).in1 - text.begin();
    size_t tail = 0;
    while (head + tail < std::min(text.size(), shown_.size()) && text.rbegin()[tail] == shown_.rbegin()[tail])
        ++tail;

    std::string middle;
    for (const char c : text.substr(head, text.size() - head - tail))
        middle += c == '\r' ? "\r\n" : std::string(1, c == '\n' ? ' ' : c);
    Select(static_cast<int>(head), static_cast<int>(shown_.size() - tail));
    Edit_ReplaceSel(control_, middle);
    shown_ = text;
}

EditSelection EditView::Selection() const
{
    const auto [start, end] = Edit_GetSel(control_);
    return {FromControl(start), FromControl(end)};
}

void EditView::Select(int anchor, int caret) const
{
    Edit_SetSel(control_, ToControl(anchor), ToControl(caret));
}

int EditView::ToControl(size_t position) const
{
    const std::string_view before = std::string_view(shown_).substr(0, position);
    return static_cast<int>(before.size() + std::ranges::count(before, '\r'));
}

int EditView::FromControl(int position) const
{
    int index = 0;
    for (; position > 0 && index < std::ssize(shown_); ++index)
        position -= shown_[index] == '\r' ? 2 : 1;
    return index;
}

} // namespace kn::screen
