#include "base/values/internal/stored_key.h"
#include "tests/support/application.h"
#include "tests/values/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using KeyFormat = Company;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(KeyFormat, PartsHaveWidthsMasksAndDescriptions)
{
    const struct {
        short kind, part;
        std::string_view mask, description;
    } cases[] = {
        {kCostCode, 0, "xx-xxx-xx", "cost code"},
        {kCostCode, 2, "xxx", "activity"},
        {kCostCode, 4, "", ""},
        {kRegion, 0, "xxxx", "sales territory"},
        {kAccountKind, AccountPart::Whole, "xx-xx-xxxx.xx", "account"},
        {kAccountKind, AccountPart::Level3, "", ""},
        {kAccountKind, AccountPart::FullPrefix, "xx-xx", "Full Prefix"},
        {kAccountKind, AccountPart::BaseAndSuffix, "xxxx.xx", "Base and Suffix"},
        {kAccountKind, AccountPart::WithoutSuffix, "xx-xx-xxxx", "account"},
        {kAccountKind, AccountPart::Levels1To2, "xx-xx", "division"},
    };
    for (const auto [kind, part, mask, description] : cases) {
        char text[kAlphaLength + 1];
        EXPECT_EQ(xk_description(kind, part, text), description) << kind << '.' << part;
        xk_mask(kind, part, text);
        EXPECT_EQ(text, mask);
        EXPECT_EQ(xk_width(kind, part), mask.size()) << mask;
    }
    EXPECT_EQ(xk_num_sections(kCostCode), 2);
    EXPECT_TRUE(xk_capitals(kRegion, 0) && xk_right_justify(kRegion, 0) && !xk_prefixed(kRegion));
    Define(kRegion, 0, {"zone", 0, 6});
    EXPECT_TRUE(xk_width(kRegion, 0) == 6 && !xk_capitals(kRegion, 0));

    const Outcome outcome = Watch([] { xk_width(kAccountKind, 12); });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.log, HasSubstr("asked for a part"));
}

TEST_F(KeyFormat, TypedKeysComeBackShownAndStoreBare)
{
    const struct {
        short kind;
        const char *typed, *shown, *bare;
    } cases[] = {
        {kCostCode, "1234567", "12-345-67", "1234567"},
        {kCostCode, " 1-234-56 ", "1-234-56", "123456"},
        {kCostCode, "12-34-56", "12-034-56", "1203456"},
        {kCostCode, "12-345-6", "12-345-06", "1234506"},
        {kCostCode, "AB-C D-EF", "AB-C D-EF", "ABC DEF"},
        {kCostCode,
         "M\xDC-\xC9"
         "CO-Z\xD6",
         "M\xDC-\xC9"
         "CO-Z\xD6",
         "M\xDC\xC9"
         "COZ\xD6"},
        {kCostCode, "\xC7\xE0\xF1\xFF\xDF\xE6\x9C", "\xC7\xE0-\xF1\xFF\xDF-\xE6\x9C",
         "\xC7\xE0\xF1\xFF\xDF\xE6\x9C"},
        {kAccountKind, "1021000", "1-02-1000.00", "102100000"},
        {kAccountKind, "1-02-1000.5", "1-02-1000.50", "102100050"},
        {kAccountKind, "12-5-1000", "12-05-1000.00", "1205100000"},
        {kAccountKind, "12-34-100.25", "12-34-0100.25", "1234010025"},
        {kAccountKind, "1234-1000", "12-34-1000.00", "1234100000"},
        {kAccountKind, "A1-02-1000.25", "A1-02-1000.25", "A102100025"},
        {kRegion, "a-b", "a-b", "a-b"},
    };
    for (const auto [kind, typed, shown, bare] : cases) {
        x_value_def value = Alpha(typed);
        short position = 0;
        EXPECT_TRUE(xk_valid(kind, 0, nullptr, &position, &value)) << typed;
        EXPECT_STREQ(value.alpha, shown);
        xk_unformat_field(kind, 0, value.alpha);
        EXPECT_STREQ(value.alpha, bare);
        xk_format_field(kind, 0, value.alpha);
        EXPECT_STREQ(value.alpha, shown);
    }
}

// A stored key goes into its entry field with its separators, as xk_format_field puts them, unless they leave
// no room for a character of it, as in a key kept from before the company narrowed the format: that one stays
// as stored, where cut to the format it would read as another key.
TEST_F(KeyFormat, AStoredKeyTakesItsSeparatorsUnlessTheFormatHasNoRoomForIt)
{
    const struct {
        short kind, part;
        const char *stored, *put;
        bool fits;
    } cases[] = {
        {kCostCode, 0, "1234567", "12-345-67", true},
        {kCostCode, 0, "  123456", "1-234-56", true},
        {kCostCode, 0, "ABC DEF", "AB-C D-EF", true},
        {kCostCode, 0, "\xC7\xE0\xF1\xFF\xDF\xE6\x9C", "\xC7\xE0-\xF1\xFF\xDF-\xE6\x9C", true},
        {kCostCode, 2, "3456", "3456", true},
        {kAccountKind, 0, "102100000", "1-02-1000.00", true},
        {kRegion, 0, "ABCDEFGHIJKL", "ABCDEFGHIJKL", true},
        {kCostCode, 0, "12345678", "12345678", false},
        {kCostCode, 0, "ABCDEFGH", "ABCDEFGH", false},
        {kCostCode, 0, "\xC7\xE0\xF1\xFF\xDF\xE6\x9C\xC9", "\xC7\xE0\xF1\xFF\xDF\xE6\x9C\xC9", false},
        {kAccountKind, 0, "12345678901", "12345678901", false},
    };
    for (const auto [kind, part, stored, put, fits] : cases) {
        x_value_def value = Alpha(stored);
        FormatStoredKey(kind, part, value.alpha);
        EXPECT_STREQ(value.alpha, put) << stored;
        x_value_def formatted = Alpha(stored);
        xk_format_field(kind, part, formatted.alpha);
        EXPECT_EQ(std::string_view(formatted.alpha) == put, fits) << stored;
    }
}

