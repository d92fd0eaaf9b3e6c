/*
 * Turns truth values, item choices, social security numbers and whole numbers into text or the
 * value record and back, and compares them. Reading a record takes two steps: SetVal(const
 * knioXval&) asks the record for its kind of value, and the record calls back SetVal(const
 * knData&) with a value of that class. That overload and the comparisons go through Like, and when
 * it gives null they leave the value alone or answer false. knBool::Eq does without Like and
 * compares nullness instead.
 */
#include "base/values.h"

#include "base/values/internal/xval.h"
#include "platform/sys/text.h"

#include <ostream>

void knBool::ConvertToXval(knioXval& xval) const
{
    xval.SetBool(value_);
}

// False equals knChoice(0) and an empty knString, and true equals knChoice(7).
bool knBool::Eq(const knData& other) const
{
    return IsNull() == other.IsNull();
}

bool knBool::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && !value_ && like->value_;
}

CString knBool::Format() const
{
    return value_ ? "true" : "false";
}

bool knBool::SetVal(const CString& text, const kncFormatter*)
{
    // Takes back the word that Format writes, or else a number other than 0, so "-1" is true and
    // "0" is false.
    value_ = text == "true" || kn::ParseInt(text) != 0;
    return true;
}

void knBool::SetVal(const knioXval& xval)
{
    xval.GetBool(*this);
}

bool knBool::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        value_ = like->value_;
    return like;
}

void knChoice::ConvertToXval(knioXval& xval) const
{
    xval.SetChoice(choice_);
}

bool knChoice::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && choice_ == like->choice_;
}

bool knChoice::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && choice_ < like->choice_;
}

CString knChoice::Format() const
{
    return std::to_string(choice_);
}

bool knChoice::SetVal(const CString& text, const kncFormatter*)
{
    const int32_t number = kn::ParseInt(text);
    // A negative number is refused and the old choice stays; 0 passes, and means none.
    if (number < 0)
        return false;
    // Keeps the low 16 bits: 65537 is stored as 1.
    choice_ = static_cast<unsigned short>(number);
    return true;
}

void knChoice::SetVal(const knioXval& xval)
{
    xval.GetChoice(*this);
}

bool knChoice::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        choice_ = like->choice_;
    return like;
}

std::ostream& knSSNum::Print(std::ostream& stream) const
{
    return stream << std::to_string(number_);
}

void knSSNum::ConvertToXval(knioXval& xval) const
{
    xval.SetSSNum(number_);
}

bool knSSNum::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && number_ == like->number_;
}

bool knSSNum::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && number_ < like->number_;
}

CString knSSNum::Format() const
{
    // 3,000,000,000 comes out as "-1294967296", which SetVal casts back to the same 32 bits.
    return std::to_string(static_cast<int32_t>(number_));
}

bool knSSNum::SetVal(const CString& text, const kncFormatter*)
{
    number_ = static_cast<uint32_t>(kn::ParseInt(text));
    return true;
}

void knSSNum::SetVal(const knioXval& xval)
{
    xval.GetSSNum(*this);
}

bool knSSNum::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        number_ = like->number_;
    return like;
}

void knNumeric::ConvertToXval(knioXval& xval) const
{
    xval.SetNum(GetVal());
}

bool knNumeric::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && GetVal() == like->GetVal();
}

bool knNumeric::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && GetVal() < like->GetVal();
}

CString knNumeric::Format() const
{
    return std::to_string(GetVal());
}

bool knNumeric::SetVal(const CString& text, const kncFormatter*)
{
    // Store belongs to the subclass: of 70000, knNum<short> keeps 4464.
    Store(kn::ParseInt(text));
    return true;
}

void knNumeric::SetVal(const knioXval& xval)
{
    xval.GetNum(*this);
}

bool knNumeric::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        Store(like->GetVal());
    return like;
}
