#include "folders/catalogue.h"
#include "folders/data_folders.h"
#include "folders/field_table.h"
#include "install/knsetup/knsetup.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/text.h"
#include "tests/install/exports.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

#define KNSETUP(name) KN_EXPORT("KNSETUP.DLL", name)

namespace kn::test {
namespace {

const std::string kSystem(kSystemFolder), kMisc = kSystem + R"(\misc\)";
const std::string kApplications = "GL Old Ledger\r\nAP Payables\r\nGL Older Ledger\r\n";
const std::string kMerged = "AP Payables\r\nGL General Ledger UPDATES\r\n";

std::string FieldLine(int number, const char* owner, const std::string& list = "")
{
    return Format("%3d %s Department      A   10  4   U Y Y Y Y %s\r\n", number, owner, list.c_str());
}

class Knsetup : public testing::Test {
protected:
    Knsetup()
    {
        InstallSystem();
        PutFile(kMisc + "kn.apl", kApplications);
        PutFile(kMisc + "kn.fld", FieldLine(130, "AP") + "\r\n" + FieldLine(9, "  "));
        PutFile(R"(C:\Media\gl.apl)", "\n12 no application\nGL General Ledger UPDATES");
        PutFile(R"(C:\Media\gl.nam)", "glm Master NAMED\nGlx dropped\n");
        PutFile(R"(C:\Media\gl.fld)", FieldLine(20, "GL", list_));
    }

    static void Merge() { EXPECT_EQ(KNSETUP(KND_MergeFiles)(kSystem.c_str(), R"(C:\Media)", R"(\gl)"), 0); }

    const std::string list_ = "a," + std::string(600, 'b') + ",a";
};

TEST_F(Knsetup, AMergedProductIsSeenByTheReadersAndLeftOutOfTheReducedCopies)
{
    Merge();
    for (const char* line :
         {"GL N N N M Y AP Old name", "ZZ N Y N A Y AA Last", "GL N N N M Y AP Payables\n", "GL too short"})
        KNSETUP(KND_TgtMergeDST)(kSystem.c_str(), "", line);

    EXPECT_EQ(Contents(kMisc + "kn.apl"), kMerged);
    EXPECT_EQ(Contents(kMisc + "kn.dst"), "GL N N N M Y AP Payables\r\nZZ N Y N A Y AA Last\r\n");
    EXPECT_EQ(xa_appl_installed("gl") + xa_appl_available("GL", "AP"), 2);
    x_kn_nam_info type;
    EXPECT_EQ(xa_get_kn_nam(1, &type, nullptr), 1);
    EXPECT_STREQ(type.name, "Master");
    x_load_knfield_table();
    CString list;
    x_get_knfield_text(20, list);
    EXPECT_EQ(list.str(), list_);

    KNSETUP(KND_RemoveFileEntries)(kSystem.c_str(), "GL");
    EXPECT_EQ(Contents(kMisc + "knnew.apl"), "AP Payables\r\n");
    EXPECT_EQ(Contents(kMisc + "knnew.fld"), FieldLine(9, "  ") + FieldLine(130, "AP"));
    KNSETUP(KND_RemoveFldFileEntries)(kSystem.c_str(), "", 130);
    EXPECT_EQ(Contents(kMisc + "knnew.fld"), FieldLine(9, "  ") + FieldLine(20, "GL", list_));
}

TEST_F(Knsetup, ACatalogueThatCannotBeReadOrWrittenStaysWhole)
{
    for (const DiskOperation operation : {DiskOperation::Read, DiskOperation::Write, DiskOperation::Rename}) {
        bool struck = true;
        int refused = 0;
        for (int n = 1; struck; ++n) {
            PutFile(kMisc + "kn.apl", kApplications);
            {
                const ScopedFault fault(operation, n, FaultEffect::FailHalfway);
                Merge();
                struck = fault.Struck();
            }
            const std::string contents = Contents(kMisc + "kn.apl");
            refused += contents == kApplications;
            EXPECT_TRUE(contents == kApplications || contents == kMerged) << n << ": " << contents;
        }
        EXPECT_GT(refused, 0);
    }
}

// An interface is known by its source and target codes, which stand in fixed columns: a flag left blank moves
// no other word into the target's place.
TEST_F(Knsetup, AnInterfaceLineWithABlankFlagReplacesTheOneOfItsTarget)
{
    PutFile(kMisc + "kn.dst", "GL N N N M Y AP Payables\r\nGL N N N M Y AR Receivables\r\n");
    for (const char* line :
         {"GL N N N   Y AP Payables, no posting kind", "GL   N N M Y AR Receivables again"})
        KNSETUP(KND_TgtMergeDST)(kSystem.c_str(), "", line);
    EXPECT_EQ(Contents(kMisc + "kn.dst"),
              "GL N N N   Y AP Payables, no posting kind\r\nGL   N N M Y AR Receivables again\r\n");
    x_kn_dst_info interface {};
    EXPECT_EQ(xa_get_kn_dst(1, &interface, "GL", "AP"), 1);
    EXPECT_EQ(short{interface.posting_kind}, 0);
}

TEST_F(Knsetup, LargeCataloguesKeepEveryLine)
{
    std::string lines;
    for (int number = 200; number < 999; ++number)
        lines += FieldLine(number, "AP");
    PutFile(kMisc + "kn.fld", lines);
    Merge();
    EXPECT_EQ(Contents(kMisc + "kn.fld"), FieldLine(20, "GL", list_) + lines);
}

// A list edited by hand may lack its last line break, and an install may be run again.
TEST_F(Knsetup, AFolderAddedToTheListIsListedOnceOnItsOwnLine)
{
    using Folders = std::vector<std::string>;
    const std::string added = "\\Books\\Zo\xEB M\xFCller", inCapitals = "\\BOOKS\\ZO\xCB M\xDCLLER";
    for (const auto& [before, listed] :
         {std::pair<std::string, Folders>{"", {added}},
          {"\\ACCT\\CO1\r\n", {R"(\ACCT\CO1)", added}},
          {"\\ACCT\\CO1", {R"(\ACCT\CO1)", added}},
          {"\\ACCT\\CO1\r\n\\ACCT\\CO2", {R"(\ACCT\CO1)", R"(\ACCT\CO2)", added}},
          {inCapitals + "\r\n\\ACCT\\CO1", {inCapitals, R"(\ACCT\CO1)"}}}) {
        PutFile(kMisc + "kn.dir", before);
        for (int run = 1; run <= 2; ++run)
            KNSETUP(KND_WriteKNDIR)((kMisc + "kn.dir").c_str(), added.c_str());
        EXPECT_EQ(ListedFolders(), listed) << before;
    }
}

TEST_F(Knsetup, SmallServices)
{
    KNSETUP(KND_WriteKNDIR)("kn.dir", R"(\100%s)");
    KNSETUP(KND_WriteKNDRV)("KN.DIR", "two");
    EXPECT_EQ(Contents("kn.dir"), "\\100%s\r\ntwo\r\n");

    for (const auto& [length, end] : {std::pair{26, "xx"}, {27, "..."}, {30, "...   "}}) {
        std::string text(length, 'x');
        KNSETUP(KND_Format_Path_Name_Text)(text.data());
        EXPECT_EQ(text, std::string(24, 'x') + end);
    }
    char version[6];
    EXPECT_EQ(KNSETUP(KND_Version)(version), 5);
    EXPECT_STREQ(version, "5.0.9");
    EXPECT_EQ(KNSETUP(KND_ValidOS)(), 0);
}

} // namespace
} // namespace kn::test
