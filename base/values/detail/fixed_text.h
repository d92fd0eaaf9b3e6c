// A text of bounded length on the stack, for the code that runs once for every cell of a report.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kn {

// What is pushed beyond the capacity is lost.
template <int Capacity>
class FixedText {
public:
    FixedText() { Cut(0); }
    FixedText(std::string_view text) : FixedText() { Append(text); }

    operator std::string_view() const { return {characters_, static_cast<size_t>(length_)}; }
    std::string_view View() const { return *this; }
    int Length() const { return length_; }
    char& operator[](int index) { return characters_[index]; }
    // Ends with a zero.
    char* Data() { return characters_; }

    void Insert(int position, char character, int count = 1)
    {
        count = Open(position, count);
        std::memset(characters_ + position, character, count);
    }
    void Append(char character, int count = 1) { Insert(length_, character, count); }
    void Append(std::string_view text)
    {
        const int position = length_;
        text.copy(characters_ + position, Open(position, static_cast<int>(text.size())));
    }
    void Erase(int position)
    {
        std::memmove(characters_ + position, characters_ + position + 1, length_ - position);
        --length_;
    }
    void Cut(int length)
    {
        length_ = std::min(length, length_);
        characters_[length_] = '\0';
    }
    // The caller knows that there is room.
    void CopyTo(char* buffer) const { std::memcpy(buffer, characters_, length_ + 1); }

private:
    // Makes a gap, and answers its size.
    int Open(int position, int count)
    {
        count = std::clamp(count, 0, Capacity - position);
        length_ = std::min(length_ + count, Capacity);
        if (const int moved = length_ - position - count; moved > 0)
            std::memmove(characters_ + position + count, characters_ + position, moved);
        characters_[length_] = '\0';
        return count;
    }

    int length_ = 0;
    char characters_[Capacity + 1];
};

} // namespace kn
