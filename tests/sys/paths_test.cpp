/*
 * Gives DOS-style paths to the file and drive calls and checks the full names, entries and errors
 * that come back, with real files under a host root folder. The current drive and the folder
 * remembered for a drive are state shared by these calls, so the order in which a test sets them
 * decides what a relative path means later. Searches go through Names, which keeps the order of
 * FindFiles, so the expected lists fix the sorting too. A failed path call shows as an empty
 * string, a failed open as an error code read straight after it.
 */
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

std::vector<std::string> Names(std::string_view pattern)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : FindFiles(pattern))
        names.push_back(entry.name);
    return names;
}

TEST(Paths, AreCompletedFromTheCurrentFolderOfTheirDrive)
{
    AddDrive('D');
    ASSERT_TRUE(CreateFolders(R"(C:\Books\2026)") && CreateFolders(R"(D:\Spare)"));
    // D: comes first and C: last, so C: ends up as the current drive while D: keeps its own
    // folder. That is why "kn.ctl" completes to C:\Books\kn.ctl but "d:x" to D:\Spare\x.
    ASSERT_TRUE(SetCurrentDirectory(R"(d:\Spare\)") && SetCurrentDirectory(R"(C:\Books)"));

    struct Case {
        std::string given, full;
    };
    // Doubled separators collapse, a slash counts as a backslash and a final dot is dropped, so
    // \a\\b/c. becomes C:\a\b\c. Climbing with ".." stops at the drive's root or at the share, and
    // a path that cannot be completed gives "".
    for (const auto& [given, full] : {Case{"kn.ctl", R"(C:\Books\kn.ctl)"},
                                      {"D:", R"(D:\Spare)"},
                                      {"d:x", R"(D:\Spare\x)"},
                                      {R"(\a\\b/c.)", R"(C:\a\b\c)"},
                                      {R"(..\..\..\etc)", R"(C:\etc)"},
                                      {R"(\\srv\share\..\..\x)", R"(\\srv\share\x)"},
                                      {R"(\\..\..\x)", ""},
                                      {"a|b", ""},
                                      {std::string(300, 'x'), ""}})
        EXPECT_EQ(GetFullPathName(given), full) << given;

    EXPECT_FALSE(SetCurrentDirectory("missing"));
    EXPECT_TRUE(SetCurrentDirectory("D:"));
    EXPECT_EQ(GetCurrentDirectory(), R"(D:\Spare)");
    // Bit 0 stands for A:, so C: and D: are bits 2 and 3.
    EXPECT_EQ(GetLogicalDrives(), 0b1100u);
}

TEST(Paths, BadOnesGiveTheirError)
{
    PutFile("file", "");
    struct Case {
        std::string path;
        DWORD error;
    };
    // The explicit length 3 keeps the null byte inside the name; without it the string would end
    // at "a" and test an ordinary missing file.
    for (const auto& [path, error] : {Case{"missing", ERROR_FILE_NOT_FOUND},
                                      {R"(missing\x)", ERROR_PATH_NOT_FOUND},
                                      {R"(file\x)", ERROR_PATH_NOT_FOUND},
                                      {R"(Q:\x)", ERROR_INVALID_DRIVE},
                                      {R"(\\no\share\x)", ERROR_BAD_NETPATH},
                                      {"*.dat", ERROR_INVALID_NAME},
                                      {std::string("a\0b", 3), ERROR_INVALID_NAME},
                                      {R"(C:\)", ERROR_ACCESS_DENIED},
                                      {std::string(5000, 'x'), ERROR_FILENAME_EXCED_RANGE}}) {
        EXPECT_FALSE(File(path, GENERIC_READ, kShareAll)) << path;
        EXPECT_EQ(GetLastError(), error) << path;
    }
}

TEST(Paths, AnotherSpellingIsTheSameEntry)
{
    PutFile("Caf\xE9\\Ledger.dat", "old");
    EXPECT_EQ(ReadWholeFile("CAF\xC9\\LEDGER.DAT"), "old");
    ASSERT_TRUE(SetCurrentDirectory("caf\xE9"));
    EXPECT_FALSE(File("LEDGER.dat", kReadWrite, kShareNone, CREATE_NEW));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // Writing through another spelling keeps the name as first stored; the move further down is
    // what changes its case.
    EXPECT_TRUE(WriteWholeFile("ledger.DAT", "new"));
    EXPECT_THAT(Names("l*"), ElementsAre("Ledger.dat"));
    EXPECT_TRUE(MoveFile("ledger.dat", "LEDGER.DAT"));
    EXPECT_THAT(Names("*.*"), ElementsAre(".", "..", "LEDGER.DAT"));
}

TEST(Paths, SearchesMatchAsDosDoesAndShowLinks)
{
    for (const char* name : {"b.SEC", "A.sec", "plain", "a.secx"})
        PutFile(name, "123");
    // The link leads back to the folder that holds it, so a walk that followed it would not end.
    // Hence its entry is a folder but not a subfolder.
    fs::create_directory_symlink(".", HostPathOf("loop"));

    EXPECT_THAT(Names("*.*"), ElementsAre("A.sec", "a.secx", "b.SEC", "loop", "plain"));
    EXPECT_THAT(Names(R"(C:\?.Sec)"), ElementsAre("A.sec", "b.SEC"));
    EXPECT_THAT(Names("*."), ElementsAre("loop", "plain"));
    EXPECT_THAT(Names("*.none"), ElementsAre());
    EXPECT_EQ(FindFiles("plain").at(0).size, 3);
    const FolderEntry loop = FindFiles("loop").at(0);
    EXPECT_TRUE(loop.IsFolder() && !loop.IsSubfolder());
}

TEST(Paths, ADriveLinkedToAShareIsRemote)
{
    const fs::path share = fs::path(HostRoot()) / "network/Office/Books";
    fs::create_directories(share);
    fs::create_directory_symlink(share, fs::path(HostRoot()) / "drives/n");
    PutFile(R"(N:\gl\kn.ctl)", "shared");

    EXPECT_EQ(GetDriveType('N'), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveType('C'), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType('X'), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(WNetGetConnection('n'), R"(\\Office\Books)");
    EXPECT_EQ(ReadWholeFile(R"(\\OFFICE\books\GL\kn.ctl)"), "shared");
    // The host folder can be reached both through the share and through N:, and the drive letter
    // wins. A host path outside the root has no DOS name.
    EXPECT_EQ(DosPathOf((share / "gl").string()), R"(N:\gl)");
    EXPECT_EQ(DosPathOf("/usr"), "");
}

} // namespace
} // namespace kn::test
