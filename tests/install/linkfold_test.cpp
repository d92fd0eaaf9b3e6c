/*
 * Runs the exported functions of a shortcut library on a test file tree and checks what they
 * return and what they leave on disk. The tests lay out links with Put, call an export through the
 * LINKFOLD macro, then read the links back or look for the files. Adding needs the program folder
 * to be there first, while fixing and removing look for existing links in the Start menu and on
 * the desktop. An answer of 1 means success and 0 failure, except in the last test, where 0 is the
 * COM success code.
 */
#include "install/linkfold/linkfold.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "tests/install/exports.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

#define LINKFOLD(name) KN_EXPORT("LINKFOLD.DLL", name)

namespace kn::test {
namespace {

// Ends in a backslash, so that a file name or a subfolder can be appended directly.
const std::string kGroup = R"(C:\Windows\Start Menu\Programs\Wendmarrow Applications\)";

// A failed ASSERT_TRUE returns from this helper alone: the test counts as failed but goes on with
// its next line.
void Put(const std::string& path, const ShellLink& link)
{
    ASSERT_TRUE(CreateFolders(FolderOf(path)) && link.Save(path));
}

TEST(Linkfold, AddsToTheUsersMenuOrToThatOfAllUsers)
{
    // Nothing has made the Books folder yet, and adding a shortcut does not make it.
    EXPECT_EQ(LINKFOLD(AddShortcut)("Books", "Too early", "x"), 0);
    for (const std::string menu :
         {R"(C:\Windows\Start Menu)", R"(C:\Windows\Profiles\All Users\Start Menu)"}) {
        // Once the second pass has made the all-users profile folder, the exports use the menu
        // there instead of the one from the first pass.
        ASSERT_TRUE(CreateFolders(FolderOf(menu)));
        // Both calls answer 1, so a folder that is already there counts as success.
        EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)("Books") + LINKFOLD(CreateWendmarrowFolder)("Books"), 2);
        // The name may include a folder: the link lands in Release Notes, which the folder call
        // made, and the whole name is kept as the link's fourth field.
        EXPECT_EQ(LINKFOLD(AddShortcut)("Books", R"(Release Notes\News)", R"(C:\news.txt)"), 1);
        EXPECT_EQ(ShellLink::Load(menu + R"(\Programs\Books\Release Notes\News.lnk)"),
                  (ShellLink{R"(C:\news.txt)", "", "", R"(Release Notes\News)"}));
    }
}

TEST(Linkfold, MakesTheProgramFolderLevelByLevelBelowAMenuThatExists)
{
    const std::string menu = R"(C:\Users\Ann\Start Menu)";
    // The registry value decides which menu is used; as long as that folder is missing, the call
    // fails without creating it.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kShellFoldersKey, "Start Menu", menu));
    EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)("Books"), 0);
    EXPECT_FALSE(FolderExists(menu));

    ASSERT_TRUE(CreateFolders(menu));
    // Each level is one folder: the part before a backslash must be there already.
    EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)(R"(Books\2026)"), 0);
    EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)("Books"), 1);
    EXPECT_TRUE(FolderExists(menu + R"(\Programs\Books\Release Notes)"));
    EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)(R"(Books\2026)"), 1);

    PutFile(menu + R"(\Programs\Ledgers)", "a file in the way");
    EXPECT_EQ(LINKFOLD(CreateWendmarrowFolder)("Ledgers"), 0);
}

TEST(Linkfold, FixesEachShortcutOnceAndLeavesOtherFilesAlone)
{
    Put(kGroup + "a.lnk", {R"(c:\old\old\app.exe)", "-x", R"(d:\old)", "App"});
    PutFile(kGroup + "b.lnk", "not a shortcut");
    Put(R"(C:\Windows\Desktop\cLNK)", {R"(c:\new\app.exe)", "", R"(c:\Old)"});
    Put(R"(C:\Elsewhere\d.lnk)", {R"(c:\old)"});
    // Makes d.lnk reachable from inside the group. It must stay unfixed, which shows that the
    // search does not follow links to folders.
    std::filesystem::create_directory_symlink(HostPathOf("Elsewhere"), HostPathOf(kGroup + "link"));

    EXPECT_EQ(LINKFOLD(FixShortcutPath)(R"(\OLD)"), 1);
    // Case is ignored in the search. A field that holds the text is put in capitals and loses its
    // first occurrence, so c:\old\old\app.exe keeps one OLD, and d:\old becomes D:.
    EXPECT_EQ(ShellLink::Load(kGroup + "a.lnk"), (ShellLink{R"(C:\OLD\APP.EXE)", "-x", "D:", "App"}));
    EXPECT_EQ(Contents(kGroup + "b.lnk"), "not a shortcut");
    EXPECT_EQ(ShellLink::Load(R"(C:\Windows\Desktop\cLNK)"), (ShellLink{R"(c:\new\app.exe)", "", "C:"}));
    EXPECT_EQ(ShellLink::Load(R"(C:\Elsewhere\d.lnk)")->target, R"(c:\old)");

    EXPECT_EQ(LINKFOLD(AddShortcut)("Wendmarrow Applications", "e", "e.exe"), 1);
    EXPECT_EQ(ShellLink::Load(kGroup + "e.lnk"), (ShellLink{"e.exe", "", "", "e"}));
}

