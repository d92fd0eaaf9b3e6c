// The stored form of everything in a security file: little-endian numbers and scrambled texts.
#pragma once

#include "platform/sys/bytes.h"
#include "platform/sys/cstring.h"

// One entry's stored form, read through a kn::ByteReader or written through a kn::ByteWriter. Going past
// its capacity is fatal.
class SecIOBuffer {
public:
    static constexpr size_t kMaxCapacity = 32767;

    // For writing.
    explicit SecIOBuffer(size_t capacity);
    // For reading; the bytes must outlive it.
    explicit SecIOBuffer(kn::ByteView bytes);

    void PutShort(int16_t value) { Put<int16_t>(value); }
    void PutLong(int32_t value) { Put<int32_t>(value); }
    void PutText(const CString& text);
    int16_t GetShort() { return Get<int16_t>(); }
    int32_t GetLong() { return Get<int32_t>(); }
    CString GetText();
    // Passes over reserved bytes, which are zero when written.
    void Pad(size_t count);

    kn::ByteView Written() const { return writer_.View(); }

private:
    template <kn::Storable T>
    void Put(T value)
    {
        writer_.Write<T>(value);
        CheckFit();
    }
    template <kn::Storable T>
    T Get()
    {
        const T value = reader_.Read<T>();
        CheckFit();
        return value;
    }
    void CheckFit() const;

    size_t capacity_;
    bool reading_;
    kn::ByteReader reader_;
    kn::ByteWriter writer_;
};

class SecIOBufferableObject {
public:
    virtual ~SecIOBufferableObject() = default;

    virtual void Read(SecIOBuffer& buffer) = 0;
    virtual void Write(SecIOBuffer& buffer) const = 0;
    // The bytes that Write produces.
    virtual size_t Size() const = 0;
};

inline SecIOBuffer& operator<<(SecIOBuffer& buffer, const SecIOBufferableObject& object)
{
    object.Write(buffer);
    return buffer;
}

inline SecIOBuffer& operator>>(SecIOBuffer& buffer, SecIOBufferableObject& object)
{
    object.Read(buffer);
    return buffer;
}

namespace kn {

// Tells that stored bytes were altered. It has no key: it guards against damage and meddling, not forgery.
// Files on disk depend on its numbers.
class Checksum {
public:
    Checksum& Add(int number) { return AddByte(number & 0xFF).AddByte(number >> 8 & 0xFF); }
    Checksum& Add(const CString& text)
    {
        for (const char c : text.str())
            AddByte(static_cast<uint8_t>(c));
        return AddByte(0);
    }

    int32_t Value() const { return static_cast<int32_t>(value_); }

private:
    Checksum& AddByte(uint32_t byte)
    {
        value_ = (value_ ^ byte) * 16777619u;
        return *this;
    }

    uint32_t value_ = 2166136261u;
};

} // namespace kn
