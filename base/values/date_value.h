// The typed values of a calendar date, and of a month and year.
#pragma once

#include "base/dates.h"
#include "base/values/data.h"

#include <cstdint>

class knDateFormatter;

class knDateSpan {
public:
    knDateSpan(short days = 0, short months = 0, short years = 0)
        : days_(days), months_(months), years_(years)
    {}

    short Days() const { return days_; }
    short Months() const { return months_; }
    short Years() const { return years_; }
    knDateSpan operator-() const { return knDateSpan(-days_, -months_, -years_); }

private:
    short days_;
    short months_;
    short years_;
};

class knDate : public knData {
public:
    enum DayOfWeek { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
    enum FormatOption { Numeric, Long, Abbreviated };
    enum YearOption { TwoDigitYear, FourDigitYear };

    knDate() = default;
    // Normalizes, taking the numbers as signed: day 0 is the last day of the month before.
    knDate(unsigned short month, unsigned short day, unsigned short year);
    // Reads fixed positions in the current date style, and does not normalize. The length is that of the
    // field: 10 (7 for a month and year) has a four-digit year, 8 (or a month and year) one from 1900.
    knDate(const CString& text, short length, bool monthYear);
    knDate(const CString& text, const knDateFormatter& formatter);

    bool IsNull() const override { return Eq(knDate()); }
    knData* Clone() const override { return new knDate(*this); }
    void ConvertToXval(knioXval& xval) const override;
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

    virtual void Normalize();
    // By the months first, then by the days.
    virtual knDate& Offset(short months, short days);
    virtual knDate& SetCurrent();
    virtual unsigned short Month() const { return date_.month; }
    virtual unsigned short Day() const { return date_.day; }
    virtual unsigned short Year() const { return date_.year; }
    virtual unsigned short MonthLength() const;
    virtual DayOfWeek WeekDay() const;
    virtual CString& AlphaDayOfWeek(CString& name) const;
    // Both ends included.
    virtual short Between(const knDate& first, const knDate& last) const;
    virtual CString Format(FormatOption option, YearOption yearOption, bool zeroFill) const;

    // In days.
    knDate& operator++() { return *this += 1; }
    knDate& operator--() { return *this -= 1; }
    knDate operator++(int);
    knDate operator--(int);
    knDate& operator+=(short days) { return Offset(0, days); }
    knDate& operator-=(short days) { return Offset(0, -days); }
    knDate operator+(short days) const;
    knDate operator-(short days) const;
    int32_t operator-(const knDate& other) const;

    knDate& operator+=(const knDateSpan& span);
    knDate& operator-=(const knDateSpan& span) { return *this += -span; }
    knDate operator+(const knDateSpan& span) const { return knDate(*this) += span; }
    knDate operator-(const knDateSpan& span) const { return knDate(*this) -= span; }

protected:
    x_date_type date_{};
};

// A date whose day is 0.
class knDateMonthYear : public knDate {
public:
    knDateMonthYear() = default;
    knDateMonthYear(unsigned short month, unsigned short year);
    knDateMonthYear(const CString& text, short length) : knDate(text, length, true) {}
    knDateMonthYear(const CString& text, const knDateFormatter& formatter);
    knDateMonthYear& operator=(const knDate& date);

    knData* Clone() const override { return new knDateMonthYear(*this); }
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    void SetVal(const knioXval& xval) override;
    bool SetVal(const knData& other) override;

    void Normalize() override;
    // Ignores the days.
    knDate& Offset(short months, short days) override;
    knDate& SetCurrent() override;

    // In months, but a difference is in days.
    knDateMonthYear& operator++() { return *this += 1; }
    knDateMonthYear& operator--() { return *this -= 1; }
    knDateMonthYear operator++(int);
    knDateMonthYear operator--(int);
    knDateMonthYear& operator+=(short months);
    knDateMonthYear& operator-=(short months) { return *this += static_cast<short>(-months); }
    knDateMonthYear operator+(short months) const { return knDateMonthYear(Month() + months, Year()); }
    knDateMonthYear operator-(short months) const { return knDateMonthYear(Month() - months, Year()); }
    using knDate::operator+=, knDate::operator-=, knDate::operator+, knDate::operator-;
};
