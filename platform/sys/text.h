// Text above the platform layer is single-byte code page 1252. Nothing here depends on the host's locale.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Character classes are ASCII.
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}
constexpr bool IsAlpha(char c)
{
    return IsUpper(c) || IsLower(c);
}
constexpr bool IsAlnum(char c)
{
    return IsAlpha(c) || IsDigit(c);
}
constexpr bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char AsciiUpper(char c)
{
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the code page prints it: neither a control nor one of its five unused bytes.
constexpr bool IsPrintable(char c)
{
    const auto byte = static_cast<uint8_t>(c);
    return byte >= ' ' && byte != 0x7F && byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 &&
           byte != 0x9D;
}

// Case over the whole code page, accented letters included. Keys on disk depend on it: it never changes.
char ToUpper(char c);
char ToLower(char c);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Compares the lower-case forms as unsigned bytes.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view end);

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
std::string_view TrimLeft(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view Trim(std::string_view text, std::string_view characters = kWhiteSpace);

// The pieces between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);
// Lines without their ends, which may be CR LF or LF. The last line needs no end.
std::vector<std::string_view> SplitLines(std::string_view text);

// Copies as much as fits with an ending zero, and zeroes the rest. The text may lie in the field.
void CopyText(std::span<char> field, std::string_view text);
// The text in a fixed field, which need not hold an ending zero.
inline std::string_view TextOf(std::span<const char> field)
{
    return {field.data(), static_cast<size_t>(std::ranges::find(field, '\0') - field.begin())};
}
// A caller's text, with null as empty.
constexpr std::string_view TextOrEmpty(const char* text)
{
    return text ? text : std::string_view{};
}

// printf in the C locale. "%ld" and "%lu" take 32 bits, "%lld" takes 64, and "%n" stays as it is written.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
std::string FormatV(const char* format, va_list arguments);
// The same without allocating: cuts the text to fit, and answers the length that it wrote.
[[gnu::format(printf, 2, 3)]] size_t FormatInto(std::span<char> buffer, const char* format, ...);

// The number at the start of a text, after white space; 0 when there is none. Integers saturate.
int32_t ParseInt(std::string_view text);
double ParseDouble(std::string_view text);

// For the edge of the layer. A character that the code page lacks becomes '?'.
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view text);

} // namespace kn
