#include "base/values.h"

#include "base/values/detail/conversions.h"
#include "base/values/internal/xval.h"

using kn::PowerOfTen;

knDouble::knDouble(double value, short decimals) : value_(value)
{
    SetDecimal(decimals);
}

knDouble::knDouble(const CString& text, short decimals) : knDouble(0, decimals)
{
    knDouble::SetVal(text, nullptr);
}

void knDouble::SetDecimal(unsigned short decimals)
{
    decimals_ = static_cast<short>(decimals);
    tolerance_ = 1 / PowerOfTen(decimals_ + 3);
}

// Stored amounts depend on the order of these steps, each of which is rounded to a double.
double knDouble::_Round(short places, bool roundHalf) const
{
    const double addend = roundHalf ? 5 / PowerOfTen(places + 1) : tolerance_;
    const double scale = PowerOfTen(places);
    return value_ >= 0 ? std::floor(scale * (value_ + addend)) : std::ceil(scale * (value_ - addend));
}

void knDouble::Round(short places)
{
    value_ = _Round(places, true) / PowerOfTen(places);
}

void knDouble::ConvertToXval(knioXval& xval) const
{
    xval.SetNum(GetVal(true));
}

bool knDouble::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    if (!like)
        return false;
    // The tolerance vanishes beside a large value, which must still equal itself.
    return value_ == like->value_ ||
           (value_ > like->value_ - tolerance_ && value_ < like->value_ + tolerance_);
}

bool knDouble::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && !Eq(other) && value_ < like->value_;
}

CString knDouble::Format() const
{
    xp_field_def field{.type = kn::FieldType::Numeric, .decimals = decimals_, .sign = true};
    x_value_def value{.num = GetVal(true)};
    xe_edit_field(&field, &value);
    return kn::TrimRight(value.alpha);
}

bool knDouble::SetVal(const CString& text, const kncFormatter*)
{
    std::string number = text.str();
    std::erase_if(number, [](char c) { return !kn::IsDigit(c) && c != '.'; });
    const double size = kn::ParseDouble(number);
    value_ = text.Find('-') >= 0 ? -size : size;
    return true;
}

void knDouble::SetVal(const knioXval& xval)
{
    xval.GetDouble(*this);
}

bool knDouble::SetVal(const knData& other)
{
    if (const auto* like = Like(this, other))
        value_ = like->value_;
    else if (const auto* whole = dynamic_cast<const knNumeric*>(&other))
        value_ = whole->GetVal();
    else
        return false;
    return true;
}

knDouble knDouble::operator++(int)
{
    const knDouble before = *this;
    ++*this;
    return before;
}

knDouble knDouble::operator--(int)
{
    const knDouble before = *this;
    --*this;
    return before;
}

knDouble& knDouble::operator+=(const knDouble& other)
{
    value_ += other.value_;
    return *this;
}

knDouble& knDouble::operator-=(const knDouble& other)
{
    value_ -= other.value_;
    return *this;
}

knDouble& knDouble::operator*=(const knDouble& other)
{
    value_ *= other.value_;
    return *this;
}

knDouble& knDouble::operator/=(const knDouble& other)
{
    value_ /= other.value_;
    return *this;
}
