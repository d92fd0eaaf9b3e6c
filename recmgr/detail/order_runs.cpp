// The longest chains in order, found from both ends: `ending[i]` is the length of the longest chain that
// ends with entry i, `starting[i]` that of the longest that starts with it. An entry lies in a longest chain
// when the two meet at the longest length. A longest chain passes by an entry when it steps over it, from
// one entry before it to one after it, or when it lies wholly on one side of it.

#include "recmgr/detail/order_runs.h"

#include <algorithm>

namespace kn::recmgr {

std::vector<Standing> JudgeRun(int count, const std::function<bool(int before, int after)>& precedes)
{
    const auto n = static_cast<size_t>(std::max(count, 0));
    std::vector<std::vector<bool>> before(n, std::vector<bool>(n, false));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            before[i][j] = precedes(int(i), int(j));

    std::vector<int> ending(n, 1);
    std::vector<int> starting(n, 1);
    for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < j; ++i)
            if (before[i][j])
                ending[j] = std::max(ending[j], ending[i] + 1);
    for (size_t i = n; i-- > 0;)
        for (size_t j = i + 1; j < n; ++j)
            if (before[i][j])
                starting[i] = std::max(starting[i], starting[j] + 1);
    const int longest = n == 0 ? 0 : *std::ranges::max_element(ending);

    // Each way for a longest chain to pass by entries counts for the stretch of those it passes by.
    std::vector<int> passes(n + 1, 0);
    const auto passBy = [&](size_t from, size_t to) {
        ++passes[from];
        --passes[to];
    };
    for (size_t i = 0; i < n; ++i) {
        if (ending[i] == longest)
            passBy(i + 1, n);
        if (starting[i] == longest)
            passBy(0, i);
        for (size_t j = i + 1; j < n; ++j)
            if (before[i][j] && ending[i] + starting[j] == longest)
                passBy(i + 1, j);
    }
    std::vector<Standing> standing(n, Standing::OutOfOrder);
    int passing = 0;
    for (size_t i = 0; i < n; ++i) {
        passing += passes[i];
        if (ending[i] + starting[i] - 1 == longest)
            standing[i] = passing > 0 ? Standing::Either : Standing::InOrder;
    }
    return standing;
}

} // namespace kn::recmgr
