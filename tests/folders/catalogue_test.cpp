/*
 * Checks how the catalogue files of applications, file types and interfaces are read, and the
 * field table with them. A test writes small contents through PutCatalogue and calls the reading
 * functions, which fill the caller's array and return how many lines matched. That count may
 * exceed the room given, so an array can hold fewer entries than were found. A damaged line ends
 * the program, which is why those reads run under Watch, and the test then looks at the exit code
 * and the text shown.
 */
#include "base/path.h"
#include "folders/catalogue.h"
#include "folders/detail/description_rows.h"
#include "folders/field_table.h"
#include "folders/internal/file_types.h"
#include "tests/support/application.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

void PutCatalogue(const char* name, std::string_view contents)
{
    InstallSystem();
    PutFile(knPath::Miscellaneous(name), contents);
}

TEST(Catalogue, ApplicationsAreCountedPastTheRoomAndSortedByName)
{
    PutCatalogue("kn.apl",
                 "GL Ledger UPDATES BATCH_TOTALS\r\nxy\nAP \xC4rger NO_SHOW\nZZ Accounts\nPR Payroll");
    PutCatalogue("kn.dst", "GL Y N N E Y JC Job Cost\n");
    x_kn_apl_info entries[3];
    ASSERT_EQ(xa_get_kn_apl(3, entries, nullptr), 4);
    // The room is filled in file order and sorted afterwards: GL, AP and ZZ are the first three
    // good lines. PR is the fourth, counted but left out, although Payroll would sort before the
    // name with the umlaut. The line "xy" does not count.
    EXPECT_EQ(std::string(entries[0].code) + entries[1].code + entries[2].code, "ZZGLAP");
    EXPECT_TRUE(entries[1].updates && entries[1].batch_totals && !entries[1].no_show);
    EXPECT_STREQ(entries[1].name, "Ledger");

    char name[31];
    // "prx" finds PR, so two letters decide, in either case. JC stands in kn.dst alone and is
    // named from there. QQ is in neither file, which returns false and empties the name left from
    // the round before.
    for (const auto& [code, expected] : {std::pair{"prx", "Payroll"}, {"JC", "Job Cost"}, {"QQ", ""}}) {
        EXPECT_EQ(xa_get_appl_name(code, name), *expected != '\0') << code;
        EXPECT_STREQ(name, expected);
    }
}

TEST(Catalogue, AFileTypeHasANameOrFileCodes)
{
    PutCatalogue("kn.nam",
                 "glt Batch one  three four five six PRENAMED\nglm Master file NAMED DLL_REQ\napm Single\n");
    x_kn_nam_info types[2];
    // Two letters select all types of an application, three a single type, as with APM below. The
    // result is sorted: glm comes first, though glt is the earlier line.
    ASSERT_EQ(xa_get_kn_nam(2, types, "GL"), 2);
    EXPECT_STREQ(types[0].name, "Master file");
    EXPECT_TRUE(types[0].named && types[0].dll_req && types[0].file_code_count == 0);
    EXPECT_TRUE(types[1].prenamed && !types[1].named && types[1].file_code_count == 5);
    // The two spaces after "one" leave an empty code at index 1, and the fifth and last code takes
    // the rest of the words, "five six".
    EXPECT_STREQ(types[1].file_code_names[1], "");
    EXPECT_STREQ(types[1].file_code_names[4], "five six");
    ASSERT_EQ(xa_get_kn_nam(1, types, "APM"), 1);
    EXPECT_STREQ(types[0].name, "");
}

