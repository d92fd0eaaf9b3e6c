#include "base/path.h"
#include "folders/installation.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "tests/support/medium.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace kn::test {
namespace {

namespace fs = std::filesystem;

TEST(Installation, MakesTheSystemFolderCopiesTheMediumAndMergesItsCatalogueLines)
{
    Medium medium;
    medium.Put("screen/SU.scr", "panels");
    medium.Put("wininst/SU.apl", "SU Suppliers\r\n");
    medium.Put("wininst/SU.fld", " 41 SU supplier code   A   12  8   U\r\n");
    PutFile(R"(C:\Program Files\Wendmarrow\misc\kn.apl)", "AP Payables\r\nSU Old Suppliers\r\n");

    EXPECT_EQ(InstallMedium(medium.folder, "SU"), "");
    EXPECT_EQ(RegQueryString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory"),
              R"(C:\Program Files\Wendmarrow)");
    for (const CString& folder : {knPath::Security(), knPath::Formulas(), knPath::DefaultData()})
        EXPECT_TRUE(FolderExists(std::string(folder))) << folder;
    EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "panels");
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.apl")), "AP Payables\r\nSU Suppliers\r\n");
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.fld")), " 41 SU supplier code   A   12  8   U\r\n");

    // Again: a file of the medium replaces only an older one, and the lines stay as they are.
    PutFile(knPath::Screens("SU.scr"), "changed here");
    EXPECT_EQ(InstallMedium(medium.folder, "SU"), "");
    EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "changed here");
    fs::last_write_time(medium.folder / "screen/SU.scr",
                        fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(InstallMedium(medium.folder, "SU"), "");
    EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "panels");
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.apl")), "AP Payables\r\nSU Suppliers\r\n");
}

// A medium is made before it is installed: the next release may be older than the day the last was put in.
TEST(Installation, ALaterMediumReplacesWhatAnEarlierOnePutIn)
{
    using namespace std::chrono_literals;
    Medium medium;
    const auto made = fs::file_time_type::clock::now() - 24h * 90;
    for (const auto& [edition, age] : {std::pair{"first", made}, {"second", made + 24h * 30}}) {
        medium.Put("dict/sup.dct", edition, age);
        EXPECT_EQ(InstallMedium(medium.folder), "");
        EXPECT_EQ(Contents(knPath::Dictionaries("sup.dct")), edition);
    }
}

// What a company added to an installed dictionary goes into the newer one by the install upgrade, from the
// install folder: a replaced dictionary is kept there, and while one kept earlier still waits there, as the
// one the data files were made of, those replaced after it are kept in their turns.
TEST(Installation, KeepsAReplacedDictionaryForTheInstallUpgrade)
{
    using namespace std::chrono_literals;
    using Replaced = std::vector<std::string>;
    Medium medium;
    const auto made = fs::file_time_type::clock::now() - 24h * 90;
    const std::string kept(knPath::Install("sup.dct"));
    for (const auto& [edition, age, keeps, since] :
         {std::tuple{"first", made, "", Replaced{}},
          {"second", made + 24h, "first", Replaced{}},
          {"third", made + 48h, "first", Replaced{"second"}},
          {"fourth", made + 72h, "first", Replaced{"second", "third"}}}) {
        medium.Put("dict/sup.dct", edition, age);
        EXPECT_EQ(InstallMedium(medium.folder), "");
        EXPECT_EQ(Contents(knPath::Dictionaries("sup.dct")), edition);
        EXPECT_EQ(FileExists(kept) ? Contents(kept) : "", keeps) << edition;
        Replaced replaced;
        for (const std::string& path : DictionariesReplacedSinceKept("SUP.DCT"))
            replaced.push_back(Contents(path));
        EXPECT_EQ(replaced, since) << edition;
    }
    EXPECT_THAT(DictionariesReplacedSinceKept("sup.dct"),
                testing::ElementsAre(knPath::Install(R"(replaced\sup0001.dct)").str(),
                                     knPath::Install(R"(replaced\sup0002.dct)").str()));
    EXPECT_THAT(DictionariesWithReplacedOnes(), testing::ElementsAre("sup.dct"));
}

// The disk fills while a file of the medium is copied over the installed one.
TEST(Installation, AFileThatCannotBeCopiedWholeLeavesTheInstalledOne)
{
    Medium medium;
    EXPECT_EQ(InstallMedium(medium.folder), "");
    PutFile(knPath::Screens("SU.scr"), "installed");
    constexpr rlim_t kRoomLeft = 4096;
    medium.Put("screen/SU.scr", std::string(4 * kRoomLeft, 'n'));
    fs::last_write_time(medium.folder / "screen/SU.scr",
                        fs::file_time_type::clock::now() + std::chrono::hours(1));

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = kRoomLeft;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string failure = InstallMedium(medium.folder);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal);

    EXPECT_THAT(failure, testing::HasSubstr("SU.scr"));
    EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "installed");
}

// A program of the family that runs holds its screens open: the same medium again copies nothing and so
// passes, and a newer one is refused with the system's reason until the program lets go.
TEST(Installation, AFileThatARunningProgramHoldsIsReplacedOnlyOnceItIsLetGo)
{
    Medium medium;
    medium.Put("screen/SU.scr", "panels");
    EXPECT_EQ(InstallMedium(medium.folder), "");
    {
        const File held(knPath::Screens("SU.scr"), GENERIC_READ, kShareAll);
        ASSERT_TRUE(held);
        EXPECT_EQ(InstallMedium(medium.folder), "");
        medium.Put("screen/SU.scr", "newer panels");
        fs::last_write_time(medium.folder / "screen/SU.scr",
                            fs::file_time_type::clock::now() + std::chrono::hours(1));
        const std::string failure = InstallMedium(medium.folder);
        EXPECT_THAT(failure, testing::HasSubstr("SU.scr"));
        EXPECT_THAT(failure, testing::HasSubstr("File is in use"));
        EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "panels");
    }
    EXPECT_EQ(InstallMedium(medium.folder), "");
    EXPECT_EQ(Contents(knPath::Screens("SU.scr")), "newer panels");
}

TEST(Installation, KeepsTheRegisteredSystemFolderAndSaysWhatFailed)
{
    AddDrive('D');
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory", R"(D:\Books)");
    Medium medium;
    medium.Put("dict/sup.dct", "dictionary");
    EXPECT_EQ(InstallMedium(medium.folder), "");
    EXPECT_EQ(Contents(R"(D:\Books\dict\sup.dct)"), "dictionary");
    EXPECT_THAT(InstallMedium((medium.folder / "missing").string()),
                testing::HasSubstr("cannot read the medium"));
}

// The library that merges the lines answers nothing of a catalogue that it could not write. A line that no
// catalogue keeps, such as a remark, is left out by design.
TEST(Installation, SaysSoWhenACatalogueKeepsNoneOfTheMediumsLines)
{
    Medium medium;
    medium.Put("wininst/SU.apl", "; Suppliers\r\nSU Suppliers\r\n");
    medium.Put("wininst/SU.nam", "sup Suppliers\r\n");
    EXPECT_EQ(InstallMedium(medium.folder, "SU"), "");
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.apl")), "SU Suppliers\r\n");
    fs::remove(HostPathOf(knPath::Miscellaneous("kn.nam")));
    fs::create_directories(HostPathOf(knPath::Miscellaneous("kn.nam")));

    EXPECT_THAT(InstallMedium(medium.folder, "SU"), testing::HasSubstr("kn.nam"));
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.apl")), "SU Suppliers\r\n");
}

} // namespace
} // namespace kn::test
