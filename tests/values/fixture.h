// A company with key formats, and an edit field to type into.
#pragma once

#include "base/formatters.h"
#include "base/path.h"
#include "base/preferences.h"
#include "base/values.h"
#include "base/values/internal/xval.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/text.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

// Stands beside Range, outside kn::test, because googletest finds PrintTo through the namespace of
// its argument.
inline void PrintTo(const Range& range, std::ostream* stream)
{
    *stream << range.start << ".." << range.end;
}

namespace kn::test {

// "xx-xxx-xx", and a plain code. Accounts are "xx-xx-xxxx.xx".
inline constexpr short kCostCode = 20;
inline constexpr short kRegion = 21;

// Gives each test a fresh system with the key formats of one company and dates that put the month
// first. A test may redefine a section or the date style afterwards.
class Company : public testing::Test {
protected:
    Company()
    {
        InstallSystem();
        PutFile(knPath::Miscellaneous("kn.fld"), "  9    account         A M 25 10\r\n"
                                                 " 20    cost code       A M 15 10\r\n"
                                                 " 21    sales territory A   10  4 R U Y Y Y Y C,B,C\r\n");
        // The table is read from kn.fld, so the file has to be written first.
        x_load_knfield_table();
        Define(kCostCode, 1, {"phase", 0, 2, '-'});
        Define(kCostCode, 2, {"activity", 0, 3, '-'});
        Define(kCostCode, 3, {"item", 0, 2});
        Define(kAccountKind, 1, {"company", 0, 2, '-'});
        Define(kAccountKind, 2, {"division", 0, 2, '-'});
        // Section 3 is left undefined. The widths 2, 2, 4 and 2 make an account of 10 characters,
        // or 13 with its separators.
        Define(kAccountKind, 4, {"base", 0, 4, '.'});
        Define(kAccountKind, 5, {"suffix", 0, 2});
        UseDateStyle(DateStyle::MonthDayYear);
    }

    static void Define(short kind, short section, const xc_section_def& definition)
    {
        xc_put_section_def(kind, section, &definition);
    }

    static void UseDateStyle(int style)
    {
        // Styles three apart share an order: 2 and 5 both write 1, which puts the day first. The
        // separator tells them apart.
        WriteProfileString("intl", "iDate", std::to_string((style - 1) % 3).c_str());
        WriteProfileString("intl", "sDate", style > DateStyle::YearMonthDay ? "/" : "-");
        // The format is read again here, since the profile has just changed beneath it.
        xd_read_date_format();
    }
};

// Both arguments are copies, so the text that overwrites value.alpha does not reach the caller's
// value. A field wide enough to use value.text needs its own call.
inline std::string Shown(xp_field_def field, x_value_def value)
{
    const short length = xe_edit_field(&field, &value);
    EXPECT_EQ(length, std::strlen(value.alpha));
    return value.alpha;
}

inline x_value_def Alpha(std::string_view text)
{
    x_value_def value{};
    CopyText(value.alpha, text);
    return value;
}

// What the text has become; or "!" and the reason for a refusal.
inline std::string LeaveField(knFormatter& formatter, CString text)
{
    // The whole text counts as selected, and a formatter may rewrite it while checking, so the
    // result is the text after the call.
    Range range{0, text.GetLength()};
    return formatter.IsValidExitField(text, range) ? text.str() : "!" + formatter.LastErrorString().str();
}

struct Case {
    const char* typed;
    const char* result;
};

// One formatter serves all the cases in turn, so anything it remembers carries over to the next.
inline void ExpectOnLeaving(knFormatter&& formatter, std::initializer_list<Case> cases)
{
    for (const auto [typed, result] : cases)
        EXPECT_EQ(LeaveField(formatter, typed), result) << typed;
}

struct Field {
    knFormatter& formatter;
    CString text;
    // Declared after text, whose length it takes: without a range the caret stands at the end.
    Range range{text.GetLength(), text.GetLength()};

    // Passes one key at a time, as a keyboard does. A key that is refused is dropped and the rest
    // still go in.
    Field& Type(std::string_view keys)
    {
        for (const char key : keys)
            if (formatter.IsValidChar(key))
                formatter.addChars(text, &key, 1, range);
        return *this;
    }
    // Hands over all the characters in one call and skips the check of single keys.
    Field& Paste(std::string_view chars)
    {
        formatter.addChars(text, chars.data(), static_cast<int>(chars.size()), range);
        return *this;
    }
    Field& Delete()
    {
        // The count of 2 takes in the literal's closing zero and marks the Delete key, which
        // removes what follows the caret. Type("\b") sends a count of 1 and removes what precedes
        // it.
        formatter.addChars(text, "\b", 2, range);
        return *this;
    }
    Field& Press(knFormatter::Key key)
    {
        formatter.smartField(text, range, key);
        return *this;
    }
    std::string Leave() const { return LeaveField(formatter, text); }
    // With the selection in brackets.
    std::string Seen() const
    {
        return text.str().substr(0, range.start) + "[" +
               text.str().substr(range.start, range.end - range.start) + "]" + text.str().substr(range.end);
    }
};

} // namespace kn::test
