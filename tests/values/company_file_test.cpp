// What a data file takes from the company: its key formats, its custom lists and its choice of keys.
#include "datafile/internal/file_block.h"
#include "folders/control.h"
#include "folders/security.h"
#include "tests/support/data_file.h"
#include "tests/values/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

// The dictionary below declares a single record, so its number is 1.
constexpr short kJob = 1;

class CompanyFile : public Company {
protected:
    static DataFile Create(const char* path)
    {
        // "%20" stands for the company's name of key format 20 and "%20.2" for the name of its
        // second section. Format 20 has three sections, so "%20.4" finds no words: the record's
        // key name falls back to "record type 1 key" and the field's description to its name,
        // PLAIN.
        InstallDictionary("job", R"(dictionary TS J 5.0.10 Jobs file-code=1
            record "%20 totals" "%20.4"
              field COST  "By %20.2"  alpha 10 key format=20
              field AREA  "%21"       alpha 6 format=21
              field PLAIN "%20.4"     alpha 6
              field LISTT "Territory" alpha 4 format=21 custom-list list-default
              field LISTN "Its place" numeric 3 list-index
              field WHO   "Operator"  alpha 8 stamp
              field KIND  "Kind"      combo
                item a "%20.1 or %20.3"
              key "by %21" AREA duplicates inactive
              key "other"  PLAIN duplicates inactive
              key "masked" PLAIN file-codes=2)");
        return DataFile::Create(path, "job");
    }

    xio_fld_def FullField(const char* name) const
    {
        xio_fld_def field;
        xio_get_fld_def(file, file.Field(name), &field, kFull);
        return field;
    }

    // The base class is built before this member, so the key formats and the custom list are in
    // place when the file is created from them.
    DataFile file = Create(R"(C:\jobs.tsj)");
};

TEST_F(CompanyFile, PlaceholdersTakeTheCompanysWordsAndSurviveAChange)
{
    xio_rec_def type;
    xio_get_rec_def(file, kJob, &type, kFull);
    xio_key_def key;
    xio_get_key_def(file, 1, &key, kFull);
    char item[kItemTextSize];
    xio_get_item_alpha(file, file.Field("KIND"), 1, nullptr, item);
    EXPECT_THAT((std::vector<std::string>{type.name, type.key_name, key.name, item,
                                          FullField("COST").description, FullField("PLAIN").description}),
                testing::ElementsAre("cost code totals", "record type 1 key", "by sales territory",
                                     "Phase or item", "By Activity", "PLAIN"));

    const xio_fld_def field = FullField("COST");
    // The definition goes back with its placeholder already written out as "By Activity". The
    // change of section 2 that follows shows up only if the file still holds the placeholder and
    // not those words.
    ASSERT_EQ(xio_chg_field_def(file, file.Field("COST"), &field), Status::Ok);
    Define(kCostCode, 2, {"work breakdown structure", 0, 3, '-'});
    // "By Work Breakdown Structure" would take 27 characters. The pattern allows at most 25, so
    // the longer name has to come out shortened.
    EXPECT_THAT(FullField("COST").description, testing::MatchesRegex("By W.{10,21}"));
}

TEST_F(CompanyFile, KeyFormatsShapeFieldsAndJustifyKeys)
{
    const xio_fld_def area = FullField("AREA");
    // AREA is declared 6 wide, but its format is 4 wide, and that is the length it displays.
    EXPECT_EQ(std::tuple(area.display_length, area.capitals, area.right_justify), std::tuple(4, 1, 1));

    knio_file_block* block = nullptr;
    ASSERT_EQ(knio_get_file(file, 1, 0, &block), Status::Ok);
    // A key is padded to the field's stored length, 6 for AREA and not the 4 it displays. In AREA
    // digits move to the right and letters stay at the left, while COST moves both.
    for (auto [name, value, text] : {std::array{"AREA", "12", "    12"},
                                     {"AREA", "ab", "AB    "},
                                     {"AREA", "", "      "},
                                     {"COST", "ab", "        AB"},
                                     // Files hold the keys of codes stored with blanks after them so.
                                     {"COST", "ab12  ", "    AB12  "},
                                     {"COST", "AB12345   ", "AB12345   "},
                                     {"PLAIN", "12", "12    "}}) {
        file.Put({{name, value}});
        std::string key;
        knio_field_key_text(block, kJob, file.Field(name), key);
        EXPECT_EQ(key, text) << name;
        // Capitals and padding go into the key text alone; the record keeps the value as it was
        // put.
        EXPECT_EQ(file.Get(name), value);
    }
}

TEST_F(CompanyFile, ANewRecordTakesTheListsDefaultAndIsStampedWithItsPlace)
{
    const xs_oper_def user{.id = "ANN"};
    xs_set_oper_def(&user);
    file = DataFile::Open(R"(C:\jobs.tsj)");
    ASSERT_EQ(file.Add(kJob, {{"COST", "1"}}), Status::Ok);
    // The list holds B and C with C as its default, so the new record gets C, its place 2, and the
    // operator set before the file was opened.
    EXPECT_EQ(file.Get("LISTT") + file.Get("LISTN") + file.Get("WHO"), "C2ANN");

    // A text that the list does not hold has no place.
    for (auto [text, place] : {std::pair{"B", "1"}, {"Z", "0"}, {"b", "0"}}) {
        ASSERT_EQ(file.Read(kJob, {{"COST", "1"}}, kPrimaryKey, kLock), Status::Ok);
        file.Put({{"LISTT", text}});
        ASSERT_EQ(xio_rep_record(file, kJob, nullptr), Status::Ok);
        // The place is worked out when the record is replaced, so it is read back from the file. A
        // small "b" gives 0: the lookup minds case.
        ASSERT_EQ(file.Read(kJob, {{"COST", "1"}}), Status::Ok);
        EXPECT_EQ(file.Get("LISTN"), place) << text;
    }
}

TEST_F(CompanyFile, OnlyKeysThatTheCompanyAndTheFileCodeChooseAreKept)
{
    // Key 1 is inactive in the dictionary and is switched on before the file is created. Key 2
    // stays inactive and key 3 asks for file code 2 where the file has 1, so both read as empty.
    xc_get_control_object()->SetAltKeyActive("TSJ", 1, true);
    file = Create(R"(C:\keyed.tsj)");
    ASSERT_EQ(file.Add(kJob, {{"COST", "1"}}), Status::Ok);
    for (auto [key, status] : {std::pair{1, Status::Ok}, {2, Status::AtStart}, {3, Status::AtStart}})
        EXPECT_EQ(xio_rd_first(file, kJob, static_cast<short>(key), kNoLock), status) << key;

    file = Create(R"(C:\coded.tsj)");
    // Key 3 asks for code 2, and 6 is 4 + 2: it is enough that the bit is set. The code changes
    // while the file is still empty.
    ASSERT_EQ(xio_chg_file_code(file, 6), Status::Ok);
    EXPECT_EQ(xio_file_code(R"(C:\coded.tsj)"), 6);
    ASSERT_EQ(file.Add(kJob, {{"COST", "1"}}), Status::Ok);
    EXPECT_EQ(xio_rd_first(file, kJob, 3, kNoLock), Status::Ok);
}

} // namespace
} // namespace kn::test
