/*
 * Checks the small types beneath the file dialogs: folders as absolute paths, the catalogue of
 * file types with their codes, the start folder of a dialog, and paths put together and taken
 * apart. Most tests run a table of cases through one function and print the input with a failure.
 * Relative input depends on the current directory of the process, so the tests that use it set
 * that directory first. Calls that end the program go through Watch, which gives back the exit
 * code and the text shown.
 */
#include "base/messages.h"
#include "dialogs/detail/drive_path.h"
#include "dialogs/detail/file_dialog_run.h"
#include "resources/messages/dialogs.h"
#include "tests/dialogs/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::HasSubstr;

// The application member is constructed before the constructor's body runs, so both installations
// find it in place.
struct FileTypes : testing::Test {
    FileTypes()
    {
        InstallSystem();
        InstallFileTypes();
    }
    Application application;
};

TEST_F(FileTypes, ADrivePathIsTheAbsoluteFolderInCapitalsAndLeavesTheCurrentOneAlone)
{
    CreateFolders(R"(C:\Books\Old)");
    SetCurrentDirectory(R"(C:\Books)");
    struct Case {
        const char* given;
        const char* text;
    };
    // A final backslash goes unless it belongs to a root, so "c:\books\old\" loses it and "c:\"
    // keeps it. "C:old" is taken from the current folder of the drive. Missing\Part does not exist
    // and gets just the drive put before it, without a backslash.
    for (auto [given, text] : {Case{"Old", R"(C:\BOOKS\OLD)"},
                               {R"(c:\books\old\)", R"(C:\BOOKS\OLD)"},
                               {R"(C:\BOOKS\.\OLD)", R"(C:\BOOKS\OLD)"},
                               {"C:old", R"(C:\BOOKS\OLD)"},
                               {"", R"(C:\BOOKS)"},
                               {R"(c:\)", R"(C:\)"},
                               {R"(Missing\Part)", R"(C:MISSING\PART)"},
                               {R"(d:\nowhere)", R"(D:\NOWHERE)"},
                               {R"(\\server\share\x)", R"(\\SERVER\SHARE\X)"}}) {
        EXPECT_EQ(knafDrivePath(given).Text(), text) << given;
        // Checked after each case, since resolving a folder must not move the process there.
        EXPECT_EQ(GetCurrentDirectory(), R"(C:\Books)") << given;
    }
    EXPECT_TRUE(knafDrivePath("old").Equals(knafDrivePath(R"(C:\BOOKS\Old\)")));
    EXPECT_FALSE(knafDrivePath("old").Equals(knafDrivePath(R"(C:\BOOKS)")));
}

TEST_F(FileTypes, ChangingDirectoryKeepsTheBackslashOfARootOnly)
{
    CreateFolders(R"(C:\Data)");
    EXPECT_TRUE(knafDrivePath::ChangeDirectory(R"(\DATA\)"));
    // CurrentDirectory leaves out the drive, unlike GetCurrentDirectory below: "\Data" against
    // "C:\Data".
    EXPECT_TRUE(EqualNoCase(knafDrivePath::CurrentDirectory(), R"(\Data)"));
    EXPECT_TRUE(knafDrivePath::ChangeDirectory(R"(C:\)"));
    EXPECT_EQ(knafDrivePath::CurrentDirectory(), R"(\)");
    EXPECT_TRUE(knafDrivePath(R"(C:\Data)").MakeCurrent());
    EXPECT_TRUE(EqualNoCase(GetCurrentDirectory(), R"(C:\Data)"));
}

TEST_F(FileTypes, ATypeTakesItsFolderFromTheCompanyAndItsCodesFromTheCatalogue)
{
    const knafFileInfo batch("exb"), customer("exc"), journal("exj");
    EXPECT_TRUE(batch.IsPrenamed());
    EXPECT_FALSE(journal.IsPrenamed());
    EXPECT_EQ(batch.Directory(), R"(C:\BOOKS\BATCHES\)");
    EXPECT_EQ(journal.Description(), "Journal");
    EXPECT_EQ(journal.ApplicationCode(), "EX");
    EXPECT_EQ(batch.CodeCount(), 2);
    // FileCodeName takes a place counted from 1, FileCodeNameOf a mask of bits: Closed is place 2
    // and mask 0x0002.
    EXPECT_EQ(batch.FileCodeName(2), "Closed");

    struct Case {
        const knafFileInfo& type;
        short mask;
        const char* name;
    };
    // With several bits set the highest code gives the name, so 0x0003 is "Closed". A mask without
    // a code of the type, be it 0 or 0x0004, gives "unknown" and does not end the program.
    for (auto [type, mask, name] : {Case{batch, 0x0004, "unknown"},
                                    {batch, 0, "unknown"},
                                    {batch, 0x0003, "Closed"},
                                    {batch, 0x0001, "Open"},
                                    {customer, 0, "unknown"}})
        EXPECT_EQ(type.FileCodeNameOf(mask), name) << type.TypeName() << " " << mask;
    // Zero stands for all codes of the type, so it counts 2 here, the same as 0x0003.
    EXPECT_EQ(batch.CountCodes(0), 2);
    EXPECT_EQ(batch.CountCodes(0x0003), 2);
    // The top bit is no code: of 0x8002 just 0x0002 counts. The cast is needed because 0x8002 is
    // too large for a positive short.
    EXPECT_EQ(batch.CountCodes(static_cast<short>(0x8002)), 1);
}

