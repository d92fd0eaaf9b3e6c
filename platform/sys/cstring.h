// The string class of the public interface: code page 1252 text with int positions.
// Positions and counts outside the text are clamped to it.
#pragma once

#include <compare>
#include <concepts>
#include <iosfwd>
#include <string>
#include <string_view>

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
