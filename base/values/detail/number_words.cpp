#include "base/values/detail/number_words.h"

#include "platform/sys/text.h"

#include <cmath>

namespace kn {
namespace {

constexpr int kCentDecimals = 2;

constexpr const char* kUnits[] = {"",        "one",     "two",       "three",    "four",
                                  "five",    "six",     "seven",     "eight",    "nine",
                                  "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr const char* kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};

struct Scale {
    int64_t size;
    const char* name;
};
constexpr Scale kScales[] = {
    {1'000'000'000, "billion "}, {1'000'000, "million "}, {1'000, "thousand "}, {1, ""}};

void AppendNumber(Words& words, const char* format, int number)
{
    char text[16];
    words.Append({text, FormatInto(text, format, number)});
}

void AppendGroup(Words& words, int group)
{
    if (group >= 100) {
        words.Append(kUnits[group / 100]);
        words.Append(" hundred ");
    }
    const int rest = group % 100;
    if (rest == 0)
        return;
    if (rest < std::ssize(kUnits)) {
        words.Append(kUnits[rest]);
    } else {
        words.Append(kTens[rest / 10]);
        words.Append('-', rest % 10 != 0);
        words.Append(kUnits[rest % 10]);
    }
    words.Append(' ');
}

void AppendWhole(Words& words, int64_t whole, bool compact)
{
    for (const auto [size, name] : kScales) {
        const int group = static_cast<int>(whole / size % 1000);
        if (group == 0)
            continue;
        compact ? AppendNumber(words, "*%d* ", group) : AppendGroup(words, group);
        words.Append(name);
    }
}

void AppendCents(Words& words, int cents)
{
    cents == 0 ? words.Append("no") : AppendNumber(words, "%02d", cents);
    words.Append(cents == 1 ? " cent" : " cents");
}

// In whole units as the figure shows them: a half goes to the even unit, so that the words name the cents of
// 1,234.50 for 123450.5 and never 51.
double WholeUnits(double number)
{
    return std::nearbyint(std::abs(number));
}

} // namespace

bool HasWords(double number, int decimals)
{
    return WholeUnits(number) < (decimals == kCentDecimals ? 1e14 : 1e12);
}

Words NumberInWords(double number, int decimals, bool compact)
{
    const bool money = decimals == kCentDecimals;
    const auto size = static_cast<int64_t>(WholeUnits(number));
    const int64_t whole = money ? size / 100 : size;

    Words words(number < 0 && size > 0 ? "negative " : "");
    if (whole == 0)
        words.Append(money ? "no " : "zero");
    AppendWhole(words, whole, compact);
    if (money) {
        words.Append(whole == 1 ? "dollar and " : "dollars and ");
        AppendCents(words, static_cast<int>(size % 100));
    }
    words[0] = AsciiUpper(words[0]);
    return words;
}

} // namespace kn
