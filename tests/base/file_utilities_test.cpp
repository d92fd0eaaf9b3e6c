#include "base/bit_fields.h"
#include "base/path.h"
#include "platform/sys/registry.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;

namespace {

void SetTemporaryFolder(const char* folder)
{
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "Temporary File Directory", folder);
}

TEST(FileUtilities, MkdirMakesEveryLevelOrSaysWhyNot)
{
    PutFile(R"(C:\file)", "");
    using Case = std::pair<std::string, short>;
    for (auto [path, result] : {Case{R"(C:\a\b\)", 0},
                                {R"(C:\A\B)", 0},
                                {R"(a\c)", 0},
                                {R"(C:\)", 0},
                                {"", 0},
                                {R"(C:\file\b)", 4},
                                {R"(Q:\a)", 5},
                                {R"(\\srv\share\a)", 5},
                                {std::string(300, 'x'), 5}})
        EXPECT_EQ(x_mkdir(path.c_str()), result) << path;
    EXPECT_TRUE(FolderExists(R"(C:\a\b)") && FolderExists(R"(C:\a\c)"));
}

TEST(FileUtilities, ValidPaths)
{
    for (const char* path : {R"(C:\data\file.dat)", "a:b", "caf\xE9"})
        EXPECT_TRUE(x_valid_path(path)) << path;
    for (const CString& path : {CString("ab:c"), {"a/b"}, {"a\tb"}, {"a|b"}, CString('x', 255)})
        EXPECT_FALSE(x_valid_path(path)) << path;
}

TEST(FileUtilities, CopyListAndDelete)
{
    PutFile(R"(C:\d\one.txt)", "1");
    PutFile(R"(C:\d\TWO)", "old");
    PutFile(R"(C:\d\gone.txt)", "");
    EXPECT_TRUE(x_copy_file(R"(C:\d\one.txt)", R"(C:\d\two)"));
    EXPECT_FALSE(x_copy_file(R"(C:\none\one.txt)", R"(C:\d\two)"));
    EXPECT_EQ(Contents(R"(C:\d\two)"), "1");
    EXPECT_TRUE(x_delete_file(R"(C:\d\gone.txt)"));
    EXPECT_FALSE(x_delete_file(R"(C:\d\gone.txt)"));

    std::vector<std::string> names;
    char name[kPathSize];
    ASSERT_TRUE(x_dir_open(R"(C:\d\*.*)"));
    while (x_dir_next(name))
        names.push_back(ToLower(name));
    EXPECT_THAT(names, testing::ElementsAre(".", "..", "one.txt", "two"));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(x_dir_open(R"(C:\none\*.*)"));
}

TEST(FileUtilities, TemporaryNames)
{
    EXPECT_EQ(FolderOf(TempName()), R"(C:\)");
    SetTemporaryFolder(R"(  C:\work\temp)");
    char name[kPathSize];
    x_temp_name(name, true);
    EXPECT_EQ(FolderOf(name), R"(C:\work\temp\)");
    EXPECT_NE(TempName(), name);
    EXPECT_FALSE(FileExists(name));
    SetTemporaryFolder(R"(Q:\gone)");
    EXPECT_EQ(FolderOf(TempName()), R"(C:\)");
}

// The name is a letter, five characters for the process id and five for the call.
TEST(FileUtilities, TemporaryNamesDifferByMoreThanTheProcessId)
{
    for (const char* station : {"a", "b"})
        ASSERT_EQ(0, Child([&] { return PutFile(station, CString(TempName()).Right(5)), 0; }).Wait());
    EXPECT_NE(Contents("a"), Contents("b"));
}

TEST(FileUtilities, AConnectedDriveHasAUniversalName)
{
    namespace fs = std::filesystem;
    const fs::path root = HostRoot();
    AddDrive('C');
    fs::create_directories(root / "network/srv/books");
    fs::create_directory_symlink(root / "network/srv/books", root / "drives/n");
    EXPECT_TRUE(x_remote_drive('N' - 'A'));
    EXPECT_FALSE(x_remote_drive('C' - 'A'));
    EXPECT_EQ(knUniversalName(R"(n:\a\b)"), R"(\\srv\books\a\b)");
    EXPECT_EQ(knUniversalName("N:a"), "N:a");
    SetTemporaryFolder(R"(N:\temp)");
    EXPECT_EQ(FolderOf(TempName(true)), R"(\\srv\books\temp\)");
}

TEST(FileUtilities, IdsAndBitFields)
{
    EXPECT_EQ(static_cast<uint16_t>(x_file_id("aB")), 0x8440);
    using Case = std::pair<const char*, const char*>;
    for (auto [code, back] : {Case{"gl", "GL"}, {"AzM", "AZM"}, {"A", ""}, {"ABCD", ""}}) {
        char letters[4];
        x_file_id_abbr(x_file_id(code), letters);
        EXPECT_STREQ(letters, back);
    }
    short word = -1;
    x_put_short_bits(&word, 3, 3, 5);
    EXPECT_EQ(static_cast<uint16_t>(word), 0xFFEF);
    EXPECT_EQ(x_get_short_bits(word, 12, 4), 15);
    int32_t wide = 1;
    x_put_long_bits(&wide, 1, 31, INT32_MAX);
    EXPECT_EQ(wide, -1);
    EXPECT_EQ(x_get_long_bits(wide, 1, 31), INT32_MAX);
}

} // namespace
