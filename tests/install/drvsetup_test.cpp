#include "install/drvsetup/setup_dialog.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "tests/support/desktop.h"
#include "tests/support/root.h"

#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kMedia[] = {R"(screen\zd.scr)", R"(wininst\zdreadme.txt)", R"(winhelp\zd.cnt)",
                                  R"(winhelp\zd.hlp)"};
constexpr char kDriverKey[] = R"(Software\Wendmarrow\ODBC)";
const std::string kPrograms = R"(C:\Windows\Start Menu\Programs\)";

// The media lie at the root of drive D. The driver's own setup tells of its start through a pipe.
class Drvsetup : public testing::Test {
protected:
    Drvsetup()
    {
        AddDrive('D');
        MakeMedia("first");
        mkfifo(HostPathOf(R"(C:\started)").c_str(), S_IRWXU);
        PutFile(R"(D:\exe\setup.exe)", "#!/bin/sh\necho started > '" + HostPathOf(R"(C:\started)") + "'\n");
        chmod(HostPathOf(R"(D:\exe\setup.exe)").c_str(), S_IRWXU);
        SetCurrentDirectory(R"(D:\)");
    }

    // Read-only, as on a disc.
    static void MakeMedia(const std::string& edition)
    {
        for (const std::string file : kMedia) {
            std::filesystem::remove(HostPathOf(R"(D:\)" + file));
            PutFile(R"(D:\)" + file, edition + file);
            chmod(HostPathOf(R"(D:\)" + file).c_str(), S_IRUSR);
        }
    }

    static void AddSystem()
    {
        PutFile(R"(C:\KN\Screen\kn.scr)", "");
        ASSERT_TRUE(CreateFolders(R"(C:\KN\wininst)") && CreateFolders(R"(C:\KN\winhelp)"));
        ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory",
                                 R"(C:\KN)"));
    }

    static void RegisterEstimating()
    {
        PutFile(R"(C:\Est\VIRav.exe)", "");
        ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE,
                                 R"(Software\Microsoft\Windows\CurrentVersion\App Paths\VIRav.EXE)", "",
                                 R"(C:\Est\VIRav.exe)"));
    }

    // Answers the messages shown.
    static std::vector<std::string> Run(std::string_view keys)
    {
        gui::TestDriver user;
        user.AcknowledgeBoxes();
        user.Type(keys);
        install::SetupApplication().Main();
        return user.BoxTexts();
    }

    static void AwaitDriverSetup()
    {
        std::string word;
        std::ifstream(HostPathOf(R"(C:\started)")) >> word;
        EXPECT_EQ(word, "started");
    }

    static void ExpectProduct(const std::string& group, const std::string& folder, bool flat,
                              const std::string& edition)
    {
        const auto target = [&](const std::string& file) {
            return JoinPath(folder, flat ? FileNameOf(file) : file);
        };
        for (const std::string file : kMedia)
            EXPECT_EQ(Contents(target(file)), edition + file);
        const auto leadsTo = [&](const char* name) {
            return ShellLink::Load(kPrograms + group + name).value_or(ShellLink{}).target;
        };
        EXPECT_EQ(leadsTo(R"(\ODBC Help.lnk)"), target(kMedia[3]));
        EXPECT_EQ(leadsTo(R"(\Release Notes\Release Notes for ODBC Driver.lnk)"), target(kMedia[1]));
    }

    // An empty folder stands for a product that is not there.
    static void InstallTwice(const std::string& system, const std::string& estimating)
    {
        for (const char* edition : {"first", "second"}) {
            MakeMedia(edition);
            ASSERT_THAT(Run("{Enter}"), IsEmpty());
            AwaitDriverSetup();
            if (!system.empty())
                ExpectProduct("Wendmarrow Applications", system, false, edition);
            if (!estimating.empty())
                ExpectProduct("Orsella Estimating", estimating, true, edition);
        }
        EXPECT_EQ(FolderExists(kPrograms + "Wendmarrow Applications"), !system.empty());
        EXPECT_EQ(FolderExists(kPrograms + "Orsella Estimating"), !estimating.empty());
        EXPECT_EQ(RegQueryString(HKEY_LOCAL_MACHINE, kDriverKey, "ScreenDirectory"),
                  system.empty() ? estimating : system + R"(\screen)");
        EXPECT_EQ(RegQueryString(HKEY_LOCAL_MACHINE, kDriverKey, "OrsellaFileExtns").has_value(),
                  !system.empty());
    }
};

TEST_F(Drvsetup, InstallsBesideTheSystem)
{
    AddSystem();
    InstallTwice(R"(C:\KN)", "");
    EXPECT_FALSE(FolderExists(R"(C:\Windows\temp\screen)"));
}

