/*
 * Checks the text helpers at their edges: conversion between the code page and UTF-8, formatting,
 * number parsing, the string class, and reading and writing bytes. The tests share no state, and
 * expected bytes above 127 are written as hex escapes so that they do not depend on the encoding
 * of the source.
 */
#include "platform/sys/text.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Text, EveryByteSurvivesTheWayToTheHostAndBack)
{
    std::string all;
    for (int code = 1; code < 256; ++code)
        all += static_cast<char>(code);
    EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
    EXPECT_EQ(ToUtf8("\x80 \xE9"), "€ é");
    // The arrow has no place in the code page and \xC3 is the start of a sequence that does not
    // follow; both become "?".
    EXPECT_EQ(FromUtf8("a→b\xC3"), "a?b?");
    EXPECT_EQ(ToUpper("caf\xE9 \xF7\xDF\xFF"), "CAF\xC9 \xF7\xDF\x9F");
}

// Those of the code page: the accented ones, and those that have no other case.
TEST(Text, LettersAndDigitsAreThoseOfTheCodePage)
{
    std::string expected = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                           "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
    for (int code = 0xC0; code <= 0xFF; ++code)
        if (code != 0xD7 && code != 0xF7) // the signs of multiplication and division
            expected += static_cast<char>(code);
    for (int code = 1; code < 256; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(IsCodePageAlnum(c), expected.find(c) != expected.npos) << std::hex << code;
    }
}

TEST(Text, LongMeans32BitsAndFormatsCannotStore)
{
    struct Case {
        const char* format;
        const char* text;
    };
    // The argument has 32 bits, so -5 read as unsigned is 4294967296 - 5 = 4294967291. "%n" is
    // printed as it stands and takes no argument, so the "%ld" after it still gets -5.
    for (auto [format, text] :
         {Case{"%ld", "-5"}, {"<%5ld>", "<   -5>"}, {"%lu%%", "4294967291%"}, {"%n%ld", "%n-5"}})
        EXPECT_EQ(Format(format, int32_t{-5}), text) << format;
    EXPECT_EQ(Format("%300d", 1).size(), 300u);
    char small[4];
    // The result counts what was stored, not the 6 digits that were wanted; the fourth byte is the
    // terminator.
    EXPECT_EQ(FormatInto(small, "%d", 123456), 3u);
    EXPECT_STREQ(small, "123");
}

TEST(Text, NumbersAreReadFromTheStart)
{
    EXPECT_EQ(ParseInt(" +12x"), 12);
    EXPECT_EQ(ParseInt("-99999999999"), INT32_MIN);
    EXPECT_EQ(ParseInt(""), 0);
    EXPECT_EQ(ParseDouble(" -.5e1,7"), -5.0);
    EXPECT_EQ(ParseDouble("nan"), 0.0);
}

TEST(CString, ClampsPositionsAndComparesByContents)
{
    const CString descending[] = {"b", "a"};
    EXPECT_EQ(std::ranges::min(descending), "a");
    CString text = CString("led") + 'g' + "er";
    // Position 4 gives "er", a negative count gives nothing and 99 is cut to the whole "ledger".
    EXPECT_EQ(text.Mid(4, 99) + text.Left(-1) + text.Right(99), "erledger");
    EXPECT_EQ(text[6], '\0');
    text.Delete(99);
    text.Insert(99, "s");
    EXPECT_TRUE(text == std::string("ledgers").c_str());
    // Bytes compare as unsigned: \xE9 is above "l", though as a signed char it would be negative.
    EXPECT_TRUE("\xE9" > text);
    std::strcpy(text.GetBuffer(20), "journal entry");
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 13);
}

TEST(Bytes, AReaderRemembersGoingPastTheEnd)
{
    ByteWriter writer;
    writer.Write<int16_t>(-2);
    writer.FixedText("too long", 4);
    writer.Put(AsBytes("no end"));

    ByteReader reader(writer.View());
    EXPECT_EQ(reader.Read<int16_t>(), -2);
    EXPECT_EQ(reader.FixedText(4), "too");
    EXPECT_TRUE(reader.Ok());
    // The six bytes left have no terminator, so the text is empty. The next read needs only four
    // but gives 0, as the failure is kept.
    EXPECT_EQ(reader.Text(), "");
    EXPECT_EQ(reader.Read<int32_t>(), 0);
    EXPECT_FALSE(reader.Ok());
}

} // namespace
} // namespace kn
