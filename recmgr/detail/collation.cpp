/*
 * Orders strings of single-byte characters by three weights for each character, looked up in a
 * table filled once. One pass settles the order by letter and then by length, noting the first
 * accent and case difference on the way, so that Collate can break a tie without a second pass.
 * CollateLetters and SameLetters make the same pass and disregard those notes.
 */
#include "recmgr/internal/collation.h"

#include "platform/sys/text.h"

#include <array>

namespace kn::recmgr {
namespace {

// The letter that each character of the code page's upper half sorts with; a dot for a sign.
constexpr std::string_view kPlainLetters = "...f......S.O.Z...........s.o.zY"
                                           "................................"
                                           "AAAAAAACEEEEIIIIDNOOOOO.OUUUUYTs"
                                           "aaaaaaaceeeeiiiidnooooo.ouuuuyty";
constexpr int kUpperHalf = 128;
static_assert(kPlainLetters.size() == kUpperHalf);

struct Weights {
    uint16_t letter;
    uint16_t accent;
    uint16_t capital;
};

Weights WeightsOf(int code)
{
    // Signs keep their own code, at most 255, and digits and letters weigh more: '_' has 95, '0'
    // has 256 + 48 = 304, 'a' and 'A' have 353. So a sign sorts before any digit or letter.
    constexpr int kAfterSigns = 256;
    const auto character = static_cast<char>(code);
    const char plain = code < kUpperHalf ? character : kPlainLetters[code - kUpperHalf];
    if (!IsAlnum(plain))
        return {static_cast<uint16_t>(code), 0, 0};
    const char lower = ToLower(character);
    return {static_cast<uint16_t>(kAfterSigns + AsciiLower(plain)), static_cast<uint8_t>(lower),
            lower != character};
}

const auto kWeights = [] {
    std::array<Weights, 256> weights;
    for (size_t code = 0; code < weights.size(); ++code)
        weights[code] = WeightsOf(static_cast<int>(code));
    return weights;
}();

// By letters, then the shorter first; the first accent and the first case that differ are kept for a tie.
struct Ties {
    int byAccent = 0;
    int byCase = 0;
};

int ByLetters(std::string_view a, std::string_view b, Ties& ties)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i])
            continue;
        const Weights& left = kWeights[static_cast<uint8_t>(a[i])];
        const Weights& right = kWeights[static_cast<uint8_t>(b[i])];
        if (left.letter != right.letter)
            return left.letter - right.letter;
        if (ties.byAccent == 0)
            ties.byAccent = left.accent - right.accent;
        // A later difference does not replace the first: for "Ab" and "aB" this becomes 1 at the
        // first letter and stays so at the second, and "aB" sorts first.
        if (ties.byCase == 0)
            ties.byCase = left.capital - right.capital;
    }
    // Length outranks the ties: "A" comes before "ab" although its capital has set byCase to 1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

} // namespace

int Collate(std::string_view a, std::string_view b)
{
    Ties ties;
    if (const int order = ByLetters(a, b, ties))
        return order;
    return ties.byAccent != 0 ? ties.byAccent : ties.byCase;
}

int CollateLetters(std::string_view a, std::string_view b)
{
    Ties ties;
    return ByLetters(a, b, ties);
}

// Code 0xC9 picks entry 73 of the table, an E, and gives 'e'; a sign comes back unchanged.
char FirstOfItsLetter(char c)
{
    const auto code = static_cast<uint8_t>(c);
    const char plain = code < kUpperHalf ? c : kPlainLetters[code - kUpperHalf];
    return IsAlnum(plain) ? AsciiLower(plain) : c;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return CollateLetters(a, b) == 0;
}

} // namespace kn::recmgr
