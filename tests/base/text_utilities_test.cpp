/*
 * Checks the text helpers against small tables of inputs and exact results, from plurals and
 * in-place edits to line breaking, headings, fit scores and shortening. The plural, editing, line
 * and heading helpers write into storage the test supplies, so those buffers must hold the longest
 * result plus its terminator. The two shortening functions return their result instead. A last
 * test gives them random text and checks just that the result fits. The tests share no state, so
 * their order does not matter.
 */
#include "base/text_utilities.h"
#include "platform/sys/text.h"

#include <gmock/gmock.h>
#include <random>

using namespace kn;

namespace {

using Pair = std::pair<const char*, const char*>;

TEST(TextUtilities, Plurals)
{
    // The rows fix the close calls: "ch" takes "es" but "th" takes "s"; "y" becomes "ies" in
    // company but not after a vowel or in the two-letter word "by"; text ending in a question
    // mark, or empty, is left alone.
    for (auto [word, plural] : {Pair{"box", "boxes"},
                                {"church", "churches"},
                                {"class", "classes"},
                                {"series", "series"},
                                {"company", "companies"},
                                {"day", "days"},
                                {"a by", "a bys"},
                                {"foreman", "foremen"},
                                {"month", "months"},
                                {"why?", "why?"},
                                {"", ""}}) {
        // The plural grows in place, so the buffer is sized for the result: "companies" needs 10
        // bytes.
        char text[16];
        CopyText(text, word);
        x_pluralize(text);
        EXPECT_STREQ(text, plural);
    }
}

TEST(TextUtilities, EditingInPlace)
{
    char text[32] = "new \351city";
    // Positions count from 0, so the word goes in front of the accented letter. Capitalizing then
    // raises the first letter of each word, the accented one included, and leaves the capitals
    // inside "yORk" as they are.
    x_strins("yORk ", text, 4);
    x_init_caps(text);
    EXPECT_STREQ(text, "New YORk \311city");
    x_strdel(text, 9, 1);
    x_lower_case(text);
    EXPECT_EQ(x_strpos("york", text), 4);
    EXPECT_EQ(x_strpos("", text), -1);
    // A count running past the end is cut off there: position 8 is the blank after "new york", and
    // the rest goes.
    x_strdel(text, 8, 99);
    x_capitalize(text);
    EXPECT_STREQ(text, "NEW YORK");

    CString path = R"(\\a\b:c\\)";
    x_cstring_trim(path, TrimSide::End, '\\');
    EXPECT_EQ(x_cstring_find_last_of(path, "\\:"), 5);
    // A count of 0 deletes to the end. The text is then \\a\b, and trimming both ends leaves a\b.
    x_cstring_delete(path, 5, 0);
    x_cstring_trim(path, TrimSide::Both, '\\');
    EXPECT_EQ(path, R"(a\b)");
}

TEST(TextUtilities, BreakingIntoLines)
{
    std::vector<std::string> lines;
    char line[9];
    // Each call returns where the next line starts, and a negative value once the text is used up.
    // At width 8 "alpha beta" is too long and breaks at the blank, "beta gam" fits exactly, the
    // two returns enclose an empty line, and the ten-letter word is cut after "abcdefgh".
    for (short at = 0; (at = x_strpart("alpha beta gam   x \r\rabcdefghij k", at, 8, line)) >= 0;)
        lines.push_back(line);
    EXPECT_THAT(lines, testing::ElementsAre("alpha", "beta gam", "x", "", "abcdefgh", "ij k"));
}

TEST(TextUtilities, Headings)
{
    using Case = std::tuple<const char*, short, const char*>;
    // Split 0 breaks at the last blank, or puts the whole text on the second line if there is
    // none, and -1 does not break at all. A positive split counts from 1 and drops the character
    // there: "abcde" at 3 loses its c.
    for (auto [heading, split, lines] : {Case{"Total Amount", 0, "Total|Amount"},
                                         {"a b c", 0, "a b|c"},
                                         {"Amount", 0, "|Amount"},
                                         {"A", 0, "|A"},
                                         {"", 0, "|"},
                                         {"a b", -1, "|a b"},
                                         {"abcde", 3, "ab|de"},
                                         {"abc", 3, "ab|"},
                                         {"abc", 4, "abc|"}}) {
        char first[16], second[16];
        x_get_headings(heading, split, first, second);
        EXPECT_EQ(std::string(first) + "|" + second, lines);
    }
}

TEST(TextUtilities, FitScores)
{
    using Case = std::tuple<const char*, const char*, short>;
    for (auto [typed, candidate, score] : {Case{"abc", " ABC", 46},
                                           {"jc", "Jack Cost", 32},
                                           {"ax", "abc", 14},
                                           {"a b", "a bc", 60},
                                           {"b", "abc", -100}})
        EXPECT_EQ(x_fit_score(typed, candidate, true), score) << typed;
    // The same pair scores -100 above, so the last argument alone decides whether a match inside
    // the word is rejected.
    EXPECT_EQ(x_fit_score("b", "abc", false), 4);
}

using Shortening = std::tuple<const char*, int, const char*>;

TEST(Abbreviate, Captions)
{
    // Shortening goes in stages: the small word "of" goes first, then vowels starting from the
    // end, and what is still too long is cut. Width 9 therefore loses just the e of Sales. A
    // negative width means no limit.
    for (auto [text, width, result] : {Shortening{"Cost of Sales", 13, "Cost of Sales"},
                                       {"Cost of Sales", 12, "Cost Sales"},
                                       {"Cost of Sales", 9, "Cost Sals"},
                                       {"Cost of Sales", 7, "Cst Sal"},
                                       {"Check", 3, "Chk"},
                                       {"Amounted", 6, "Amnted"},
                                       {"Added", 3, "Add"},
                                       {"ABCDEF", 2, "AB"},
                                       {"Cost", 0, ""},
                                       {"Cost", -1, "Cost"}})
        EXPECT_EQ(Abbreviated(text, width), result) << width;
}

TEST(Abbreviate, Paths)
{
    const char* const deep = R"(C:\aaa\bbb\ccc\file.txt)";
    // The full path has 23 characters. Leading folders give way to dots first, and width 19 is
    // exactly enough to keep ccc; at 18 it goes too. Then the drive and the dots are dropped, and
    // a file name that does not fit is cut or, at 2, replaced by asterisks.
    for (auto [path, width, result] : {Shortening{deep, 19, R"(C:\...\ccc\file.txt)"},
                                       {deep, 18, R"(C:\...\file.txt)"},
                                       {deep, 14, R"(...\file.txt)"},
                                       {deep, 8, "file.txt"},
                                       {deep, 7, R"(C:\f...)"},
                                       {deep, 2, "**"},
                                       {deep, 0, ""},
                                       {R"(C:folder\f)", 8, R"(C:...\f)"},
                                       {"C:file", 4, "file"}})
        EXPECT_EQ(AbbreviatedPath(path, width), result) << width;
}

TEST(Abbreviate, AnyTextEndsUpFitting)
{
    constexpr std::string_view kAlphabet = "aeiockkmb?1A -\\:";
    // A default-constructed generator has a fixed seed, so a failing text turns up again on the
    // next run.
    std::mt19937 random;
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text)
            c = kAlphabet[random() % kAlphabet.size()];
        // Stays within 0 to 19, because a negative width would lift the limit that is being
        // checked.
        const int width = random() % 20;
        ASSERT_LE(std::ssize(Abbreviated(text, width)), width) << text;
        ASSERT_LE(std::ssize(AbbreviatedPath(text, width)), width) << text;
    }
}

} // namespace
