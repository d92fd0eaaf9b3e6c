// What a data folder keeps from one run of a program to the next: each run is a process of its own.

#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/detail/folder_windows.h"
#include "folders/interface_setup.h"
#include "folders/security.h"
#include "tests/screen/fixture.h"

#include <sys/stat.h>

namespace kn::test {
namespace {

using namespace folders;
using namespace std::string_literals;

constexpr std::string_view kReport = R"(C:\report.txt)", kShown = R"(C:\shown.txt)";

using Plan = std::function<void(gui::TestDriver&)>;

// A program's run in a process of its own. It starts up as every program does, in that folder, while the
// user does what `startUp` queued; then the user works, and the run writes its report and the texts of the
// boxes it showed. The answer is whether it started.
bool RunProgram(
    std::string_view folder, const Plan& startUp, const Plan& work = [](gui::TestDriver&) {},
    const std::function<std::string()>& report = [] { return CompanyName(); })
{
    return Child([&] {
               SetCurrentDirectory(folder);
               gui::TestDriver user;
               Application application;
               user.AcknowledgeBoxes();
               startUp(user);
               const bool started = application.InitInstance() && application.InitForeground();
               if (started)
                   work(user);
               std::string shown;
               for (const auto& box : user.Boxes())
                   shown += box.text + '\n';
               PutFile(kReport, report());
               PutFile(kShown, shown);
               return started ? 0 : 1;
           }).Wait() == 0;
}

std::string Report()
{
    return Contents(kReport);
}

// The texts of its boxes, a line each.
std::string Shown()
{
    return Contents(kShown);
}

std::string Misc(const char* name)
{
    return Contents(knPath::Miscellaneous(name));
}

class Restart : public testing::Test {
protected:
    Restart()
    {
        InstallPanels();
        OprFile().Create();
        AddDrive('D');
        PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
        PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N E Y GL Ledger\n");
    }

