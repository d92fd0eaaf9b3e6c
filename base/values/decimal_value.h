// The typed values of numbers with a fixed count of decimal places.
#pragma once

#include "base/values/data.h"

// Two values are equal when they differ by less than a thousandth of this value's last place.
// The result of arithmetic has the decimals of its left side.
class knDouble : public knData {
public:
    knDouble(double value = 0, short decimals = 0);
    // Only digits and "." count, and a "-" anywhere makes the number negative.
    knDouble(const CString& text, short decimals);
    knDouble(const knDouble&) = default;

    void SetDecimal(unsigned short decimals);
    unsigned short Decimal() const { return decimals_; }

    bool IsNull() const override { return value_ == 0; }
    knData* Clone() const override { return new knDouble(*this); }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

    // The value in units of the last decimal place: rounded half away from zero, or else cut.
    virtual double GetVal(bool roundHalf) const { return _Round(decimals_, roundHalf); }
    virtual void SetVal(double value) { value_ = value; }
    // Leaves the decimals as they are set.
    virtual void Round(short places);

    // Takes the decimals too.
    virtual knDouble& operator=(const knDouble&) = default;
    virtual knDouble operator++(int);
    virtual knDouble& operator++() { return *this += 1; }
    virtual knDouble operator--(int);
    virtual knDouble& operator--() { return *this -= 1; }
    virtual knDouble operator-(const knDouble& other) const { return knDouble(*this) -= other; }
    virtual knDouble operator-() const { return knDouble(-value_, decimals_); }
    virtual bool operator!() const { return IsNull(); }
    virtual knDouble operator+(const knDouble& other) const { return knDouble(*this) += other; }
    virtual knDouble operator*(const knDouble& other) const { return knDouble(*this) *= other; }
    virtual knDouble operator/(const knDouble& other) const { return knDouble(*this) /= other; }
    virtual knDouble& operator+=(const knDouble& other);
    virtual knDouble& operator-=(const knDouble& other);
    virtual knDouble& operator*=(const knDouble& other);
    virtual knDouble& operator/=(const knDouble& other);

private:
    double _Round(short places, bool roundHalf) const;

    double value_ = 0;
    short decimals_ = 0;
    double tolerance_ = 0;
};

class knCurrency : public knDouble {
public:
    knCurrency(double value = 0) : knDouble(value, kDecimals) {}
    knCurrency(const CString& text) : knDouble(text, kDecimals) {}
    // With the other's decimals.
    knCurrency(const knDouble& other) : knDouble(other) {}

private:
    static constexpr short kDecimals = 2;
};
