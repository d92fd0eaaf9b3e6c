// The formatters of plain text and of phone numbers.
#pragma once

#include "base/formatters/formatter.h"

// Left-aligned text between two lengths, of which 0 sets no limit.
class knAlphaFormatter : public kncFormatter {
public:
    static constexpr uint32_t kUpperCase = 0x40;
    static constexpr uint32_t kLowerCase = 0x80;

    explicit knAlphaFormatter(short maximum = 0, short minimum = 0, uint32_t style = 0)
        : kncFormatter(style), maximum_(maximum), minimum_(minimum)
    {}

    uint32_t justifiedStyle() override { return 0; }
    int maxLength() override { return maximum_; }
    bool IsValidExitField(CString& text, Range&) override { return CheckLength(text); }
    bool IsValidExitDialog(CString& text, Range& range) override;

protected:
    bool InsertChar(CString& text, char character, Range& range) override;

private:
    bool CheckLength(const CString& text) const;

    short maximum_;
    short minimum_;
};

// In North America, seven digits become 123-4567 and ten become (123)456-7890 when the field is left.
class knPhoneFormatter : public knAlphaFormatter {
public:
    explicit knPhoneFormatter(short maximum = 13, uint32_t style = 0) : knAlphaFormatter(maximum, 0, style) {}

    bool IsValidExitField(CString& text, Range& range) override;
};
