// The shape of a field's value without the value: its type, its length and the settings of that type.
// Formulas check the arguments of functions against these.
#pragma once

#include <cstdint>
#include <memory>

struct knfldDataType {
    enum DataType : int32_t { Alpha = 0, Numeric = 1, Boolean = 2, Date = 3, Time = 4, Choice = 8 };
};

class knfldBase {
public:
    explicit knfldBase(unsigned short length) : length_(length) {}
    // Virtual because knfldAttributes owns its clone through a pointer to this class and deletes
    // it that way.
    virtual ~knfldBase() = default;

    // The caller deletes the copy.
    virtual knfldBase* Clone() const = 0;
    // Not virtual: a call through knfldBase gives the length set by the constructor, even for
    // knfldDate, which declares a Length of its own.
    unsigned short Length() const { return length_; }
    // Fatal for an object that is of none of the classes below.
    operator knfldDataType::DataType() const;

protected:
    // Protected, so that no outside code can copy through a base reference and slice off the
    // derived part. The copy constructors of the derived classes still reach it, and Clone depends
    // on them.
    knfldBase(const knfldBase&) = default;
    knfldBase& operator=(const knfldBase&) = default;

private:
    unsigned short length_;
};

class knfldAlpha : public knfldBase {
public:
    using AlphaFlags = uint32_t;
    // The flags are single bits to be combined: kText | kCapitals is 5, for which Text() and
    // Capitals() are true and RightJustify() is false.
    static constexpr AlphaFlags kText = 1;
    static constexpr AlphaFlags kRightJustify = 2;
    static constexpr AlphaFlags kCapitals = 4;

    explicit knfldAlpha(unsigned short length, AlphaFlags flags = 0) : knfldBase(length), flags_(flags) {}
    knfldBase* Clone() const override { return new knfldAlpha(*this); }

    bool Text() const { return flags_ & kText; }
    bool RightJustify() const { return flags_ & kRightJustify; }
    bool Capitals() const { return flags_ & kCapitals; }

private:
    AlphaFlags flags_;
};

class knfldNumeric : public knfldBase {
public:
    using NumericFlags = uint32_t;
    static constexpr NumericFlags kSigned = 1;
    static constexpr NumericFlags kPercent = 2;

    knfldNumeric(unsigned short length, unsigned short decimals, NumericFlags flags = 0)
        : knfldBase(length), decimals_(decimals), flags_(flags)
    {}
    knfldBase* Clone() const override { return new knfldNumeric(*this); }

    unsigned short Decimal() const { return decimals_; }
    bool Signed() const { return flags_ & kSigned; }
    bool Percent() const { return flags_ & kPercent; }

private:
    unsigned short decimals_;
    NumericFlags flags_;
};

class knfldBoolean : public knfldBase {
public:
    knfldBoolean() : knfldBase(1) {}
    knfldBase* Clone() const override { return new knfldBoolean(*this); }
};

class knfldDate : public knfldBase {
public:
    // The values look like bits, but a date has exactly one format: the queries below compare for
    // equality, so a combination would match none of them.
    enum DateFormat : int32_t { kFullDate = 1, kMonthDay = 2, kMonthYear = 4 };

    // The base gets the length with a four-digit year, or 6 for a month and day. For kMonthYear
    // the base holds 6 while this class's own Length answers 4.
    explicit knfldDate(DateFormat format = kFullDate)
        : knfldBase(format == kFullDate ? 8 : 6), format_(format)
    {}
    knfldBase* Clone() const override { return new knfldDate(*this); }

    // The digits with a two-digit year. Seen as a knfldBase, the length is two more.
    virtual unsigned short Length() const { return format_ == kFullDate ? 6 : 4; }
    DateFormat Format() const { return format_; }
    bool MonthYear() const { return format_ == kMonthYear; }
    bool MonthDay() const { return format_ == kMonthDay; }

private:
    DateFormat format_;
};

class knfldTime : public knfldBase {
public:
    using TimeFlags = uint32_t;
    static constexpr TimeFlags kElapsedTime = 1;

    explicit knfldTime(TimeFlags flags = 0) : knfldBase(6), flags_(flags) {}
    knfldBase* Clone() const override { return new knfldTime(*this); }

    bool ElapsedTime() const { return flags_ & kElapsedTime; }

private:
    TimeFlags flags_;
};

class knfldChoice : public knfldBase {
public:
    // The base length is 0, so Length() says nothing about a choice; its size is the number of
    // items.
    explicit knfldChoice(unsigned short numItems) : knfldBase(0), numItems_(numItems) {}
    knfldBase* Clone() const override { return new knfldChoice(*this); }

    unsigned short NumItems() const { return numItems_; }

private:
    unsigned short numItems_;
};

// Holds its own copy of an attribute of any class.
class knfldAttributes {
public:
    // Not explicit, so an attribute of any class can be passed where a knfldAttributes is
    // expected. The clone lets the argument be a temporary.
    knfldAttributes(const knfldBase& attribute) : held_(attribute.Clone()) {}
    // Clone is virtual, so the copy keeps the concrete class. As no move constructor is declared,
    // a move ends up here too and the source keeps its attribute.
    knfldAttributes(const knfldAttributes& other) : held_(other.held_->Clone()) {}
    knfldAttributes& operator=(const knfldAttributes& other);
    virtual ~knfldAttributes() = default;

    // The return converts *held_ through the conversion operator of knfldBase.
    knfldDataType::DataType DataType() const { return *held_; }
    // This goes through knfldBase, so a full date answers 8 here although the knfldDate itself
    // answers 6.
    unsigned short Length() const { return held_->Length(); }

    virtual bool IsAlpha() const { return DataType() == knfldDataType::Alpha; }
    virtual bool IsNumeric() const { return DataType() == knfldDataType::Numeric; }
    virtual bool IsBoolean() const { return DataType() == knfldDataType::Boolean; }
    virtual bool IsDate() const { return DataType() == knfldDataType::Date; }
    virtual bool IsTime() const { return DataType() == knfldDataType::Time; }
    virtual bool IsChoice() const { return DataType() == knfldDataType::Choice; }

    // Fatal when the attribute is of another class.
    const knfldAlpha& Alpha() const;
    const knfldNumeric& Numeric() const;
    const knfldBoolean& Boolean() const;
    const knfldDate& Date() const;
    const knfldTime& Time() const;
    const knfldChoice& Choice() const;

private:
    std::unique_ptr<knfldBase> held_;
};