TEST_F(KeyFormat, AWrongKeyIsExplained)
{
    const struct {
        short kind;
        const char* typed;
        short position;
        const char* message;
    } cases[] = {
        {kCostCode, "1234567890", 1,
         "Incorrect cost code format.\rToo many characters entered.\rCorrect format is xx-xxx-xx.\rReenter "
         "cost code."},
        {kCostCode, "1-5-7", 1, "Insufficient digits entered."},
        {kCostCode, "A-5-7", 1, "Insufficient characters entered."},
        {kCostCode, "AB-CD-EF", 1, "Insufficient characters entered."},
        {kAccountKind, "1-234-1000", 1, "Too many digits entered in section."},
        {kCostCode, "123-45-67", 1, "Too many digits entered in section."},
        {kCostCode, "12/345", 3, "Invalid character."},
        {kCostCode, "1-2-3-4", 6, "Invalid character."},
        {kCostCode, "  ", 1, "Required entry."},
        {kAccountKind, "1021000.1.", 10, "Only one decimal point allowed."},
        {kAccountKind, "1021000.123", 1, "Too many digits after decimal point."},
        {kAccountKind, "123456789", 1, "Too many digits before decimal point."},
    };
    for (const auto& each : cases) {
        const Outcome outcome = Watch([&] {
            x_value_def value = Alpha(each.typed);
            short position = 0;
            if (xk_valid(each.kind, 0, nullptr, &position, &value) || position != each.position ||
                TextOf(value.alpha) != each.typed)
                std::_Exit(1);
        });
        EXPECT_EQ(outcome.exitCode, 0) << each.typed;
        EXPECT_THAT(outcome.shown, HasSubstr(each.message)) << each.typed;
    }
}

TEST_F(KeyFormat, SectionsAreCutFromTheRightAndJoinedAgain)
{
    const struct {
        short kind, from, to;
        const char *key, *section;
        double number;
    } cases[] = {
        {kCostCode, 0, 2, "1234567", "345", 0},
        {kCostCode, 0, 1, "234567", "2", 0},
        {kCostCode, 0, 1, "567", "", 0},
        {kCostCode, 0, 4, "1234567", "", 0},
        {kAccountKind, 0, AccountPart::FullPrefix, "102100050", "102", 102},
        {kAccountKind, 0, AccountPart::BaseAndSuffix, "102100050", "100050", 100050},
        {kAccountKind, AccountPart::FullPrefix, AccountPart::Level2, "102", "02", 2},
    };
    for (const auto [kind, from, to, key, section, number] : cases) {
        x_value_def value = Alpha(key);
        xk_get_section(kind, from, to, &value);
        EXPECT_STREQ(value.alpha, section) << key << ' ' << to;
        EXPECT_EQ(value.num, number) << key << ' ' << to;
    }
    char key[kAlphaLength + 1];
    xk_build_key(kCostCode, "1", "2", "A", nullptr, nullptr, key);
    EXPECT_STREQ(key, " 1-002- A");
    xk_build_key(kAccountKind, "10", "2", "", "100", "", key);
    EXPECT_STREQ(key, "10-02-0100.00");
}

TEST_F(KeyFormat, PartsBelowAPart)
{
    short flags[kKeyPartFlags];
    short levels[kKeyTotalLevels];
    xk_valid_sections(kCostCode, 0, flags);
    EXPECT_THAT(flags, ElementsAre(1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0));
    xk_valid_sections(kAccountKind, 0, flags);
    EXPECT_THAT(flags, ElementsAre(1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1));
    xk_valid_total_levels(kCostCode, 0, levels);
    EXPECT_THAT(levels, ElementsAre(1, 2, 0, 0));
    xk_valid_total_levels(kAccountKind, 0, levels);
    EXPECT_THAT(levels, ElementsAre(1, 9, 0, 4));
    xk_valid_total_levels(kAccountKind, AccountPart::FullPrefix, levels);
    EXPECT_THAT(levels, ElementsAre(1, 0, 0, 0));
}

TEST_F(KeyFormat, TheCompanysCustomListHoldsOverTheFieldTables)
{
    CString item;
    xk_get_custom_list_default(kRegion, item);
    EXPECT_EQ(item, "C");
    for (const auto& [text, index] : {std::pair{"C", 2}, {"B", 1}, {"b", 999}})
        EXPECT_EQ(xk_custom_list_item_index(kRegion, text), index) << text;

    xc_put_custom_list(kRegion, "only");
    xk_get_custom_list_default(kRegion, item);
    EXPECT_EQ(item, "");
    EXPECT_EQ(xk_custom_list_item_index(kRegion, "only"), 1);
}

} // namespace
} // namespace kn::test
