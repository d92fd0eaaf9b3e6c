// Finding an item of a list by typing some of it, and the order of sorted lists.
#pragma once

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <optional>

namespace kn::screen {

class TypeAhead {
public:
    void Reset() { *this = {}; }

    // The index of the item that fits best. A character that makes the fit worse is refused with a beep.
    template <class Items, class TextOfItem>
    std::optional<int> Add(char character, const Items& items, TextOfItem textOf, bool firstLetterMustMatch)
    {
        constexpr size_t kLongest = 81;
        const std::string typed = typed_ + ToUpper(character);
        std::optional<int> best;
        int bestScore = score_ - 1;
        for (int index = 0; typed.size() <= kLongest && index < std::ssize(items); ++index) {
            const char* const text = textOf(items[index]);
            if (const int score = *text ? x_fit_score(typed.c_str(), text, firstLetterMustMatch) : bestScore;
                score > bestScore) {
                best = index;
                bestScore = score;
            }
        }
        if (best) {
            typed_ = typed;
            score_ = bestScore;
        } else {
            xw_beep();
        }
        return best;
    }

private:
    std::string typed_;
    int score_ = 0;
};

// Where a new text goes in a sorted list: by its letters, then by their case, and after its equals.
template <class Items, class TextOfItem>
int SortedPlace(const Items& items, TextOfItem textOf, std::string_view text)
{
    const auto before = [](std::string_view a, std::string_view b) {
        const int order = CompareNoCase(a, b);
        return order != 0 ? order < 0 : a < b;
    };
    return static_cast<int>(std::ranges::upper_bound(items, text, before, textOf) - items.begin());
}

} // namespace kn::screen
