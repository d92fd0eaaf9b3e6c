// What a data folder keeps from one run of a program to the next: each run is a process of its own.

#include "folders/control.h"
#include "folders/detail/folder_windows.h"
#include "folders/folder_list.h"
#include "folders/folder_tasks.h"
#include "folders/interface_setup.h"
#include "folders/select_folder.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using namespace folders;
using namespace std::string_literals;

constexpr std::string_view kReport = R"(C:\report.txt)";

using Plan = std::function<void(Session&)>;

// A program's run in a process of its own. It starts in the folder as a program does, after `startUp` has
// queued what the user does meanwhile; then the user works, and it writes the report. The answer is whether
// it started.
bool RunProgram(
    std::string_view folder, const Plan& startUp, const Plan& work = [](Session&) {},
    const std::function<std::string()>& report = [] { return CompanyName(); })
{
    return Child([&] {
               SetCurrentDirectory(folder);
               Session session;
               session.application.SetStationName("Station");
               session.user.AcknowledgeBoxes();
               startUp(session);
               LoadControlFile();
               const bool started = !CompanyName().empty() || x_select_folder(0, 0);
               if (started)
                   work(session);
               std::string shown;
               for (const auto& box : session.user.Boxes())
                   shown += box.text + '\n';
               PutFile(kReport, report() + '\n' + shown);
               return started ? 0 : 1;
           }).Wait() == 0;
}

std::string Report()
{
    return Contents(kReport);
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
        AddDrive('D');
        PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
        PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N E Y GL Ledger\n");
    }
};

TEST_F(Restart, AFirstFolderIsFoundAgainFromAnotherDrive)
{
    // No folder anywhere yet: the user types where the first is to be.
    ASSERT_TRUE(RunProgram("C:\\", [](Session& session) {
        session.user.Type("{Alt+P}");
        session.user.Then([&] {
            session.user.AnswerBox(IDYES);
            PutText(xw_active_window(), 1, R"(C:\BOOKS\ACME)");
            session.user.Type("{Enter}{F2}");
        });
        session.user.Then([&] { session.user.Type("{Enter}"); });
    })) << Report();
    EXPECT_EQ(Report(),
              "New company\nThis directory holds no company.\r\rDo you want to create one there?\n");
    EXPECT_EQ(Misc("kn.dir"), "\\BOOKS\\ACME\r\n");
    EXPECT_EQ(Misc("kn.drv"), "Station\0\0\0\0\0\0\0\0\0\x0C\0\0\0"s);
    const std::string control = Contents(R"(C:\BOOKS\ACME\kn.ctl)");
    EXPECT_EQ(control.size(), 241u + 264);
    EXPECT_EQ(control.substr(0, 16), std::string("1.3\0\0\0\1\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(control.substr(16, 12), "New company"s + '\0');

    // The next run starts where there is no company, and a search of all drives finds the folder.
    ASSERT_TRUE(RunProgram(
        "D:\\",
        [](Session& session) {
            session.user.Type("{Alt+A}");
            session.user.Then([&] { session.user.Type("{Enter}"); });
            session.user.Then([&] { session.user.Type("{Enter}"); });
        },
        [](Session&) {}, [] { return CompanyName() + ' ' + GetCurrentDirectory(); }))
        << Report();
    EXPECT_EQ(Report(), "New company C:\\BOOKS\\ACME\n");
    EXPECT_EQ(Misc("kn.dir"), "\\BOOKS\\ACME\r\n");
}

TEST_F(Restart, SettingsChangedInTheirWindowsAreThereNextTime)
{
    ASSERT_TRUE(CreateFolders(R"(C:\ACME)") && SetCurrentDirectory(R"(C:\ACME)"));
    xc_init_control_file();
    const xc_control_def company{.name = "Acme", .folder_setting = 1};
    xc_put_control_def(&company);
    ASSERT_TRUE(WriteFirstControlFile());
    const std::string before = Contents("kn.ctl");

    const Plan nothing = [](Session&) {};
    // Cancel, and the close box answered No, change nothing.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, [](Session& session) {
        session.user.Then([&] {
            PutText(xw_active_window(), 1, "Dropped");
            session.user.Type("{Esc}");
        });
        (new knFolderSettingsTask)->Start();
        session.user.Then([&] {
            session.user.AnswerBox(IDNO);
            session.user.Type("dropped");
        });
        session.user.Then([&] { session.user.ClickCloseBox(_xw_get_hwnd(xw_active_window())); });
        (new knFileLocationsTask)->Start();
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        session.user.AnswerBox(IDYES);
        session.user.Type("{Right}{Space}{Esc}");
        session.user.Settle();
    })) << Report();
    EXPECT_EQ(Report(), "Acme\nDo you want to save changes to File Locations?\nCancel changes?\n");
    EXPECT_EQ(Contents(R"(C:\ACME\kn.ctl)"), before);

    // OK in each window keeps its change.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, [](Session& session) {
        session.user.Then([&] {
            PutText(xw_active_window(), 1, "Apex");
            session.user.Type("{F2}");
        });
        (new knFolderSettingsTask)->Start();
        session.user.Then([&] { session.user.Type("{Down}"); });
        session.user.Then([&] {
            PutText(xw_active_window(), 6, R"(D:\Macros)");
            session.user.Type("{F2}");
        });
        (new knFileLocationsTask)->Start();
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        session.user.Type("{Right}{Space}{F2}");
        session.user.Settle();
    })) << Report();

    // Read by the next run.
    ASSERT_TRUE(RunProgram(R"(C:\ACME)", nothing, nothing, [] {
        xc_file_def macros{.kind = "MAC"};
        xc_get_file_control_def(&macros);
        xc_interface_def own{};
        xc_get_interface_def(&own);
        return Format("%s %s %d", CompanyName().c_str(), macros.directory, own.posting);
    }));
    EXPECT_EQ(Report(), "Apex D:\\Macros\\ 2\n");
}

TEST_F(Restart, ASecondWriterIsWarned)
{
    ASSERT_TRUE(CreateFolders(R"(C:\ACME)") && SetCurrentDirectory(R"(C:\ACME)"));
    xc_init_control_file();
    const xc_control_def company{.name = "Acme", .folder_setting = 1};
    xc_put_control_def(&company);
    ASSERT_TRUE(WriteFirstControlFile());

    const Event holding, done;
    Child writer([&] {
        const short file = xc_open_control_file(ControlFileMode::Write);
        holding.Set();
        done.Wait();
        xc_cls_control_file(file);
        return 0;
    });
    holding.Wait();
    EXPECT_TRUE(
        RunProgram(R"(C:\ACME)", [](Session&) {}, [](Session&) { (new knFolderSettingsTask)->Start(); }));
    done.Set();
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(Report(), "Acme\nThe file that contains application settings\ris in use by another task or "
                        "workstation.\n");
}

} // namespace
} // namespace kn::test
