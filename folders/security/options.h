// Sets of granted options. An option is a command's id or, for a task that the user names, a text.
#pragma once

#include "folders/security/io_buffer.h"

// In the order of adding, without repeats. A stored list that was altered reads back empty.
template <class Value>
class OptionTemplate : public SecIOBufferableObject {
public:
    const std::vector<Value>& Values() const { return values_; }
    bool Contains(const Value& value) const { return std::ranges::find(values_, value) != values_.end(); }
    void Add(const Value& value);
    void Remove(const Value& value) { std::erase(values_, value); }
    void Clear() { values_.clear(); }

    void Read(SecIOBuffer& buffer) override;
    void Write(SecIOBuffer& buffer) const override;
    size_t Size() const override;
    int32_t CheckValue() const;

private:
    std::vector<Value> values_;
};

using FixedTaskOptions = OptionTemplate<unsigned short>;
using VariableTaskOptions = OptionTemplate<CString>;
extern template class OptionTemplate<unsigned short>;
extern template class OptionTemplate<CString>;

class SecurityOptions : public SecIOBufferableObject {
public:
    const FixedTaskOptions& Ids() const { return ids_; }
    bool HasOption(unsigned short id) const { return ids_.Contains(id); }
    void AddOption(unsigned short id) { ids_.Add(id); }
    void RemoveOption(unsigned short id) { ids_.Remove(id); }

    const VariableTaskOptions& Texts() const { return texts_; }
    bool HasVariableOption(const CString& text) const { return texts_.Contains(text); }
    void AddVariableOption(const CString& text) { texts_.Add(text); }
    void RemoveVariableOption(const CString& text) { texts_.Remove(text); }

    void Clear() { *this = {}; }
    void Merge(const SecurityOptions& other);

    void Read(SecIOBuffer& buffer) override { buffer >> ids_ >> texts_; }
    void Write(SecIOBuffer& buffer) const override { buffer << ids_ << texts_; }
    size_t Size() const override { return ids_.Size() + texts_.Size(); }

private:
    FixedTaskOptions ids_;
    VariableTaskOptions texts_;
};