TEST(Catalogue, AllFileTypesAreReadHoweverManyThereAre)
{
    std::string lines;
    constexpr int kTypes = 70; // more than a first guess at the room holds
    // Type 69, the last, gets 'a' + 2 and 'a' + 17, hence "crm" below. The ids rise with the
    // number, so sorting keeps their order.
    for (int type = 0; type < kTypes; ++type)
        lines += Format("%c%c%c Type\n", 'a' + type / 26, 'a' + type % 26, 'm');
    PutCatalogue("kn.nam", lines);
    const std::vector<x_kn_nam_info> types = FileTypes();
    ASSERT_EQ(types.size(), size_t{kTypes});
    EXPECT_STREQ(types.front().id, "aam");
    EXPECT_STREQ(types.back().id, "crm");

    // A type listed again, also in capitals, is one type: the windows and runs over all types take it once.
    PutCatalogue("kn.nam", lines + "aam Again Standard\nAAM Capitals Standard\n");
    const std::vector<x_kn_nam_info> once = FileTypes();
    ASSERT_EQ(once.size(), size_t{kTypes});
    EXPECT_STREQ(once.front().id, "aam");
    EXPECT_STREQ(once.front().name, "") << "the first line, which a read by its id finds";
    EXPECT_STREQ(once[1].id, "abm");
}

TEST(FieldTable, IsReadUpToTheFirstEmptyLine)
{
    PutCatalogue("kn.fld", " 20 GL Region          N M 10  4     Y Y Y Y b, a ,,b,\r\n"
                           " 12    Short           O\r\n"
                           " 13    No default      O   10  4 R U Y Y Y Y c,a,b\r\n"
                           "\r\n"
                           " 14    Unread          A   10  4     Y Y Y Y\r\n");
    x_load_knfield_table();
    knfield_def field;
    x_get_knfield(20, &field);
    EXPECT_STREQ(field.description, "Region");
    EXPECT_TRUE(field.sectioned && field.right_justify && !field.capitals && field.width == 4 &&
                field.max_width == 10);
    x_find_knfield(12, &field);
    // The line of field 12 stops after its type, which leaves the width at 0.
    EXPECT_TRUE(field.type == 9 && field.width == 0);
    x_get_knfield(14, &field);
    // A number that was not read clears the record, which still held field 12.
    EXPECT_EQ(field.number, 0);

    CString list;
    x_get_knfield_text(20, list);
    // Blanks around the values and empty values are dropped. The first value is the default, and b
    // is found again among the rest.
    EXPECT_EQ(list, "b,a,b");
    x_get_knfield_text(13, list);
    // The default c is not among the values a and b, so the whole list is dropped.
    EXPECT_EQ(list, "");
}

TEST(Catalogue, AMalformedLineEndsTheProgramWithItsMessage)
{
    // The first line of each file is good and the second has a wrong character where a blank
    // belongs. The reads have no room or no match to stop at, so they reach it.
    const struct {
        const char* file;
        const char* contents;
        std::function<void()> read;
        const char* shown;
    } cases[] = {
        {"kn.dst", "GL N N N A Y JC Jobs\nGLxN N N A Y PR Payroll\n",
         [] { xa_get_kn_dst(0, nullptr, "GL", nullptr); }, "(kn.dst) is damaged"},
        {"kn.nam", "glm Master\nglt*Batch\n", [] { xa_get_kn_nam(0, nullptr, nullptr); },
         "(kn.nam) is damaged"},
        {"kn.fld",
         " 20 GL Region          N M 10  4     Y Y Y Y\n 21 GL Region          N M 10  4     Y YxY Y\n",
         [] { x_load_knfield_table(); }, "(kn.fld) is damaged"},
        // Read again by the window of the company's descriptions, after the start.
        {"kn.fld",
         " 20 GL Region          N M 10  4     Y Y Y Y\n 21 GL Region          N M 10  4     Y YxY Y\n",
         [] { folders::LoadDescriptionRows(0); }, "(kn.fld) is damaged"},
    };
    for (const auto& [file, contents, read, shown] : cases) {
        PutCatalogue(file, contents);
        const Outcome outcome = Watch(read);
        EXPECT_NE(outcome.exitCode, 0) << file;
        EXPECT_THAT(outcome.shown, testing::HasSubstr(shown));
    }
    // A read that stops at its match does not see what follows.
    x_kn_dst_info line;
    // The damaged kn.dst and kn.nam still stand. With room for one entry and a match in the first
    // line, the reads stop before the second.
    EXPECT_EQ(xa_get_kn_dst(1, &line, "gl", "jc"), 1);
    x_kn_nam_info type;
    EXPECT_EQ(xa_get_kn_nam(1, &type, "GLM"), 1);
}

} // namespace
} // namespace kn::test