TEST_F(Drvsetup, InstallsBesideTheEstimatingProductOrWhereItsScreensWerePutBefore)
{
    RegisterEstimating();
    InstallTwice("", R"(C:\Est)");
    ASSERT_TRUE(CreateFolders(R"(C:\Moved)") &&
                RegSetString(HKEY_LOCAL_MACHINE, kDriverKey, "ScreenDirectory", R"(C:\Moved)"));
    InstallTwice("", R"(C:\Moved)");
}

TEST_F(Drvsetup, InstallsBesideBothThoughTheTemporaryFolderStays)
{
    AddSystem();
    RegisterEstimating();
    PutFile(R"(C:\Windows\temp\screen\other.scr)", "");
    InstallTwice(R"(C:\KN)", R"(C:\Est)");
}

TEST_F(Drvsetup, FindsAnOlderEstimatingProductByTheSearchPathAsWritten)
{
    PutFile(R"(C:\vq\vq.scr)", "");
    const std::string drive = HostPathOf(R"(C:\)");
    for (const auto& path : {std::optional<std::string>(), std::optional(drive + "/kn/bin")}) {
        SetEnvironmentVariable("PATH", path);
        EXPECT_THAT(Run(""), ElementsAre("Install Wendmarrow Software before installing the ODBC driver"));
    }
    SetEnvironmentVariable("PATH", drive + "/KN/BIN");
    InstallTwice("", R"(C:\vq)");
}

TEST_F(Drvsetup, AMissingFileIsNamedAndTheDialogStays)
{
    AddSystem();
    const char* const names[] = {"screen", "readme", "help contents", "help"};
    for (size_t missing = 0; missing < std::size(kMedia); ++missing) {
        MakeMedia("first");
        std::filesystem::remove(HostPathOf(R"(D:\)" + std::string(kMedia[missing])));
        const std::string message = std::string("Could not copy ") + names[missing] + " file";
        EXPECT_THAT(Run("{Alt+I}{Alt+I}{Alt+x}"), ElementsAre(message, message));
    }
    EXPECT_FALSE(FolderExists(kPrograms + "Wendmarrow Applications"));

    MakeMedia("first");
    ASSERT_TRUE(DeleteFile(R"(D:\exe\setup.exe)"));
    EXPECT_THAT(Run("{Enter}"), ElementsAre("Could not start the ODBC driver setup"));
    ExpectProduct("Wendmarrow Applications", R"(C:\KN)", false, "first");
}

TEST_F(Drvsetup, RegistryAndShortcutFailuresAreToldAndTheInstallGoesOn)
{
    AddSystem();
    RegisterEstimating();
    PutFile(kPrograms + "Wendmarrow Applications", "in the folder's way");
    ASSERT_TRUE(CreateFolders(kPrograms + R"(Orsella Estimating\ODBC Help.lnk)"));
    std::ofstream(HostRoot() + "/registry/machine/software/wendmarrow/odbc") << "in the key's way";

    ASSERT_THAT(Run("{Enter}"),
                ElementsAre("Could not set screen dir in registry",
                            "Could not set file extensions in registry",
                            "Could not create Wendmarrow Applications folder in Start Menu",
                            "Could not create shortcut for ODBC help in Orsella Estimating group."));
    AwaitDriverSetup();
    EXPECT_TRUE(
        FileExists(kPrograms + R"(Orsella Estimating\Release Notes\Release Notes for ODBC Driver.lnk)"));
}

TEST_F(Drvsetup, NothingIsInstalledWithoutTheShortcutLibraryOrItsFunctions)
{
    AddSystem();
    std::vector<std::string> told;
    for (const char* library : {"MISSING.DLL", "KNSETUP.DLL"}) {
        install::Installer installer(library, [&](const char* message) { told.push_back(message); });
        EXPECT_TRUE(installer.Prepare());
        EXPECT_FALSE(installer.Install());
    }
    EXPECT_THAT(told, ElementsAre("Could not load MISSING.DLL", "Could not load MISSING.DLL",
                                  "Could not load KNSETUP.DLL"));
    EXPECT_FALSE(FileExists(R"(C:\KN\Screen\zd.scr)"));
}

TEST_F(Drvsetup, TheProgramInstallsOnARealDesktop)
{
    AddSystem();
    const Desktop desktop;
    const HANDLE program = CreateProcess({.program = "drvsetup.exe"});
    desktop.AwaitActive("ODBC Installation");
    desktop.Press({"alt+i"});
    AwaitDriverSetup();
    const int code = desktop.AwaitEnd([&] { return GetExitCodeProcess(program); },
                                      [&] {
                                          kill(static_cast<pid_t>(GetProcessId(program)), SIGKILL);
                                          WaitForSingleObject(program, INFINITE);
                                      });
    EXPECT_EQ(code, 0);
    CloseHandle(program);
    ExpectProduct("Wendmarrow Applications", R"(C:\KN)", false, "first");
}

} // namespace
} // namespace kn::test
