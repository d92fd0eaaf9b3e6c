// Little-endian numbers and fixed texts at any offset: the way to and from bytes on disk.
#pragma once

#include "platform/sys/text.h"

#include <bit>
#include <type_traits>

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
