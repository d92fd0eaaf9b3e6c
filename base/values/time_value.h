// The typed value of a time of day. Midnight is the null time.
#pragma once

#include "base/dates.h"
#include "base/values/data.h"

class knTimeFormatter;

class knTime : public knData {
public:
    knTime() = default;
    knTime(unsigned short hour, unsigned short minute, unsigned short second, unsigned short hundredth);
    // Reads "h:mm:ss.hh", or as many whole parts of it as the text has. The field's length plays no role.
    knTime(const CString& text, short length);
    knTime(const CString& text, const knTimeFormatter& formatter);

    unsigned short Hour() const { return time_.hour; }
    unsigned short Minute() const { return time_.minute; }
    unsigned short Second() const { return time_.second; }
    unsigned short Hundredth() const { return time_.hundredths; }
    knTime& SetCurrent();
    // " 1:05 pm" or "13:05:00".
    CString Format(bool twelveHour) const;

    bool IsNull() const override;
    knData* Clone() const override { return new knTime(*this); }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

private:
    x_time_type time_{};
};
