/*
 * Writes small map files into an installed test system and checks what knTaskMap and knReportMap
 * read from them. A task is found by application code, group and item, a report by application
 * code and name, and for both the version at the start of the line must match too. The files are
 * put down before the lookup, since the answer depends on what is on disk at that moment. The last
 * test feeds damaged files and asks only that results stay within their limits.
 */
#include "base/path.h"
#include "folders/field_table.h"
#include "folders/maps.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <random>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// In the maps below the previous generation is the number 1 at the start of a task line but 9999
// at the start of a report line, so the two constants cannot stand in for each other.
constexpr auto kOld = knTaskMap::knPreviousGeneration;
constexpr auto kOldReports = knReportMap::knPreviousGeneration;

void PutMap(const char* code, std::string_view lines)
{
    // The view carries its length, so zero bytes that the damage test puts into a map reach
    // PutFile as well.
    PutFile(knPath::Miscellaneous(std::string(code) + ".MAP"), lines);
}

TEST(TaskMap, ReadsTheFirstLineOfTheTask)
{
    InstallSystem();
    // Item 0 stands for the whole group, so 5/42 finds the first line. A line that ends before its
    // task is passed over, and 6/3 goes on to 7130, but the word at 7/1 ends the search without a
    // mapping although 7140 follows.
    PutMap("GL", "// old ledger tasks\r\n"
                 "1 5 0 7120 MACRO\r\n"
                 "1 6 3\r\n"
                 "1 6 3 7130 ADDID REQCHG \"Post\"\r\n"
                 "1 7 1 note\r\n"
                 "1 7 1 7140\r\n"
                 "1 8 1 7150 // REPORT \"Hidden\"\r\n"
                 "1 8 2 7160 REPORT GLOBAL \"Ignored\"\r\n"
                 "1 8 3 7120 MULTI 7120 7130 10000 7140\r\n"
                 "1 8 4 7170 NOSEC GLOBAL \"A name of forty characters, which is cut\"\r\n"
                 "1 8 5 7180 \"Unclosed\r\n"
                 "2 9 1 7190\r\n"
                 "1 9 1 12345\r\n"
                 "1 9 2 7200 GLOBAL\r\n");
    struct Case {
        short group, item;
        knTaskMap::knTaskType type;
        short task;
        bool security, queues, fileIds, change, global;
        const char* name;
    };
    // REPORT turns security off and queues and file IDs on, and the GLOBAL and the name behind it
    // no longer count. Only the first entry spells out Case, because the list takes its element
    // type from there.
    for (const Case& c : {
             Case{5, 42, knTaskMap::knOneTask, 7120, true, true, false, false, false, ""},
             {6, 3, knTaskMap::knOneTask, 7130, true, false, true, true, false, "Post"},
             {7, 1, knTaskMap::knNoMapping, 0, false, false, false, false, false, ""},
             {8, 1, knTaskMap::knOneTask, 7150, true, false, false, false, false, ""},
             {8, 2, knTaskMap::knReport, 7160, false, true, true, false, false, ""},
             {8, 3, knTaskMap::knSeveralTasks, 7120, true, false, false, false, false, ""},
             {8, 4, knTaskMap::knOneTask, 7170, false, false, false, false, true,
              "A name of forty characters, wh"},
             {8, 5, knTaskMap::knOneTask, 7180, true, false, false, false, false, ""},
             {9, 1, knTaskMap::knNoMapping, 0, false, false, false, false, false, ""},
             {9, 2, knTaskMap::knOneTask, 7200, true, false, false, false, true, ""},
             {9, 3, knTaskMap::knNoMapping, 0, false, false, false, false, false, ""},
         }) {
        const knTaskMap map("GL", c.group, c.item, kOld);
        const std::string which = std::to_string(c.group) + "/" + std::to_string(c.item);
        EXPECT_EQ(map.Type(), c.type) << which;
        EXPECT_EQ(map.TaskNum(), c.task) << which;
        EXPECT_EQ(map.AllowsSecurity(), c.security) << which;
        EXPECT_EQ(map.AllowsQueues(), c.queues) << which;
        EXPECT_EQ(map.AddFileIDs(), c.fileIds) << which;
        EXPECT_EQ(map.RequiresChange(), c.change) << which;
        EXPECT_EQ(map.GlobalID(), c.global) << which;
        EXPECT_EQ(map.NewName(), c.name) << which;
    }
    // The list ends at 10000, so the 7140 behind it is not taken either.
    EXPECT_THAT(knTaskMap("GL", 8, 3, kOld).TaskNums(), ElementsAre(7120, 7130));

    // The object is used again for another line, while the copy must keep what was read for 6/3.
    knTaskMap map("GL", 6, 3, kOld);
    const knTaskMap copy = map;
    map.GetNewMap("GL", 5, 1, kOld);
    EXPECT_FALSE(map.RequiresChange()) << "nothing stays of the line before";
    EXPECT_TRUE(copy.RequiresChange() && copy.NewName() == "Post");
    map.GetNewMap("XX", 5, 1, kOld);
    EXPECT_EQ(map.Type(), knTaskMap::knNoMapping) << "no map";
}

TEST(TaskMap, ReadsLongLinesInPieces)
{
    InstallSystem();
    // The second piece of the long line is a line of its own.
    PutMap("GL", "1 2 0 7000 \"" + std::string(100, 'x') + " 1 3 1 7300 MACRO\n1 3 1 7400\n");
    // The head of the long line has 12 characters and the x's bring it to 112, so the cut falls at
    // the blank and the second piece starts with 1 3 1. Changing either length moves the cut. The
    // first piece has no closing quote, hence the empty name.
    EXPECT_EQ(knTaskMap("GL", 2, 9, kOld).NewName(), "");
    const knTaskMap map("GL", 3, 1, kOld);
    EXPECT_TRUE(map.TaskNum() == 7300 && map.AllowsQueues());
}

