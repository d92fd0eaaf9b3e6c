/*
 * Maps case, compares, splits, formats, parses and converts single-byte text. Case comes from
 * tables built at compile time, and both UTF-8 directions share one table for codes 0x80 to 0x9F,
 * so they agree with each other. The formatting functions all go through Print, which adapts the
 * format to the host and holds the thread in the C locale for the call. The trimming and splitting
 * functions return views into the caller's text, which must outlive them.
 */
#include "platform/sys/text.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kn {

namespace {

struct CaseTables {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};

    constexpr CaseTables()
    {
        // Each code first maps to itself. Pair then changes one entry in each table, so a capital
        // stays itself in upper and digits stay themselves in both.
        for (int code = 0; code < 256; ++code)
            upper[code] = lower[code] = static_cast<uint8_t>(code);
        for (int code = 'A'; code <= 'Z'; ++code)
            Pair(code, code + 0x20);
        // 0xD7 lies among the capitals but is a sign; pairing it would make it the capital of the
        // division sign, 0xF7.
        constexpr int kMultiplicationSign = 0xD7;
        for (int code = 0xC0; code <= 0xDE; ++code)
            if (code != kMultiplicationSign)
                Pair(code, code + 0x20);
        for (int code : {0x8A, 0x8C, 0x8E})
            Pair(code, code + 0x10);
        // This pair has neither of the distances above, and the loop ends at 0xDE, so 0xDF keeps
        // mapping to itself.
        Pair(0x9F, 0xFF);
    }

    constexpr void Pair(int capital, int small)
    {
        upper[small] = static_cast<uint8_t>(capital);
        lower[capital] = static_cast<uint8_t>(small);
    }
};

constexpr CaseTables kCase;

// Codes 0x80 to 0x9F; all others equal their Unicode number. The five unassigned ones keep theirs too.
constexpr int kFirstSpecial = 0x80;
constexpr std::u16string_view kSpecials =
    u"\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\x8D\u017D\x8F"
    u"\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178";

bool IsSpecial(char32_t code)
{
    // The subtraction is unsigned, so one comparison covers both bounds: 0x41 wraps round to a
    // huge number and is not special, while 0x9F gives 31 and is.
    return code - kFirstSpecial < kSpecials.size();
}

char FromUnicode(char32_t code)
{
    if (code <= 0xFF && !IsSpecial(code))
        return static_cast<char>(code);
    // The place in the table gives the byte: U+20AC is at 0 and becomes 0x80, U+0178 is at 31 and
    // becomes 0x9F.
    const auto special = std::ranges::find(kSpecials, code);
    return special == kSpecials.end() ? '?'
                                      : static_cast<char>(kFirstSpecial + (special - kSpecials.begin()));
}

// Switches the calling thread to the C locale for its lifetime; other threads keep theirs. It
// cannot be copied, since a copy would restore the old locale a second time.
class ScopedCLocale {
public:
    ScopedCLocale() = default;
    ScopedCLocale(const ScopedCLocale&) = delete;
    ~ScopedCLocale() { uselocale(previous_); }

private:
    static locale_t Plain()
    {
        // Made once, on first use, and kept for the life of the process.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
        return locale;
    }

    locale_t previous_ = uselocale(Plain());
};

// Calls back with the bounds of each conversion that the host would read otherwise: "%ld" and "%n".
template <class Visit>
void ForEachForeignConversion(std::string_view format, Visit visit)
{
    for (size_t start = format.find('%'); start != format.npos;) {
        // Passes over flags, width, precision and length, so that end is at the conversion letter.
        // In "%%ld" that is the second '%', and the search goes on after it, so the "ld" is left
        // as plain text.
        const size_t end = format.find_first_not_of("-+ #0123456789.*$'hlLqjzt", start + 1);
        if (end == format.npos)
            return;
        const bool isLong = format[end - 1] == 'l' && format[end - 2] != 'l';
        if (format[end] == 'n' || (isLong && std::strchr("diouxX", format[end])))
            visit(start, end);
        start = format.find('%', end + 1);
    }
}

// Returns the length of the whole text, even if the buffer was too small for it; the callers rely
// on this to detect a cut.
int Print(std::span<char> buffer, const char* format, va_list arguments)
{
    std::string rewritten;
    size_t copied = 0;
    // The 'l' is dropped, since long has 64 bits on the host: "%5ld" becomes "%5d". A "%n" becomes
    // "%%n", which prints as "%n" and stores nothing.
    ForEachForeignConversion(format, [&](size_t start, size_t end) {
        const bool stores = format[end] == 'n';
        rewritten.append(format + copied, format + (stores ? start : end - 1));
        if (stores)
            rewritten += '%';
        copied = stores ? start : end;
    });
    if (!rewritten.empty())
        format = rewritten.append(format + copied).c_str();

    const ScopedCLocale locale;
    va_list copy;
    // FormatV may pass the same arguments twice, and vsnprintf uses up the list that it is given.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    // vsnprintf reports an error as a negative number, which becomes an empty text.
    return std::max(length, 0);
}

// from_chars takes a minus but no plus. "+5" loses its plus, while "+-5" keeps it and so parses as
// 0 instead of -5.
std::string_view WithoutLeadingPlus(std::string_view text)
{
    text = TrimLeft(text);
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

} // namespace

