// Edits a number with fixed counts of digits and decimals, commas, and optional limits. A negative one
// has a minus in front or behind, or stands in parentheses.
#pragma once

#include "base/formatters/formatter.h"

#include <optional>

class knNumFormatter : public kncFormatter {
public:
    static constexpr uint32_t kNoCommas = 0x40;
    static constexpr uint32_t kShowZero = 0x80;
    static constexpr uint32_t kAllDecimals = 0x100;

    enum LowerLimitType : int32_t { Greater, GreaterOrEqual };
    enum UpperLimitType : int32_t { Less, LessOrEqual };

    // The digits are those before the point.
    knNumFormatter(short digits, short decimals, uint32_t style = 0)
        : kncFormatter(style), digits_(digits), decimals_(decimals)
    {}

    double Value(const CString& text) const;
    CString FormatValue(double value) const;
    // As the styles kShowZero and kAllDecimals ask.
    void AddZeros(CString& text) const;

    // These give the field's text the sign that the limits demand. An upper limit that is not above the
    // lower one is ignored.
    void SetLowerLimit(CString& text, double limit, LowerLimitType type);
    void SetUpperLimit(CString& text, double limit, UpperLimitType type);
    void ClearLowerLimit(CString& text);
    void ClearUpperLimit(CString& text);

    int maxLength() override;
    bool IsValidChar(char character) override;
    bool HasCommas() override { return true; }
    int StripCommas(CString& text, Range& range) const override;
    int AddCommas(CString& text, Range& range) const override;
    CString textIfEmpty() override { return ZeroDecimals(); }
    bool getChars(CString& text, uint32_t flags) override;
    bool IsValidExitField(CString& text, Range& range) override;
    bool IsValidExitDialog(CString& text, Range& range) override;
    void ReformatEnterField(CString& text, Range& range) const override;
    bool IsEmpty(const CString& text) const override;

protected:
    bool IsValidWhileEditing(CString& text, Range& range) override;
    bool ProcessBackspaceKey(CString& text, Range& range) override;
    bool ProcessDeleteKey(CString& text, Range& range) override;
    bool InsertChar(CString& text, char character, Range& range) override;
    bool Paste(CString& text, std::string_view chars, Range& range) override;

private:
    struct Limit {
        double value;
        bool inclusive;
    };

    CString ZeroDecimals() const;
    bool NeverNegative() const { return lower_ && lower_->value >= 0; }
    bool AlwaysNegative() const { return upper_ && upper_->value <= 0; }
    void LimitsChanged(CString& text) const;

    bool ApplyChar(CString& text, char character, Range& range);
    bool PasteChar(CString& text, char character, Range& range);
    bool CheckDigitsAtCaret(const CString& text, int caret) const;
    bool CheckLimits(double value, bool lower, bool upper) const;
    bool CheckSigns(const CString& text) const;
    bool CheckCharacters(const CString& number) const;
    bool FitDigits(CString& number) const;

    short digits_;
    short decimals_;
    std::optional<Limit> lower_;
    std::optional<Limit> upper_;
};
