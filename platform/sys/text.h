// Text and bytes: code page 1252 text without the host's locale, the string class of the public interface,
// and the little-endian numbers and fixed texts of bytes on disk.
//
// In this order: characters and numbers in text; CString; bytes on disk.
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// --- Characters and numbers in text ------------------------------------------------------------------------
// Text above the platform layer is single-byte code page 1252. Nothing here depends on the host's locale.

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
// A letter or a digit of the code page, accented letters included.
bool IsCodePageAlnum(char c);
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

// --- CString -----------------------------------------------------------------------------------------------
// The string class of the public interface: code page 1252 text with int positions.
// Positions and counts outside the text are clamped to it.

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(const char* text, int length);
    CString(std::string text) : text_(std::move(text)) {}
    CString(std::string_view text) : text_(text) {}
    explicit CString(char character, int repeat = 1);

    operator const char*() const { return text_.c_str(); }
    operator std::string_view() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::string& str() { return text_; }

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }

    // Outside the text, reading gives '\0' and writing does nothing.
    char GetAt(int index) const { return Holds(index) ? text_[static_cast<size_t>(index)] : '\0'; }
    char operator[](std::integral auto index) const { return GetAt(static_cast<int>(index)); }
    void SetAt(int index, char character);

    CString Left(int count) const { return Mid(0, count); }
    CString Right(int count) const;
    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const;

    // The position, or -1.
    int Find(char character, int start = 0) const;
    int Find(std::string_view text, int start = 0) const;
    int FindOneOf(std::string_view characters) const;
    int ReverseFind(char character) const;

    int Compare(std::string_view other) const { return std::string_view(text_).compare(other); }
    int CompareNoCase(std::string_view other) const;

    void Insert(int index, std::string_view text);
    void Insert(int index, char character) { Insert(index, {&character, 1}); }
    void Delete(int index, int count = 1);
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);

    // Room for at least that many characters and an ending zero, until ReleaseBuffer sets the length:
    // the one given, or else that of the text in the buffer.
    char* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);

    CString& operator+=(std::string_view text)
    {
        text_ += text;
        return *this;
    }
    CString& operator+=(char character)
    {
        text_ += character;
        return *this;
    }

    friend CString operator+(CString a, const CString& b) { return std::move(a += b); }
    friend CString operator+(CString a, const char* b) { return std::move(a += CString(b)); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(CString a, char b) { return std::move(a += b); }
    friend CString operator+(char a, const CString& b) { return CString(a) + b; }

    friend bool operator==(const CString&, const CString&) = default;
    friend std::strong_ordering operator<=>(const CString&, const CString&) = default;
    // Without this, the standard library takes `<` for that of the two pointers that they convert to.
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const char* b)
    {
        return a.text_ <=> (b ? b : "");
    }

private:
    bool Holds(int index) const { return index >= 0 && index < GetLength(); }
    size_t Clamp(int index) const;

    std::string text_;
};

std::ostream& operator<<(std::ostream& stream, const CString& text);

// --- Bytes on disk -----------------------------------------------------------------------------------------
// Little-endian numbers and fixed texts at any offset: the way to and from bytes on disk.

namespace kn {

static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

template <class T>
concept Storable = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;

// Unchecked: for places that are known to lie inside their buffer.
template <Storable T>
T Load(const void* place)
{
    T value;
    std::memcpy(&value, place, sizeof value);
    return value;
}

template <Storable T>
void Store(void* place, std::type_identity_t<T> value)
{
    std::memcpy(place, &value, sizeof value);
}

inline ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads bytes that cannot be trusted. Going past the end gives zeros and empty texts and is
// remembered, so a decoder reads a whole record and asks Ok() once.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }

    ByteReader& Seek(size_t position)
    {
        ok_ &= position <= bytes_.size();
        position_ = std::min(position, bytes_.size());
        return *this;
    }
    void Skip(size_t count) { Take(count); }

    ByteView Take(size_t count)
    {
        if (count > Remaining()) {
            ok_ = false;
            position_ = bytes_.size();
            return {};
        }
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    template <Storable T>
    T Read()
    {
        const ByteView bytes = Take(sizeof(T));
        return bytes.empty() ? T{} : Load<T>(bytes.data());
    }

    // A field of that width, up to its first zero.
    std::string_view FixedText(size_t width) { return TextOf(AsText(Take(width))); }

    // A text and its ending zero.
    std::string_view Text()
    {
        const std::string_view text = TextOf(AsText(bytes_.subspan(position_)));
        return Take(text.size() + 1).empty() ? std::string_view{} : text;
    }

private:
    ByteView bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};

// Builds bytes, growing with zeros as needed.
class ByteWriter {
public:
    size_t Position() const { return position_; }
    size_t Size() const { return bytes_.size(); }
    ByteView View() const { return bytes_; }
    Bytes Finish() { return std::move(bytes_); }

    ByteWriter& Seek(size_t position)
    {
        position_ = position;
        bytes_.resize(std::max(bytes_.size(), position));
        return *this;
    }
    void Skip(size_t count) { Seek(position_ + count); }

    void Put(ByteView bytes) { std::ranges::copy(bytes, Claim(bytes.size())); }

    template <Storable T>
    void Write(std::type_identity_t<T> value)
    {
        Store<T>(Claim(sizeof value), value);
    }

    // A field of that width: the text, cut to leave room for an ending zero, then zeros.
    void FixedText(std::string_view text, size_t width)
    {
        CopyText({reinterpret_cast<char*>(Claim(width)), width}, text);
    }
    void Text(std::string_view text) { FixedText(text, text.size() + 1); }

private:
    uint8_t* Claim(size_t count)
    {
        Skip(count);
        return bytes_.data() + position_ - count;
    }

    Bytes bytes_;
    size_t position_ = 0;
};

} // namespace kn
