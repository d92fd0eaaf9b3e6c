/*
 * Pins down the stored form of dictionaries and packed records byte by byte, and checks what the
 * dictionary compiler accepts and how it words a refusal. Sources go through dctc::Compile, whose
 * result is either encoded and read at fixed offsets or inspected by field number. The packing and
 * note line tests work both ways: what is expanded or joined again must equal what went in.
 */
#include "datafile/internal/file_block.h"
#include "tools/dctc/compiler.h"

#include <gtest/gtest.h>
#include <random>

namespace kn::test {
namespace {

using namespace datafile;
using Texts = std::vector<std::string>;

TEST(DictionaryFormat, EntriesLieAtTheirPlaces)
{
    const Bytes bytes = EncodeDictionaryFile(dctc::Compile(R"(dictionary TS M 5.0.10 Tiny file-code=6
        record r k id=9
          field A a alpha 5 key
          field B b numeric 9 decimals=2 signed options=2 width=12 format=3 initial=4
          key b B duplicates)"));
    // The offsets add up from the parts before: the record type starts at 104, the key at 104 + 94
    // = 198, and field B at 198 + 105 + 52 = 355, one 52-byte field entry after A. The whole file
    // is then 355 + 52 = 407 bytes.
    constexpr int type = 104, key = type + 94, second = key + 105 + 52;
    ASSERT_EQ(bytes.size(), second + 52u);
    for (auto [offset, word] : {std::pair{44, 1},
                                {48, 2},
                                {54, 6},
                                {type + 54, 9},
                                {type + 78, 1},
                                {type + 80, 2},
                                {type + 82, 1},
                                {type + 84, 1},
                                {type + 86, 13},
                                {type + 88, 5},
                                {type + 90, 8},
                                {key + 51, 2},
                                {key + 89, 1},
                                {key + 97, 1},
                                {key + 99, 1},
                                {key + 101, 9},
                                {second + 50, 4}})
        EXPECT_EQ(Load<short>(&bytes[offset]), word) << offset;
    // Field B's numbers share 32-bit words, so each expected value is built by shifts: its length
    // 9 starts at bit 4 of the first word, and its width 12 at bit 11 of the second.
    for (auto [offset, word] : {std::pair{34, 1 | 9 << 4 | 2 << 11 | 1 << 13 | 3 << 20 | 1 << 30},
                                {38, 12 << 11},
                                {42, 1 | 4 << 6 | 5 << 18},
                                {46, 2 | 1 << 8}})
        EXPECT_EQ(Load<int32_t>(&bytes[second + offset]), word) << offset;
}

TEST(DictionaryCompiler, NamesTheLineAndTheReason)
{
    for (auto [source, reason] :
         {std::pair{"field B b money", "4: \"money\" is not a type"},
          {"field a b date", "4: there is a field A already"},
          {"field B b alpha 81", "4: the length or the width is out of range"},
          {"field B b date signed", "4: \"signed\" has no meaning here"},
          {"field B \"b date", "4: a closing quote is missing"},
          {"field B b date\nfield C c date key", "5: key fields come first"},
          {"field B b alpha 9 long\nkey k B", "5: a long text cannot be in a key"},
          {"key k Z", "4: the record type has no field Z"},
          {"item a b", "4: an item needs a choice field before it"},
          // Each new record would take what the field cannot hold.
          {"field B b numeric 3 initial=1000", "4: the initial value has more digits than the field"},
          {"field B b numeric 2 decimals=2 initial=100",
           "4: the initial value has more digits than the field"},
          {"field B b numeric 0 initial=1", "4: the length or the width is out of range"},
          {"field B b radio initial=3\nitem a a\nitem b b", "4: the field has no item 3"},
          {"field B b list initial=1\nfield C c alpha 1", "4: the field has no item 1"},
          // Two texts that differ in a letter that the code page lacks would be stored as the same.
          {"field B \"\u03A9noma\" date", "4: a character is not in code page 1252"},
          {"field B b radio\nitem a \"\u03A9\"", "5: a character is not in code page 1252"},
          {"", "2: a record type needs a field outside its key"}}) {
        try {
            dctc::Compile(std::string("dictionary TS M 1 d\nrecord r k\nfield A a ssn key\n") + source);
            ADD_FAILURE() << source;
        } catch (const dctc::SourceError& error) {
            EXPECT_EQ(Format("%d: %s", error.line, error.what()), reason);
        }
    }
}

TEST(DictionaryCompiler, TakesTheHighestInitialValueThatTheFieldHolds)
{
    // The highest value counts all digits, decimals included: three digits hold 999 even with
    // decimals=2. For the radio field it is the number of its last item.
    const Dictionary dictionary = dctc::Compile(R"(dictionary TS M 1 d
        header h
          field N n numeric 3 decimals=2 initial=999
          field R r radio initial=2
            item a a
            item b b)");
    EXPECT_EQ(dictionary.Field(1).initial, 999);
    EXPECT_EQ(dictionary.Field(2).initial, 2);
}

TEST(DictionaryCompiler, StoresWhatTheCodePageHasAndLeavesCommentsAlone)
{
    // Characters outside the code page are accepted here because they stand in comments. In the
    // description, the two accented letters must each become one byte, F6 and DF.
    const Dictionary dictionary = dctc::Compile("dictionary TS M 1 d # \u03A9\n# \u2192\nheader h\n"
                                                "field N \"Gr\u00F6\u00DF?\" alpha 1 # \u03A9");
    EXPECT_STREQ(dictionary.Field(1).description, "Gr\xF6\xDF?");
}

TEST(Packing, HasItsStoredFormAndExpandsAgain)
{
    // Packs into a room no larger than the record, expands again and returns the stored bytes. The
    // target is filled with 0xEE, so a zero that expanding forgets to write is noticed.
    const auto packed = [](const Bytes& record) {
        Bytes room(record.size());
        const ByteView stored = knio_pack_record(record, room);
        Bytes expanded(record.size(), 0xEE);
        EXPECT_EQ(knio_expand_record(stored, expanded), Status::Ok);
        EXPECT_EQ(expanded, record);
        return Bytes(stored.begin(), stored.end());
    };
    // Zeros at the end are not stored, so a record of 40 zeros takes no bytes. 300 ones gain
    // nothing from packing and are stored as they are.
    EXPECT_EQ(packed(Bytes(40)), Bytes());
    EXPECT_EQ(packed(Bytes(300, 1)), Bytes(300, 1));
    // The stored form alternates a count of bytes to copy with a count of zeros. The first 5
    // covers 7, 0, 0, 0, 8, as three zeros stay among the copied bytes; the four zeros after them
    // become the count 4; then 1 byte, 9, follows.
    EXPECT_EQ(packed({7, 0, 0, 0, 8, 0, 0, 0, 0, 9, 0, 0, 0}), (Bytes{5, 7, 0, 0, 0, 8, 4, 1, 9}));

    std::mt19937 random(1);
    for (int round = 0; round < 2000; ++round) {
        Bytes record;
        // One to seven runs of ones or zeros, each of 0 to 5 bytes or, one time in four, 252 to
        // 257, which crosses the 255 that a single count byte can hold.
        for (int runs = random() % 7; runs >= 0; --runs)
            record.resize(record.size() + random() % 6 + (random() % 4 == 0 ? 252 : 0), random() % 2);
        packed(record);
    }
    Bytes record(8);
    // For a record of 8 bytes: the first promises 3 bytes and has 1, the second runs to 1 + 9 =
    // 10, and the third is full after 1 + 7 and still brings another byte.
    for (const Bytes& stored : {Bytes{3, 1}, Bytes{1, 1, 9}, Bytes{1, 1, 7, 1, 1}})
        EXPECT_EQ(knio_expand_record(stored, record), Status::Corrupt);
}

TEST(NoteLines, BreakAtBlanksAndLoseNothing)
{
    // With a width of 5, a line ends after a blank or a return, and both stay with the line they
    // end, even past the width. A word with no blank is cut at 5.
    for (const Texts& lines : {Texts{"abc ", "def\r", "xyz"},
                               {"abcde  ", " f"},
                               {"abcde\r", "f"},
                               {"abcde", "fg"},
                               {"\r", "\r"}}) {
        std::string note;
        for (const std::string& line : lines)
            note += line;
        Texts broken;
        // The next line starts where the last one ended, so the loop ends only if each call gives
        // at least one character.
        for (size_t position = 0; position < note.size(); position += broken.back().size())
            broken.emplace_back(knio_note_line(note, position, 5));
        EXPECT_EQ(broken, lines);
    }
}

} // namespace
} // namespace kn::test
