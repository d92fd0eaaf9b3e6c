#include "folders/security.h"

namespace {

void Put(SecIOBuffer& buffer, unsigned short id)
{
    buffer.PutShort(static_cast<int16_t>(id));
}
void Put(SecIOBuffer& buffer, const CString& text)
{
    buffer.PutText(text);
}
void Get(SecIOBuffer& buffer, unsigned short& id)
{
    id = static_cast<unsigned short>(buffer.GetShort());
}
void Get(SecIOBuffer& buffer, CString& text)
{
    text = buffer.GetText();
}
size_t SizeOf(unsigned short id)
{
    return sizeof id;
}
size_t SizeOf(const CString& text)
{
    return text.GetLength() + 1;
}

} // namespace

template <class Value>
void OptionTemplate<Value>::Add(const Value& value)
{
    if (!Contains(value))
        values_.push_back(value);
}

template <class Value>
void OptionTemplate<Value>::Read(SecIOBuffer& buffer)
{
    Clear();
    const int16_t count = buffer.GetShort();
    const int32_t storedCheck = buffer.GetLong();
    for (int16_t index = 0; index < count; ++index) {
        Value value;
        Get(buffer, value);
        Add(value);
    }
    if (CheckValue() != storedCheck)
        Clear();
}

template <class Value>
void OptionTemplate<Value>::Write(SecIOBuffer& buffer) const
{
    buffer.PutShort(static_cast<int16_t>(values_.size()));
    buffer.PutLong(CheckValue());
    for (const Value& value : values_)
        Put(buffer, value);
}

template <class Value>
size_t OptionTemplate<Value>::Size() const
{
    size_t size = sizeof(int16_t) + sizeof(int32_t);
    for (const Value& value : values_)
        size += SizeOf(value);
    return size;
}

template <class Value>
int32_t OptionTemplate<Value>::CheckValue() const
{
    kn::Checksum sum;
    for (const Value& value : values_)
        sum.Add(value);
    return sum.Value();
}

template class OptionTemplate<unsigned short>;
template class OptionTemplate<CString>;

void SecurityOptions::Merge(const SecurityOptions& other)
{
    for (const unsigned short id : other.ids_.Values())
        AddOption(id);
    for (const CString& text : other.texts_.Values())
        AddVariableOption(text);
}