TEST_F(FileTypes, AFileDialogStartsInTheFolderOfWhatItIsGiven)
{
    using dialogs::FileDialogRun;
    struct Case {
        const char *given, *start;
    };
    // A final backslash marks the whole text as a folder. Without one, an existing folder stays as
    // it is, while the last part of C:\Books\Old, which this test does not create, is dropped like
    // a file name.
    for (auto [given, start] : {Case{R"(C:\)", R"(C:\)"},
                                {R"(C:\Books\)", R"(C:\Books)"},
                                {R"(C:\Books\Old)", R"(C:\Books)"},
                                {R"(C:\Books)", R"(C:\Books)"},
                                {R"(\\server\share\)", R"(\\server\share)"}})
        EXPECT_EQ(FileDialogRun::StartFolder(given), start) << given;

    // The macro dialogs start in the company's macro folder.
    SetCurrentDirectory(R"(C:\Books)");
    // The company's macro folder is relative here, so it is joined to the current directory:
    // "Macros" becomes C:\Books\Macros.
    const xc_file_def macros{.kind = "MAC", .directory = "Macros"};
    xc_put_file_control_def(&macros);
    EXPECT_EQ(FileDialogRun::StartFolder(FileDialogRun::DefaultFolder("MAC")), R"(C:\Books\Macros)");
}

TEST_F(FileTypes, AFixedNameIsLookedForUnderItsCode)
{
    MakeFile(R"(C:\Books\Batches\CLOSED.EXB)", "exb", 0x0002);
    EXPECT_TRUE(xio_file_exists("exb", 2));
    EXPECT_FALSE(xio_file_exists("exb", 1));
    EXPECT_TRUE(xio_file_exists("exc", 1)) << "a named type has no fixed names";
}

TEST_F(FileTypes, AnUnknownTypeOrCodeEndsTheProgram)
{
    const std::string noCode = MessageText("kn.err", kn::dialogs::Fault::NoSuchFileCode);
    // Every text contains an empty one, so a message that failed to load would let the cases below
    // pass. This rules that out.
    EXPECT_THAT(noCode, HasSubstr("file code"));
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // The type is reported in small letters however it was given. 0x0010 and place 3 both lie
    // beyond the two codes of exb.
    for (const auto& [call, message] : {Case{[] { knafFileInfo("exq"); }, "No entry for exq in KN.NAM"},
                                        {[] { knafFileInfo("EXQ"); }, "No entry for exq in KN.NAM"},
                                        {[] { knafFileInfo("exb").CountCodes(0x0010); }, noCode},
                                        {[] { knafFileInfo("exb").FileCodeName(3); }, noCode}}) {
        const Outcome outcome = Watch(call);
        EXPECT_EQ(outcome.exitCode, 1) << message;
        EXPECT_THAT(outcome.shown, HasSubstr(message));
    }
}

TEST_F(FileTypes, APathIsMadeInCapitalsAndTakenApartAgain)
{
    SetCurrentDirectory(R"(C:\Books)");
    struct Case {
        const char *folder, *name, *extension, *path, *folderPart, *namePart;
    };
    // "C:" means the root of the drive, an empty folder the current one. An empty extension adds
    // no dot. The last case keeps its leading space in the path but not in FileName, which also
    // takes off the last extension alone: MY.FILE.XXA gives MY.FILE.
    for (auto [folder, name, extension, path, folderPart, namePart] :
         {Case{"C:", "ABC", "xxa", R"(C:\ABC.XXA)", R"(C:\)", "ABC"},
          {"", "abc", "exc", R"(C:\BOOKS\ABC.EXC)", R"(C:\BOOKS\)", "ABC"},
          {R"(C:\Data\)", "plain", "", R"(C:\DATA\PLAIN)", R"(C:\DATA\)", "PLAIN"},
          {R"(C:\DATA)", " MY.FILE", "XXA", R"(C:\DATA\ MY.FILE.XXA)", R"(C:\DATA\)", "MY.FILE"}}) {
        knafFileAccess file;
        file.SetPath(folder, name, extension);
        EXPECT_EQ(file.FilePath, path);
        EXPECT_EQ(file.Folder(), folderPart) << path;
        EXPECT_EQ(file.FileName(), namePart) << path;
    }
    knafFileAccess bare;
    // Set directly, because SetPath would have made the path absolute. Without a backslash the
    // folder ends at the colon, and without either it is empty.
    bare.FilePath = "A:NAME.XXA";
    EXPECT_EQ(bare.Folder(), "A:");
    EXPECT_EQ(bare.FileName(), "NAME");
    bare.FilePath = "NAME.XXA";
    EXPECT_EQ(bare.Folder(), "");
}

} // namespace
} // namespace kn::test