TEST(Linkfold, AShortcutInUseFailsAFixAndIsSkippedByARemoval)
{
    Put(kGroup + "a.lnk", {R"(c:\old\app.exe)"});
    Put(kGroup + "b.lnk", {R"(c:\old\app.exe)"});
    // Sharing for reading alone keeps others from writing or deleting a.lnk while this handle is
    // open.
    const File held(kGroup + "a.lnk", GENERIC_READ, FILE_SHARE_READ);

    // The answer is 0 because of a.lnk, yet b.lnk is still fixed: one failure does not end the
    // pass.
    EXPECT_EQ(LINKFOLD(FixShortcutPath)(R"(C:\OLD)"), 0);
    EXPECT_EQ(ShellLink::Load(kGroup + "b.lnk"), ShellLink{R"(\APP.EXE)"});
    EXPECT_EQ(LINKFOLD(RemoveShortcuts)("app.exe"), 1);
    EXPECT_TRUE(FileExists(kGroup + "a.lnk") && !FileExists(kGroup + "b.lnk"));
}

TEST(Linkfold, RemovesByTargetOrArgumentsButNeverByAnEmptyText)
{
    Put(kGroup + "a.lnk", {R"(c:\gl\gl.exe)"});
    PutFile(kGroup + "b.lnk", "not a shortcut");
    Put(kGroup + "c.lnk", {"run.exe", "GL.EXE"});
    Put(kGroup + "d.lnk", {"ap.exe", "", "gl.exe", "gl.exe"});

    EXPECT_EQ(LINKFOLD(RemoveShortcuts)("") + LINKFOLD(RemoveShortcuts)(nullptr), 2);
    EXPECT_EQ(FindFiles(kGroup + "*.lnk").size(), 4u);
    // Matches the target of a.lnk and the arguments of c.lnk. In d.lnk the text stands only in the
    // third and fourth fields, which do not count, so two of four files remain.
    EXPECT_EQ(LINKFOLD(RemoveShortcuts)("Gl.exe"), 1);
    EXPECT_EQ(FindFiles(kGroup + "*.lnk").size(), 2u);
    EXPECT_TRUE(FileExists(kGroup + "b.lnk") && FileExists(kGroup + "d.lnk"));
}

// A machine with profiles but no profile for all users gets its shortcuts in the user's Start menu, which
// lies outside the profiles; a profile's own shortcuts go as well, and another program's of that name stays.
TEST(Linkfold, RemovesTheShortcutsItAddedBesideProfilesOfOthers)
{
    const std::string others = R"(C:\Windows\Profiles\Bob\Desktop\ODBC Help.lnk)";
    Put(others, {R"(C:\Other\odbc.hlp)"});
    Put(R"(C:\Windows\Profiles\Ann\Start Menu\Programs\Help.lnk)", {R"(C:\KN\winhelp\zd.hlp)"});
    ASSERT_EQ(LINKFOLD(CreateWendmarrowFolder)("Wendmarrow Applications"), 1);
    ASSERT_EQ(LINKFOLD(AddShortcut)("Wendmarrow Applications", "ODBC Help", R"(C:\KN\winhelp\zd.hlp)"), 1);
    Put(R"(C:\Windows\Desktop\ODBC Help.lnk)", {R"(C:\KN\winhelp\zd.hlp)"});

    EXPECT_EQ(LINKFOLD(RemoveShortcuts)("zd.hlp"), 1);
    for (const char* path : {R"(C:\Windows\Profiles\Ann\Start Menu\Programs\Help.lnk)",
                             R"(C:\Windows\Start Menu\Programs\Wendmarrow Applications\ODBC Help.lnk)",
                             R"(C:\Windows\Desktop\ODBC Help.lnk)"})
        EXPECT_FALSE(FileExists(path)) << path;
    EXPECT_TRUE(FileExists(others));
}

TEST(Linkfold, RemovesReadmesFromTheProgramFolderOnly)
{
    // The first is kept although its target is readme.txt, since the link's own name decides; the
    // second lies in a subfolder, which is not searched.
    const std::string kept[] = {kGroup + "Ledger.lnk", kGroup + R"(Release Notes\Readme.lnk)",
                                R"(C:\Windows\Start Menu\Programs\Other\Readme.lnk)"};
    const std::string removed[] = {kGroup + "GL ReadMe.lnk", kGroup + "Release notes for GL.lnk"};
    for (const std::string& path : kept)
        Put(path, {"readme.txt"});
    for (const std::string& path : removed)
        Put(path, {"x"});

    EXPECT_EQ(LINKFOLD(RemoveReadmeFiles)(), 1);
    for (const std::string& path : kept)
        EXPECT_TRUE(FileExists(path)) << path;
    for (const std::string& path : removed)
        EXPECT_FALSE(FileExists(path)) << path;
}

TEST(Linkfold, OneProfilesEmptyProgramFolderDoesNotSpareTheReadmesOfOthers)
{
    const std::string profiles = R"(C:\Windows\Profiles\)",
                      group = R"(\Start Menu\Programs\Wendmarrow Applications\)";
    ASSERT_TRUE(CreateFolders(profiles + "Ann" + group));
    Put(profiles + "Bob" + group + "Readme.lnk", {"x"});
    Put(kGroup + "Readme.lnk", {"x"});

    // The empty folder of one profile makes the answer 0, but the search still goes on to the
    // others.
    EXPECT_EQ(LINKFOLD(RemoveReadmeFiles)(), 0);
    EXPECT_FALSE(FileExists(profiles + "Bob" + group + "Readme.lnk"));
    EXPECT_FALSE(FileExists(kGroup + "Readme.lnk"));
}

TEST(Linkfold, IsAServerWithoutClasses)
{
    // Points at itself so that it is not null beforehand; the check below then proves that the
    // call cleared it.
    void* object = &object;
    EXPECT_LT(LINKFOLD(DllGetClassObject)(nullptr, nullptr, &object), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(LINKFOLD(DllRegisterServer)(), 0);
    EXPECT_EQ(LINKFOLD(DllCanUnloadNow)(), 0);
}

} // namespace
} // namespace kn::test
