// Typed values: field values as objects that compare, copy, print and convert themselves, the value record
// that carries one, key formats, and how a value appears in a printout.
//
// In this order: the value record; the typed value; truth values and whole numbers; texts; decimals; dates;
// times; key formats; print fields; display.
#pragma once

#include "base/dates.h"
#include "platform/sys/text.h"

#include <concepts>
#include <cstdint>
#include <iosfwd>

// --- The value record --------------------------------------------------------------------------------------
// The value record: one field value on its way between data files, screens, formulas and printouts.
// It has no tag. The caller knows the field's type, and uses the part that belongs to it.

namespace kn {

// The `type` of every field definition, with the part of the value record that carries it.
struct FieldType {
    enum : short {
        Alpha = 0,          // alpha, or text for a long one
        Numeric = 1,        // num, in units of the last decimal place: 12.34 travels as 1234
        YesNo = 2,          // yes_no
        Date = 3,           // date
        Time = 4,           // time
        Phone = 5,          // alpha
        SocialSecurity = 6, // num
        Radio = 7,          // the three choices: num is the item's number from 1, or 0 for none
        List = 8,
        Combo = 9,
    };
};

// The most characters that the alpha part holds.
inline constexpr int kAlphaLength = 80;

} // namespace kn

struct x_value_def {
    char alpha[kn::kAlphaLength + 2];
    char* text; // a longer text, which the record never owns
    // A numeric value in whole units of its last decimal place: 12.34 with two decimals is 1234, and 4.95
    // given to a field of two decimals is 0.0495. Evaluated with `round`, a formula's result comes in units
    // of its own decimals (the `decimals` of xf_get_formula_def), though inside the formula a field counts
    // with its real value.
    double num;
    short yes_no;
    x_date_type date;
    x_time_type time;
};

// --- The typed value ---------------------------------------------------------------------------------------
// Typed values: field values as objects that compare, copy, print and convert themselves.

class kncFormatter;
class knioXval;

class knData {
public:
    virtual ~knData() = default;

    virtual void ConvertToXval(knioXval& xval) const = 0;
    virtual bool IsNull() const = 0;
    // Both are false when the other value is of a class that this one cannot be compared with.
    virtual bool Eq(const knData& other) const = 0;
    virtual bool Lt(const knData& other) const = 0;
    // The caller deletes the copy.
    virtual knData* Clone() const = 0;
    // Writes Format(), unless the class says otherwise.
    virtual std::ostream& Print(std::ostream& stream) const { return stream << Format(); }
    virtual CString Format() const = 0;

    // The formatter may be null.
    virtual bool SetVal(const CString& text, const kncFormatter* formatter) = 0;
    virtual void SetVal(const knioXval& xval) = 0;
    // False, and nothing changes, when the other value is of a class that this one does not take.
    virtual bool SetVal(const knData& other) = 0;

protected:
    knData() = default;
    knData(const knData&) = default;
    knData& operator=(const knData&) = default;

    // The other value as the class of `self`, or null.
    template <class Value>
    static const Value* Like(const Value* /*self*/, const knData& other)
    {
        return dynamic_cast<const Value*>(&other);
    }
};

// --- Truth values and whole numbers ------------------------------------------------------------------------
// The typed values that hold one truth value or whole number. Each reads the number at the start of a text.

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

// --- Texts -------------------------------------------------------------------------------------------------
// The typed values of texts. Their classes differ only in how they travel in the value record.

class knString : public knData {
public:
    knString(const char* text = nullptr) : text_(text) {}
    knString(const CString& text) : text_(text) {}

    const CString& GetVal() const { return text_; }
    // For Eq, which otherwise ignores case. Lt never does.
    void SetCaseSensitive(bool caseSensitive) { caseSensitive_ = caseSensitive; }

    bool IsNull() const override { return text_.IsEmpty(); }
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override { return text_; }
    using knData::SetVal;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    bool SetVal(const knData& other) override;

    // These change the text, and answer it.
    const CString& Capitalize();
    const CString& LowerCase();
    const CString& InitCaps();
    const CString& Pluralize();
    const CString& Abbreviate(short width, short font);
    // Replaces each "<kind>" or "<kind.part>" by the company's description of that key format. Letters
    // before the ">" ask for P the plural, A all capitals, F a first capital, or I initial capitals.
    const CString& ReplaceCustomDescriptions();

private:
    CString text_;
    bool caseSensitive_ = false;
};

// Travels as its first 80 characters.
class knAlpha : public knString {
public:
    using knString::knString, knString::SetVal;

    void ConvertToXval(knioXval& xval) const override;
    knData* Clone() const override { return new knAlpha(*this); }
    void SetVal(const knioXval& xval) override;
};

class knPhone : public knAlpha {
public:
    using knAlpha::knAlpha;

    knData* Clone() const override { return new knPhone(*this); }
};

// Travels whole, as the record's long text.
class knText : public knString {
public:
    using knString::knString, knString::SetVal;

    void ConvertToXval(knioXval& xval) const override;
    knData* Clone() const override { return new knText(*this); }
    void SetVal(const knioXval& xval) override;
};

// --- Decimals ----------------------------------------------------------------------------------------------
// The typed values of numbers with a fixed count of decimal places.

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

// --- Dates -------------------------------------------------------------------------------------------------
// The typed values of a calendar date, and of a month and year.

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

