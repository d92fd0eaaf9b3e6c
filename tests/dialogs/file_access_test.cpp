#include "folders/security.h"
#include "tests/dialogs/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

struct FileAccess : testing::Test {
    FileAccess()
    {
        InstallSystem();
        InstallFileTypes();
    }

    static knafFileAccess Batch(short mask)
    {
        knafFileAccess file;
        file.TypeName = "exb";
        file.FileCodeMask = mask;
        file.SetPath(kBatches, knafFileInfo("exb").FileCodeNameOf(mask), "exb");
        return file;
    }

    Application application;
};

TEST_F(FileAccess, ANewFileIsCopiedFromTheTemplateAndStampedWithASingleCode)
{
    MakeFile(knPath::DefaultData("exb.def").str(), "exb", 0x0001);
    struct Case {
        short mask, code;
    };
    for (auto [mask, code] : {Case{0x0002, 0x0002}, {0x0006, 0x0001}, {0, 0x0001}}) {
        knafFileAccess file = Batch(mask);
        ASSERT_EQ(file.Create(kPost), Status::Ok) << mask;
        EXPECT_NE(file.FileNumber, 0);
        file.Close();
        EXPECT_EQ(xio_file_code(file.FilePath), code) << mask;
        EXPECT_EQ(knafNames().Lookup("exb", mask), file.FileName());
        DeleteFile(file.FilePath);
    }
    EXPECT_EQ(knafNames().Lookup("exb", 0x0004), "");
}

TEST_F(FileAccess, WithoutATemplateTheDictionaryMakesTheFileAndItsFolder)
{
    knafFileAccess file;
    file.TypeName = "exc";
    file.SetPath(R"(C:\Books\New\Deeper)", "acme", "exc");
    ASSERT_EQ(file.Create(kPost), Status::Ok);
    file.Close();
    EXPECT_TRUE(FileExists(R"(C:\Books\New\Deeper\ACME.EXC)"));
    EXPECT_EQ(file.Open(), Status::Ok);
    file.Close();
}

TEST_F(FileAccess, ATemplateThatCannotBeUsedLeavesNoCopyBehind)
{
    PutFile(knPath::DefaultData("exb.def"), "not a data file");
    knafFileAccess file = Batch(0x0001);
    EXPECT_EQ(file.Create(kPost), Status::Corrupt) << "the upgrade of the copy finds it damaged";
    EXPECT_EQ(file.FileNumber, 0);
    EXPECT_FALSE(file.Exists());
}

TEST_F(FileAccess, AFileMadeMeanwhileIsNeverOverwritten)
{
    MakeFile(knPath::DefaultData("exb.def").str(), "exb");
    for (const bool withTemplate : {true, false}) {
        if (!withTemplate)
            DeleteFile(knPath::DefaultData("exb.def"));
        knafFileAccess file = Batch(0x0001);
        PutFile(file.FilePath, "someone else's");
        EXPECT_NE(file.Create(kPost), Status::Ok) << withTemplate;
        EXPECT_EQ(Contents(file.FilePath), "someone else's") << withTemplate;
        DeleteFile(file.FilePath);
    }
}

TEST_F(FileAccess, OnlyEightCharactersOfAPasswordCount)
{
    knafFileAccess file = Batch(0x0001);
    MakeFile(file.FilePath.str(), "exb", 0x0001, "abcdefgh");
    struct Case {
        const char* password;
        short status;
    };
    for (auto [password, status] : {Case{"abcdefgh", Status::Ok},
                                    {"abcdefghij", Status::Ok},
                                    {"abcdefg", Status::WrongPassword},
                                    {"", Status::WrongPassword}}) {
        file.Password = password;
        EXPECT_EQ(file.Open(), status) << password;
        file.Close();
    }
}

// The last two characters of a longer password are never given, so only an operator without restrictions,
// who needs none, opens such a file.
TEST_F(FileAccess, ATenCharacterPasswordOpensOnlyForAnUnrestrictedOperator)
{
    knafFileAccess file = Batch(0x0001);
    MakeFile(file.FilePath.str(), "exb", 0x0001, "abcdefghij");
    file.Password = "abcdefghij";
    EXPECT_EQ(file.Open(), Status::WrongPassword);
    xs_oper_def boss{.level = AccessLevel::Unrestricted};
    CopyText(boss.id, "BOSS");
    xs_set_oper_def(&boss);
    EXPECT_EQ(file.Open(), Status::Ok);
    file.Close();
    xs_reset_oper_def();
}

TEST_F(FileAccess, AnOldFileIsNotOfferedAnUpgradeWhileAStepIsRecorded)
{
    knafFileAccess file = Batch(0x0001);
    MakeFile(file.FilePath.str(), "exb", 0x0001);
    application.SetMinDataVersion(knVersion("2.0"));
    for (auto macro : {knApplication::RecordingStep, knApplication::ChangingStep}) {
        _xm_set_status(macro);
        EXPECT_EQ(file.OpenOrUpgrade(kPost, knafFileInfo("exb")), Status::Incompatible) << macro;
        EXPECT_EQ(file.FileNumber, 0);
    }
    _xm_set_status(knApplication::NoMacro);
}

} // namespace
} // namespace kn::test