TEST(TaskMap, NamesTakeTheCompanysDescriptionsAfterTheCut)
{
    InstallSystem();
    PutFile(knPath::Miscellaneous("kn.fld"), " 20    cost code       A M 15 10\r\n");
    x_load_knfield_table();
    // The cut at 30 characters counts <20P> as five and leaves "<20P> of the period, and all o".
    // Only then does the plural of the description replace the mark, which makes the name 35 long.
    PutMap("JC", "1 4 1 6100 \"<20P> of the period, and all of them\"\n");
    EXPECT_EQ(knTaskMap("JC", 4, 1, kOld).NewName(), "cost codes of the period, and all o");
}

TEST(TaskMap, ReadsTheSuccessorOfAReplacedApplication)
{
    InstallSystem();
    PutMap("ZV", "1 1 1 1001\n");
    PutMap("WX", "1 1 1 2002\n9999 ZV PAY/ \"Pay Slips\"\n9999 WX PAY/ \"Payslips\"\n");
    // WX is not yet listed in kn.apl, so ZV still reads its own map. Writing that file is what
    // sends the same code to the map of WX.
    EXPECT_EQ(knTaskMap("ZV", 1, 1, kOld).TaskNum(), 1001);
    PutFile(knPath::Miscellaneous("kn.apl"), "WX Wages\n");
    knTaskMap map("ZV", 1, 1, kOld);
    EXPECT_EQ(map.TaskNum(), 2002);
    map.GetNewMap("ZV", 1, 1, kOld);
    EXPECT_EQ(map.TaskNum(), 2002);
    EXPECT_EQ(knTaskMap("zv", 1, 1, kOld).TaskNum(), 1001) << "only the code in capitals";
    // The key is built with the successor's code too: the WX line gives the name, and the ZV line
    // above it in the same file is passed over.
    EXPECT_EQ(knReportMap("ZV", "pay", kOldReports).NewName(), "Payslips");
}

TEST(ReportMap, FindsTheLineWithTheKeyOfItsVersion)
{
    InstallSystem();
    // NOEQUIV ends the reading of its line, so AGED gets neither the change nor the name behind
    // it. A name without its closing quote counts as no equivalent as well.
    PutMap("GL", "1 GL TRIAL/ \"Old Version\"\n"
                 "9999 GL TRIAL/ \"Trial Balance, by period\" // not a comment\n"
                 "9999 GL AGED/ NOEQUIV REQCHG \"Aged\"\n"
                 "9999 GL SALES/ REQCHG\n"
                 "9999 GL OPEN/ \"Unclosed\n"
                 "70000 GL BIG/ \"Wrapped\"\n");
    struct Case {
        const char* report;
        bool noEquivalent, change;
        const char* name;
    };
    for (const Case& c : {Case{"Trial", false, false, "Trial Balance, by period"},
                          {"AGED", true, false, ""},
                          {"sales", false, true, ""},
                          {"OPEN", true, false, ""},
                          {"BIG", false, false, "Wrapped"}, // 70000 is 4464 as a 16-bit number
                          {"NONE", false, false, ""}}) {
        const knReportMap map("GL", c.report,
                              c.report == std::string("BIG") ? knReportMap::knReportMapVersion(4464)
                                                             : kOldReports);
        EXPECT_EQ(map.NoEquiv(), c.noEquivalent) << c.report;
        EXPECT_EQ(map.RequiresChange(), c.change) << c.report;
        EXPECT_EQ(map.NewName(), c.name) << c.report;
    }
    knReportMap map("GL", "SALES", kOldReports);
    // A missing file means no equivalent, whereas a missing line in a file that exists does not,
    // as NONE shows above.
    map.GetNewMap("XX", "SALES", kOldReports);
    EXPECT_TRUE(map.NoEquiv() && !map.RequiresChange()) << "no map";
}

TEST(Maps, DamagedMapsReadAsLinesThatDoNotMatch)
{
    InstallSystem();
    // The fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 random(7);
    const std::string good = "1 1 1 7100 MULTI 7100 7200 \"Name\" GLOBAL\n9999 GL R/ \"New\"\n";
    for (int round = 0; round < 300; ++round) {
        std::string map = good;
        for (int change = 0; change < 4; ++change)
            map[random() % map.size()] = static_cast<char>(random() % 256);
        // Every third round gets a tail of up to 399 equal bytes, enough to run over several
        // pieces.
        if (round % 3 == 0)
            map += std::string(random() % 400, static_cast<char>(random() % 256));
        PutMap("GL", map);
        const knTaskMap task("GL", 1, 1, kOld);
        // Damage may by chance leave a line that still matches, so the values are left open and
        // only their limits are checked.
        EXPECT_LE(task.TaskNums().size(), 50u) << "a piece holds at most 50 numbers";
        EXPECT_LE(task.NewName().GetLength(), 30);
        const knReportMap report("GL", "R", kOldReports);
        EXPECT_LE(report.NewName().GetLength(), 100);
    }
    PutMap("GL", "");
    EXPECT_THAT(knTaskMap("GL", 1, 1, kOld).TaskNums(), IsEmpty());
}

} // namespace
} // namespace kn::test