char ToUpper(char c)
{
    return static_cast<char>(kCase.upper[static_cast<uint8_t>(c)]);
}

char ToLower(char c)
{
    return static_cast<char>(kCase.lower[static_cast<uint8_t>(c)]);
}

bool IsCodePageAlnum(char c)
{
    // The one letter of the code page that has no other case.
    constexpr char kSharpS = '\xDF';
    return IsAlnum(c) || ToUpper(c) != ToLower(c) || c == kSharpS;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToUpper(c);
    return result;
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLower(c);
    return result;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (const int difference = static_cast<uint8_t>(ToLower(a[i])) - static_cast<uint8_t>(ToLower(b[i])))
            return difference;
    // With a common start the shorter text comes first: "ab" against "ABC" gives -1.
    return (a.size() > b.size()) - (a.size() < b.size());
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

std::string_view TrimLeft(std::string_view text, std::string_view characters)
{
    // When nothing is left, the search gives npos, and substr would throw for it; the minimum
    // turns it into the end of the text.
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view characters)
{
    // When nothing is left, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters)
{
    return TrimLeft(TrimRight(text, characters), characters);
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    // "a,,b" gives "a", "" and "b". The rest is added after the loop, so even an empty text yields
    // one piece, and SplitLines may call back() on the result.
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines = Split(text, '\n');
    // A final line end leaves an empty piece behind it, which is no line. Just one is dropped:
    // "a\n\n" is "a" and an empty line, and an empty text has no lines.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    return lines;
}

void CopyText(std::span<char> field, std::string_view text)
{
    if (field.empty())
        return;
    const size_t length = std::min(text.size(), field.size() - 1);
    // The text may overlap the field, so this must be memmove, and it must come before the fill,
    // which could wipe text not yet moved.
    if (length > 0)
        std::memmove(field.data(), text.data(), length);
    std::ranges::fill(field.subspan(length), '\0');
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

std::string FormatV(const char* format, va_list arguments)
{
    char buffer[256];
    const size_t length = Print(buffer, format, arguments);
    if (length < sizeof buffer)
        return {buffer, length};
    std::string text(length, '\0');
    // The first pass has measured the text. The one byte more is for the ending zero, which falls
    // on the string's own.
    Print({text.data(), length + 1}, format, arguments);
    return text;
}

size_t FormatInto(std::span<char> buffer, const char* format, ...)
{
    if (buffer.empty())
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const size_t length = Print(buffer, format, arguments);
    va_end(arguments);
    return std::min(length, buffer.size() - 1);
}

int32_t ParseInt(std::string_view text)
{
    using Limits = std::numeric_limits<int32_t>;
    text = WithoutLeadingPlus(text);
    int32_t value = 0;
    // Without digits, value keeps its 0. When the number is out of range the sign picks the limit:
    // "-99999999999" gives the smallest int32_t.
    if (std::from_chars(text.begin(), text.end(), value).ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? Limits::min() : Limits::max();
    return value;
}

double ParseDouble(std::string_view text)
{
    text = WithoutLeadingPlus(text);
    // Keep "inf" and "nan" out: they are words here, not numbers.
    text = text.substr(0, text.find_first_not_of("0123456789+-.eE"));
    double value = 0;
    // from_chars does not tell too large from too small, but strtod does: "1e999" gives infinity
    // and "1e-999" gives 0. It needs an ending zero, hence the copy, and the C locale, for the
    // decimal point.
    if (std::from_chars(text.begin(), text.end(), value).ec == std::errc::result_out_of_range) {
        const ScopedCLocale locale;
        return std::strtod(std::string(text).c_str(), nullptr);
    }
    return value;
}

std::string ToUtf8(std::string_view text)
{
    std::string result;
    for (const uint8_t byte : text) {
        // Every code here fits 16 bits, so three bytes are the most needed: 0x80 is U+20AC and
        // becomes E2 82 AC.
        const char32_t code = IsSpecial(byte) ? kSpecials[byte - kFirstSpecial] : byte;
        if (code < 0x80) {
            result += static_cast<char>(code);
            continue;
        }
        if (code < 0x800) {
            result += static_cast<char>(0xC0 | code >> 6);
        } else {
            result += static_cast<char>(0xE0 | code >> 12);
            result += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        }
        result += static_cast<char>(0x80 | (code & 0x3F));
    }
    return result;
}

std::string FromUtf8(std::string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = text[i++];
        if (lead < 0x80) {
            result += static_cast<char>(lead);
            continue;
        }
        // The lead byte tells how many bytes follow, and the mask keeps its payload: 0xE2 has two
        // to follow and leaves 2. A stray continuation byte has none, leaves less than 0x80 and
        // ends as '?'.
        int missing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = lead & (0x3F >> missing);
        // Stops at the first byte that does not continue the character and leaves it for the next
        // round, so a broken sequence costs one '?' and not the text after it.
        for (; missing > 0 && i < text.size() && (text[i] & 0xC0) == 0x80; --missing)
            code = code << 6 | (text[i++] & 0x3F);
        // The lower bound refuses ASCII written in more bytes than it needs, such as C1 81 for
        // 'A'.
        result += missing == 0 && code >= 0x80 ? FromUnicode(code) : '?';
    }
    return result;
}

} // namespace kn
