// The typed values that hold one truth value or whole number. Each reads the number at the start of a text.
#pragma once

#include "base/values/data.h"

#include <concepts>
#include <cstdint>

// Equal to any value, of whatever class, that is as null as itself.
class knBool : public knData {
public:
    knBool(bool value = false) : value_(value) {}

    bool GetVal() const { return value_; }
    operator bool() const { return value_; }

    bool IsNull() const override { return !value_; }
    knData* Clone() const override { return new knBool(*this); }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

private:
    bool value_;
};

// The number of a chosen item from 1, or 0 for none.
class knChoice : public knData {
public:
    knChoice(unsigned short choice = 1) : choice_(choice) {}

    unsigned short GetVal() const { return choice_; }

    bool IsNull() const override { return choice_ == 0; }
    knData* Clone() const override { return new knChoice(*this); }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

private:
    unsigned short choice_;
};

// A social security number. Print writes it unsigned, Format signed.
class knSSNum : public knData {
public:
    knSSNum(uint32_t number = 0) : number_(number) {}

    uint32_t GetVal() const { return number_; }

    bool IsNull() const override { return number_ == 0; }
    knData* Clone() const override { return new knSSNum(*this); }
    std::ostream& Print(std::ostream& stream) const override;
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

private:
    uint32_t number_;
};

// Whole numbers of any width compare with, and take their values from, each other.
class knNumeric : public knData {
public:
    virtual int32_t GetVal() const = 0;

    bool IsNull() const override { return GetVal() == 0; }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

private:
    // Keeps as many low bits as the class has.
    virtual void Store(int32_t number) = 0;
};

// knNum<short> has 16 bits and knNum<long> has 32, whatever the width of the host's long.
template <class T>
requires std::same_as<T, short> || std::same_as<T, long>
class knNum : public knNumeric {
public:
    knNum(T number = 0) : number_(static_cast<Stored>(number)) {}

    int32_t GetVal() const override { return number_; }
    knData* Clone() const override { return new knNum(*this); }

    using knNumeric::SetVal;
    knNum& SetVal(T number) { return *this = knNum(number); }

private:
    using Stored = std::conditional_t<std::same_as<T, short>, int16_t, int32_t>;

    void Store(int32_t number) override { number_ = static_cast<Stored>(number); }

    Stored number_;
};