    // The company in C:\ACME, which is made the current folder.
    static void MakeAcme()
    {
        ASSERT_TRUE(CreateFolders(R"(C:\ACME)") && SetCurrentDirectory(R"(C:\ACME)"));
        xc_init_control_file();
        const xc_control_def company{.name = "Acme", .folder_setting = 1};
        xc_put_control_def(&company);
        ASSERT_TRUE(WriteFirstControlFile());
    }
};

TEST_F(Restart, AFirstFolderIsFoundAgainFromAnotherDrive)
{
    // No folder anywhere yet: the user types where the first is to be.
    umask(022);
    ASSERT_TRUE(RunProgram(
        "C:\\",
        [](gui::TestDriver& user) {
            user.Type("{Alt+P}");
            user.Then([&] {
                user.AnswerBox(IDYES);
                PutText(xw_active_window(), 1, R"(C:\BOOKS\ACME)");
                user.Type("{Enter}{F2}");
            });
            user.Then([&] { user.Type("{Enter}"); });
        },
        [](gui::TestDriver&) {},
        [] { return KNGetApplication()->StationName().str() + '\n' + CompanyName(); }))
        << Report();
    const std::string station = Report().substr(0, Report().find('\n'));
    EXPECT_EQ(Report(), station + "\nNew company");
    EXPECT_EQ(ModeOf(R"(C:\BOOKS\ACME)"), kCompanyFolderMode) << "only the company's group may enter it";
    EXPECT_EQ(ModeOf(R"(C:\BOOKS)"), 0755);
    EXPECT_THAT(Shown(),
                testing::HasSubstr("This directory holds no company.\r\rDo you want to create one there?"));
    EXPECT_EQ(Misc("kn.dir"), "\\BOOKS\\ACME\r\n");
    std::string record(20, '\0');
    station.copy(record.data(), 15);
    record[16] = 0x0C; // C: and D:
    EXPECT_EQ(Misc("kn.drv"), record);
    const std::string control = Contents(R"(C:\BOOKS\ACME\kn.ctl)");
    EXPECT_EQ(control.size(), 241u + 264);
    EXPECT_EQ(control.substr(0, 16), std::string("1.3\0\0\0\1\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(control.substr(16, 12), "New company"s + '\0');
    EXPECT_EQ(control.substr(16 + 150, 4), "\1\0\0\0"s); // the folder setting of a new file, no batch totals
    const std::string miscellaneous(knPath::Miscellaneous());
    EXPECT_EQ(control.substr(241, 8), "prx\0\0\0\0\0"s);
    EXPECT_EQ(control.substr(249, miscellaneous.size() + 1), miscellaneous + '\0');

    // The next run starts where there is no company, and a search of all drives finds the folder.
    ASSERT_TRUE(RunProgram(
        "D:\\",
        [](gui::TestDriver& user) {
            user.Type("{Alt+A}");
            user.Then([&] { user.Type("{Enter}"); });
            user.Then([&] { user.Type("{Enter}"); });
        },
        [](gui::TestDriver&) {}, [] { return CompanyName() + ' ' + GetCurrentDirectory(); }))
        << Report();
    EXPECT_EQ(Report(), "New company C:\\BOOKS\\ACME");
    EXPECT_EQ(Misc("kn.dir"), "\\BOOKS\\ACME\r\n");
}

TEST_F(Restart, SettingsChangedInTheirWindowsAreThereNextTime)
{
    MakeAcme();
    const std::string before = Contents("kn.ctl");

    const Plan nothing = [](gui::TestDriver&) {};
    // Cancel, and the close box answered No, change nothing.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, [](gui::TestDriver& user) {
        user.Then([&] {
            PutText(xw_active_window(), 1, "Dropped");
            user.Type("{Esc}");
        });
        (new knFolderSettingsTask)->Start();
        user.Then([&] {
            user.AnswerBox(IDNO);
            user.Type("dropped");
        });
        user.Then([&] { user.ClickCloseBox(_xw_get_hwnd(xw_active_window())); });
        (new knFileLocationsTask)->Start();
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        user.AnswerBox(IDYES);
        user.Type("{Right}{Space}{Esc}");
        user.Settle();
    })) << Report();
    EXPECT_THAT(Shown(),
                testing::HasSubstr("Do you want to save changes to File Locations?\nCancel changes?\n"));
    EXPECT_EQ(Contents(R"(C:\ACME\kn.ctl)"), before);

    // OK in each window keeps its change.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, [](gui::TestDriver& user) {
        user.Then([&] {
            PutText(xw_active_window(), 1, "Apex");
            user.Type("{F2}");
        });
        (new knFolderSettingsTask)->Start();
        user.Then([&] { user.Type("{Down}"); });
        user.Then([&] {
            PutText(xw_active_window(), 6, R"(D:\Macros)");
            user.Type("{F2}");
        });
        (new knFileLocationsTask)->Start();
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        user.Type("{Right}{Space}{F2}");
        user.Settle();
    })) << Report();

    // Read by the next run.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, nothing, [] {
        xc_file_def macros{.kind = "MAC"};
        xc_get_file_control_def(&macros);
        xc_interface_def own{};
        xc_get_interface_def(&own);
        return Format("%s %s %d", CompanyName().c_str(), macros.directory, own.posting);
    }));
    EXPECT_EQ(Report(), "Apex D:\\Macros\\ 2");
}

TEST_F(Restart, ASecondWriterIsWarned)
{
    MakeAcme();

    const Event holding, done;
    Child writer([&] {
        const short file = xc_open_control_file(ControlFileMode::Write);
        holding.Set();
        done.Wait();
        xc_cls_control_file(file);
        return 0;
    });
    holding.Wait();
    EXPECT_TRUE(RunProgram(R"(C:\ACME)", [](gui::TestDriver&) {},
                           [](gui::TestDriver&) { (new knFolderSettingsTask)->Start(); }));
    done.Set();
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(Report(), "Acme");
    EXPECT_THAT(Shown(),
                testing::HasSubstr("The file that contains application settings\ris in use by another "
                                   "task or workstation."));
}

} // namespace
} // namespace kn::test
