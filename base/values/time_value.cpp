/*
 * Holds a time of day as four parts, and reads, writes and compares it. The text constructors and
 * SetVal share ReadTime, so they read a text alike, whatever length or formatter comes with it. A
 * time from the value record arrives through SetVal(const knData&), which GetTime calls back.
 */
#include "base/values.h"

#include "base/values/detail/conversions.h"
#include "base/values/internal/xval.h"

namespace {

x_time_type ReadTime(std::string_view text)
{
    kn::PartReader parts(text);
    // Braces evaluate from left to right, and the calls rely on it, since each takes the next part
    // of the text.
    return {parts.Next(parts.FirstWidth()), parts.Next(), parts.Next(), parts.Next()};
}

} // namespace

knTime::knTime(unsigned short hour, unsigned short minute, unsigned short second, unsigned short hundredth)
    : time_{static_cast<short>(hour), static_cast<short>(minute), static_cast<short>(second),
            static_cast<short>(hundredth)}
{}

knTime::knTime(const CString& text, short) : time_(ReadTime(text)) {}

knTime::knTime(const CString& text, const knTimeFormatter&) : time_(ReadTime(text)) {}

knTime& knTime::SetCurrent()
{
    xd_get_time(&time_);
    return *this;
}

CString knTime::Format(bool twelveHour) const
{
    return kn::TimeText(time_, twelveHour);
}

bool knTime::IsNull() const
{
    // 0:00:00.01 is not null, because one part differs from 0.
    return time_ == x_time_type{};
}

void knTime::ConvertToXval(knioXval& xval) const
{
    xval.SetTime(time_);
}

bool knTime::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && xd_compare_times(&time_, &like->time_) == 0;
}

bool knTime::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && xd_compare_times(&time_, &like->time_) < 0;
}

CString knTime::Format() const
{
    return Format(false);
}

bool knTime::SetVal(const CString& text, const kncFormatter*)
{
    time_ = ReadTime(text);
    return true;
}

void knTime::SetVal(const knioXval& xval)
{
    xval.GetTime(*this);
}

bool knTime::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        time_ = like->time_;
    return like;
}