// --- Times -------------------------------------------------------------------------------------------------
// The typed value of a time of day. Midnight is the null time.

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

// --- Key formats -------------------------------------------------------------------------------------------
// Key formats: account numbers and other codes that are made of sections of fixed widths. A key is stored
// bare ("1234567") and shown with separators ("12-345-67"); the company's control file sets the sections.
//
// A kind is a number in the field table. A part is 0 for the whole key, or 1 to 4 for one section; the
// account kind has more (kn::AccountPart). Asking a built-in kind for a part that it lacks is fatal.

class CString;

namespace kn {

// The built-in kind with up to three prefix levels, a base, and a suffix after a ".".
inline constexpr short kAccountKind = 9;

struct AccountPart {
    enum : short {
        Whole = 0,
        Level1 = 1,
        Level2 = 2,
        Level3 = 3,
        Base = 4,
        Suffix = 5,
        FullPrefix = 6,
        BaseAndSuffix = 7,
        WithoutSuffix = 8,
        Levels1To2 = 9,
        Levels1To3 = 10,
        Levels2To3 = 11,
    };
};

inline constexpr int kKeyDescriptionSize = 26; // with the ending zero
inline constexpr int kKeyPartFlags = 11;
inline constexpr int kKeyTotalLevels = 4;
inline constexpr short kNotInCustomList = 999;

} // namespace kn

short xk_multi_section(short kind);
// The sections before the last; of an account, its prefix levels.
short xk_num_sections(short kind);
short xk_prefixed(short kind);

// The shown width, separators included.
short xk_width(short kind, short part);
char* xk_description(short kind, short part, char* description);
char xk_punctuation(short kind, short part);
short xk_right_justify(short kind, short part);
short xk_capitals(short kind, short part);
short xk_type(short kind, short part);
// "xx-xxx-xx". The buffer needs room for the width and a zero; no mask is longer than 80 characters.
void xk_mask(short kind, short part, char* mask);

// From bare to shown and back, in place. The buffer needs room for the text and for the part's width.
void xk_format_field(short kind, short part, char* text);
void xk_unformat_field(short kind, short part, char* text);

// Checks a typed key in `alpha`. Answers 1 and leaves it in its shown form, or tells the user what is
// wrong and answers 0 with the place of the fault, counted from 1.
short xk_valid(short kind, short part, const char* unused, short* error_position, x_value_def* value);

// Replaces the bare key in `alpha`, which holds one part, by another part of it.
void xk_get_section(short kind, short from_part, short to_part, x_value_def* value);
// The shown key from its sections' texts. Only an account has a fifth.
void xk_build_key(short kind, const char* first, const char* second, const char* third, const char* fourth,
                  const char* fifth, char* key);

// Which parts make sense below a part, by part number.
void xk_valid_sections(short kind, short part, short flags[kn::kKeyPartFlags]);
// The parts that are a key's successive levels of totals; 0 where there is none.
void xk_valid_total_levels(short kind, short part, short levels[kn::kKeyTotalLevels]);

// A custom list is "default,first item,second item,...". One without a comma has no default.
void xk_get_custom_list(short kind, CString& list);
void xk_get_custom_list_default(short kind, CString& item);
// The item's number from 1, or kn::kNotInCustomList.
short xk_custom_list_item_index(short kind, const CString& item);

// --- Print fields ------------------------------------------------------------------------------------------
// How one value is to appear in a printout or a list column. Switches are on when they are not 0.

struct xp_field_def {
    short type;   // a kn::FieldType
    short column; // 0: after the previous field; negative: that many columns further on
    short width;  // 0: as wide as the text
    short is_key; // the text is a bare key, to be shown with the separators of this kind and part
    short key_kind;
    short key_part;
    short decimals;
    short suppressed_decimals; // this many last decimals are blanked when they are all zero
    short sign;                // a position is kept for the sign
    short dollar_sign;
    short commas;
    short blank_when_zero;
    short zero_fill;
    short centre;
    short right_justify;
    short leading_minus;
    short alternate_form; // a number in words, a date in its long form, a time with am or pm
    short month_year;     // of the sample date
    short four_digit_year;
    short date_style; // 0: the current style
    short long_hours; // of the sample time
    short asterisk_fill;
    short print_flags; // font style and frame, for the print layer
    short sample;      // show the widest value of the type instead of the value given
};

// Bit 0 is the lowest. A value that is put is not cut to the width.
short xpf_get_bit_field(short word, short first_bit, short width);
void xpf_put_bit_field(short* word, short first_bit, short width, short value);

// --- Display -----------------------------------------------------------------------------------------------
// Values as printouts and lists show them.

// Replaces the record's text by the display text of its value, and answers the length. The text goes into
// `alpha`; for a width above 80 it goes where `text` points, which needs room for the width and a zero.
// After a key field, the field's key kind and key part are 0. Never allocates.
short xe_edit_field(xp_field_def* field, x_value_def* value);

namespace kn {

// What xe_edit_name makes of "Smith;John Q.;Jr."
struct NameForm {
    enum : short {
        First = 0,      // John
        Last = 1,       // Smith
        Full = 2,       // John Q. Smith Jr.
        WithCommas = 3, // Smith,John Q.,Jr.
    };
};

} // namespace kn

// Rewrites a stored name in place; it never grows.
void xe_edit_name(char* name, short form);
