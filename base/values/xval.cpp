/*
 * Carries one value in the record: a Set method fills the part for its type, and a Get method
 * wraps that part in a typed value and hands it to the target's SetVal. SetText keeps its copy in
 * ownedText_ and points xval_.text at it; a pointer that is not owned is never freed here.
 */
#include "base/values/internal/xval.h"

#include "base/values.h"
#include "base/values/detail/conversions.h"

namespace {

// Cut toward zero, and then to its low 32 bits.
int32_t LowBits(double number)
{
    // The range test must come first, because casting a double beyond int64_t is undefined. NaN
    // fails it too and gives 0; 4294967297 gives 1.
    return std::abs(number) < 0x1p63 ? static_cast<int32_t>(static_cast<int64_t>(number)) : 0;
}

} // namespace

knioXval::knioXval(const knData& value)
{
    value.ConvertToXval(*this);
}

knioXval& knioXval::operator=(const knioXval& other)
{
    // On self-assignment, DeleteText would free the text that is still to be copied.
    if (this != &other) {
        DeleteText();
        // This copies the pointer too, so a text that other owns needs its own copy below.
        xval_ = other.xval_;
        if (other.ownedText_)
            SetText(other.xval_.text);
    }
    return *this;
}

void knioXval::SetAlpha(const CString& text)
{
    kn::CopyText({xval_.alpha, kn::kAlphaLength + 1}, text);
}

void knioXval::SetText(const CString& text)
{
    const size_t size = text.str().size() + 1;
    ownedText_ = std::make_unique<char[]>(size);
    xval_.text = ownedText_.get();
    kn::CopyText({xval_.text, size}, text);
}

void knioXval::DeleteText()
{
    if (ownedText_)
        xval_.text = nullptr;
    ownedText_.reset();
}

void knioXval::GetAlpha(knData& target) const
{
    target.SetVal(knAlpha(CString(kn::TextOf(xval_.alpha))));
}

void knioXval::GetText(knData& target) const
{
    target.SetVal(knText(xval_.text));
}

void knioXval::GetDate(knData& target) const
{
    target.SetVal(knDate(xval_.date.month, xval_.date.day, xval_.date.year));
}

void knioXval::GetTime(knData& target) const
{
    const x_time_type& time = xval_.time;
    target.SetVal(knTime(time.hour, time.minute, time.second, time.hundredths));
}

void knioXval::GetBool(knData& target) const
{
    target.SetVal(knBool(xval_.yes_no != 0));
}

void knioXval::GetChoice(knData& target) const
{
    target.SetVal(knChoice(static_cast<unsigned short>(LowBits(xval_.num))));
}

void knioXval::GetNum(knData& target) const
{
    target.SetVal(knNum<long>(LowBits(xval_.num)));
}

void knioXval::GetSSNum(knData& target) const
{
    target.SetVal(knSSNum(static_cast<uint32_t>(LowBits(xval_.num))));
}

void knioXval::GetDouble(knDouble& target) const
{
    // With two decimals, 1234 gives 12.34.
    target.SetVal(xval_.num / kn::PowerOfTen(target.Decimal()));
}
