#include "dialogs/detail/merge_files.h"
#include "tests/dialogs/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class MergedFiles : public FileChoice {
protected:
    MergedFiles()
    {
        user.AcknowledgeBoxes();
        for (const char* member : {R"(C:\Books\A.EXJ)", R"(C:\Books\B.EXJ)", R"(C:\Books\C.EXJ)"})
            MakeFile(member, "exj", 0x0001);
        MakeFile(R"(C:\Books\OLD.EXJ)", "exj", 0x0002);
    }

    static std::vector<std::string> Members(const knafmAskFile& merged)
    {
        std::vector<std::string> members;
        for (short member = 1; member <= merged.FileCount(); ++member)
            members.push_back(ToUpper(merged.FileInfo(member).FileName()));
        return members;
    }

    // No file is left open but the members.
    static void ExpectOnlyOpen(const knafmAskFile& merged)
    {
        std::vector<short> open;
        for (short file = 1; file <= 50; ++file)
            if (xio_file_open(file))
                open.push_back(file);
        std::vector<short> members;
        for (short member = 1; member <= merged.FileCount(); ++member)
            members.push_back(merged.FileInfo(member).FileNum());
        EXPECT_EQ(open, members);
    }
};

TEST_F(MergedFiles, ARefusedNameLeavesNoMemberOpenAndTheNextChoiceOpensEachOnce)
{
    Choose(R"("a.exj" "old.exj" "c.exj")");
    Choose(R"("a.exj" "b.exj" "missing.exj")");
    Choose(R"("a.exj" "b.exj" "notes.txt")");
    user.Then([this] { Photograph(Dialog(), "merged-dialog"); });
    Choose(R"("c.exj" "a.exj" "b.exj")");
    const knafmAskFile merged(kPost, "exj", 0x0001);
    ASSERT_EQ(merged.Status(), Status::Ok);
    EXPECT_THAT(Members(merged), ElementsAre(R"(C:\BOOKS\C.EXJ)", R"(C:\BOOKS\A.EXJ)", R"(C:\BOOKS\B.EXJ)"));
    const std::vector<std::string> boxes = user.BoxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_THAT(boxes[0], HasSubstr("selected is History."));
    EXPECT_EQ(boxes[1], "File does not exist!");
    EXPECT_EQ(boxes[2], "Invalid file extension!");
    ExpectOnlyOpen(merged);
    for (short member = 1; member <= merged.FileCount(); ++member)
        xio_cls_file(merged.FileInfo(member).FileNum());
}

// A file chosen twice is one member: the set would read each of its records twice.
TEST_F(MergedFiles, AFileChosenTwiceIsOneMember)
{
    Choose(R"("a.exj" "b.exj" "A.EXJ")");
    const knafmAskFile merged(kPost, "exj", 0x0001);
    ASSERT_EQ(merged.Status(), Status::Ok);
    EXPECT_THAT(Members(merged), ElementsAre(R"(C:\BOOKS\A.EXJ)", R"(C:\BOOKS\B.EXJ)"));
    EXPECT_TRUE(user.BoxTexts().empty());
    ExpectOnlyOpen(merged);
    for (short member = 1; member <= merged.FileCount(); ++member)
        xio_cls_file(merged.FileInfo(member).FileNum());
}

// A member whose path a data file's name cannot hold is refused by its length: cut, it would name another
// file.
TEST_F(MergedFiles, AMemberWhosePathIsTooLongIsRefused)
{
    const std::string folder = std::string(kBooks) + "\\" + std::string(200, 'L');
    // 257 characters: longer than a data file's name, short enough for the file to be there.
    const std::string chosen = folder + "\\" + std::string(43, 'n') + ".exj";
    CreateFolders(folder);
    PutFile(chosen, "");
    Choose(chosen);
    Choose(R"("a.exj" "b.exj")");
    const knafmAskFile merged(kPost, "exj", 0x0001);
    ASSERT_EQ(merged.Status(), Status::Ok);
    EXPECT_THAT(user.BoxTexts(), ElementsAre(chosen + "\r\rFile path is too long."));
    EXPECT_THAT(Members(merged), ElementsAre(R"(C:\BOOKS\A.EXJ)", R"(C:\BOOKS\B.EXJ)"));
    ExpectOnlyOpen(merged);
    for (short member = 1; member <= merged.FileCount(); ++member)
        xio_cls_file(merged.FileInfo(member).FileNum());
}

TEST_F(MergedFiles, CancellingAfterARefusalLeavesNothingOpen)
{
    Choose(R"("a.exj" "b.exj" "missing.exj")");
    CancelDialog();
    const knafmAskFile merged(kPost, "exj", 0x0001);
    EXPECT_EQ(merged.Status(), Status::Cancelled);
    EXPECT_EQ(merged.FileCount(), 0);
    ExpectOnlyOpen(merged);
}

TEST_F(MergedFiles, OfFixedNamesAreTheFilesOfTheMasksCodes)
{
    MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001);
    MakeFile(R"(C:\Books\Batches\CLOSED.EXB)", "exb", 0x0002);
    struct Case {
        short mask;
        std::vector<std::string> members;
    };
    for (const auto& [mask, members] :
         {Case{0x0002, {R"(C:\BOOKS\BATCHES\CLOSED.EXB)"}},
          {0, {R"(C:\BOOKS\BATCHES\OPEN.EXB)", R"(C:\BOOKS\BATCHES\CLOSED.EXB)"}}}) {
        const knafmAskFile merged(kPost, "exb", mask);
        EXPECT_EQ(merged.Status(), Status::Ok);
        EXPECT_EQ(Members(merged), members) << mask;
        for (short member = 1; member <= merged.FileCount(); ++member)
            xio_cls_file(merged.FileInfo(member).FileNum());
    }
    // A missing member closes the others.
    DeleteFile(R"(C:\Books\Batches\CLOSED.EXB)");
    const knafmAskFile merged(kPost, "exb", 0);
    EXPECT_EQ(merged.Status(), Status::FileNotFound);
    ExpectOnlyOpen(merged);
    EXPECT_THAT(user.BoxTexts().back(), HasSubstr("EX Batch file not found."));
}

TEST(MergedFile, AnIndexOutsideTheMembersEndsTheProgram)
{
    InstallSystem();
    InstallFileTypes();
    MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001);
    const Application application;
    const Outcome outcome = Watch([] {
        const knafmAskFile merged(kPost, "exb", 0x0001);
        if (merged.FileCount() == 1)
            merged.FileInfo(2);
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, HasSubstr("Invalid file index in merge ask file"));
}

} // namespace
} // namespace kn::test
