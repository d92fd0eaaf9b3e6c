/*
 * Runs the folder, settings, file location and interface windows with queued keystrokes, and
 * checks what they leave in memory and on disk. A step handed to `user.Then` is kept until a
 * window is up, and the steps run in the order in which they were queued. A task's `Start` and the
 * `x_` calls that show a window return after it has closed, so their steps must be queued first.
 * `xc_interface_setup` returns while its window is still open, so its steps may follow it and
 * `user.Settle` lets them run. Tests that care about the stored state call `Restart` before they
 * read settings, since the settings in memory would otherwise answer for the file.
 */
#include "base/dates.h"
#include "datafile/internal/file_block.h"
#include "datafile/knio.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/detail/folder_windows.h"
#include "folders/detail/search_progress.h"
#include "folders/interface_setup.h"
#include "platform/gui/windows.h"
#include "platform/sys/detail/faults.h"
#include "tests/screen/fixture.h"
#include "tests/support/data_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace kn::test {
namespace {

using namespace folders;
using namespace std::string_literals;

// The user, the application and the frame window come from `Screens`. The helpers work on the
// current directory, which is the open company's folder, so the order in which a test makes its
// companies decides which of them is open.
class FolderWindows : public Screens {
protected:
    FolderWindows()
    {
        // Longer than the 15 characters that a drive record has for a name, so the tests of kn.drv
        // also see it cut, to "A rather long s".
        application.SetStationName("A rather long station name");
        // Boxes for which a test queues no answer are acknowledged, and `user.Boxes()` keeps them
        // for checking.
        user.AcknowledgeBoxes();
        xc_init_control_file();
    }

    // Leaves the new folder as the current one. Settings that are already in memory are not
    // cleared, so a file location or an interface put there beforehand is written into the new
    // control file too; some tests rely on this. A failed ASSERT here ends this helper but not the
    // test that called it.
    static void MakeCompany(std::string_view folder, std::string_view name)
    {
        ASSERT_TRUE(CreateFolders(folder) && SetCurrentDirectory(folder));
        xc_control_def company{.folder_setting = 1};
        CopyText(company.name, name);
        xc_put_control_def(&company);
        ASSERT_TRUE(WriteFirstControlFile());
    }

    // Acme in C:\ACME, whose control record is then written over with `company`.
    static void MakeAcme(const xc_control_def& company)
    {
        // The file must exist before it can be opened for writing. The whole record is replaced,
        // so `company` has to bring its name again, and a member left out of it is stored as zero.
        MakeCompany(R"(C:\ACME)", "Acme");
        const short file = xc_open_control_file(ControlFileMode::Write);
        xc_put_control_def(&company);
        xc_wr_control_file(file);
        xc_cls_control_file(file);
    }

    // File Locations of Acme run once: the text that its field shows first, before the keys are typed.
    std::string LocationsShowFirst(short field, std::string keys)
    {
        // The keys must end by closing the window, because `Start` does not return before that.
        // The step may therefore write to the local `shown` by reference, while it holds its own
        // copy of `keys`.
        MakeCompany(R"(C:\ACME)", "Acme");
        std::string shown;
        user.Then([&, keys] {
            shown = FieldText(xw_active_window(), field);
            user.Type(keys);
        });
        (new knFileLocationsTask)->Start();
        return shown;
    }

    // Forgets all that is not on disk.
    static void Restart()
    {
        // Clearing comes first, so that nothing in memory can stand in for a value that the file
        // lacks. The file is read from the current directory, which must hold a company.
        xc_init_control_file();
        ASSERT_TRUE(LoadControlFile());
    }

    // Queues one step for the window that is active when the step runs. The photograph is taken
    // before the keys are typed, so it shows what the earlier steps did; that is why tests type a
    // text in one step and press F2 in the next. The pointers are kept until then, so pass string
    // literals or texts that live as long.
    void Keys(const char* keys, const char* photograph = nullptr)
    {
        user.Then([=, this] {
            if (photograph)
                Photograph(_xw_get_hwnd(xw_active_window()), photograph);
            user.Type(keys);
        });
    }

    // Replaces the text of a field by its number, wherever the focus is, and then types the keys.
    // A check made on leaving a field or on OK thus meets exactly this text.
    void Enter(short field, const char* text, const char* keys)
    {
        user.Then([=, this] {
            PutText(xw_active_window(), field, text);
            user.Type(keys);
        });
    }

    static std::string Misc(const char* name) { return Contents(knPath::Miscellaneous(name)); }
};

TEST_F(FolderWindows, FolderCommandsWaitForOtherTasks)
{
    // Created here but not started, so the first round can show that the mere existence of another
    // task disables nothing.
    auto* const other = new Task("Post", 0, 3010);
    const std::vector<knFolderTask*> commands = {new knNewFolderTask, new knOpenFolderTask,
                                                 new knFolderSettingsTask, new knFileLocationsTask};
    // The order matters: once `other` has been started it stays running until the end of the test.
    for (const bool running : {false, true}) {
        if (running)
            other->Start();
        for (const knFolderTask* command : commands)
            EXPECT_EQ(command->IsEnabled(), !running) << command->Name();
    }
    other->End();
}

// The folder's path is never typed: it is proposed from the company's name, "Acme" giving C:\ACME.
TEST_F(FolderWindows, FirstFolderIsCreatedWhereItIsProposed)
{
    AddDrive('D');
    // Fixes the process's own mask, so that the mode checked below does not depend on the
    // environment of the test run.
    umask(022);
    Keys("Acme{Tab}1 Main St");
    Keys("{F2}", "new-folder");
    ASSERT_EQ(x_new_folder(SystemScreens(), 0), 1);
    EXPECT_EQ(GetCurrentDirectory(), R"(C:\ACME)");
    EXPECT_EQ(ModeOf(R"(C:\ACME)"), kCompanyFolderMode) << "only the company's group may enter it";
    Restart();
    EXPECT_EQ(CompanyName(), "Acme");
    x_add_current_folder();
    x_load_drive_record(kDriveC);
    // The list holds paths without their drive letter.
    EXPECT_EQ(Misc("kn.dir"), "\\ACME\r\n");
    // A record of 20 bytes: 15 characters of the station's name, a null, and a drive mask of four
    // bytes with the lowest first. 0x0C is 4 + 8, the bits of C: and D:.
    EXPECT_EQ(Misc("kn.drv"), "A rather long s\0\x0C\0\0\0"s);
}

TEST_F(FolderWindows, NewFolderRefusesBadPathsAndKeepsTheOpenFolder)
{
    // TAKEN is made first and OPEN second, so OPEN is the folder that must still be open at the
    // end.
    MakeCompany(R"(C:\TAKEN)", "Taken");
    MakeCompany(R"(C:\OPEN)", "Open");
    const std::string taken = Contents(R"(C:\TAKEN\kn.ctl)");
    // Each path with a word from the box that refuses it. The last one ends in a backslash and
    // must still be recognised as the folder that already holds a company.
    const std::pair<const char*, const char*> cases[] = {{R"(C:\)", "root"},
                                                         {"C:/A", "not a valid"},
                                                         {R"(C:\OPEN\kn.ctl\A)", "a file"},
                                                         {R"(C:\TAKEN\)", "already"}};
    // The name is filled in once. Each refusal leaves the window open, so the next step can put
    // another path into field 8, and Esc finally closes the window with 0.
    Keys("Acme");
    for (const auto& [path, message] : cases)
        Enter(8, path, "{F2}");
    Keys("{Esc}");
    EXPECT_EQ(x_new_folder(SystemScreens(), 0), 0);
    // One box for each path, in the order of the table, which lets the loop match them by index.
    ASSERT_EQ(user.Boxes().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THAT(user.Boxes()[i].text, testing::HasSubstr(cases[i].second));
    EXPECT_EQ(GetCurrentDirectory(), R"(C:\OPEN)");
    EXPECT_EQ(Contents(R"(C:\TAKEN\kn.ctl)"), taken);
}

TEST_F(FolderWindows, NewFolderCanBeRetriedAfterAFailedWriteAndTakesOverSettings)
{
    // Put into memory before the old company is made, so that its control file holds a location
    // that the new folder can take over.
    const xc_file_def macros{.kind = "MAC", .directory = R"(C:\Macros)"};
    xc_put_file_control_def(&macros);
    MakeCompany(R"(C:\BOOKS\OLD)", "Old");
    PutFile("knwin.ini", "[General]\r\n");
    // Declared outside the steps because the fault must outlast the step that sets it and be
    // lifted by the next one.
    std::optional<ScopedFault> fault;
    Keys("New{Tab}");
    user.Then([&] {
        // Set just before F2, since an earlier fault would also strike the writes that prepare the
        // test. It fails the first write and the ones after it.
        fault.emplace(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        user.Type("{F2}");
    });
    user.Then([&] {
        // The window is still open after the failure. The fault is lifted before the second F2,
        // and in between the old company must be back in memory and no control file may be left in
        // the new folder, or the retry would be refused as a folder that already holds one.
        fault.reset();
        EXPECT_EQ(CompanyName(), "Old");
        EXPECT_FALSE(HoldsControlFile(R"(C:\BOOKS\NEW)"));
        user.Type("{F2}");
    });
    (new knNewFolderTask)->Start();
    Restart();
    EXPECT_EQ(CompanyName(), "New");
    xc_file_def copied{.kind = "MAC"};
    EXPECT_TRUE(xc_get_file_control_def(&copied));
    EXPECT_EQ(Contents(R"(C:\BOOKS\NEW\knwin.ini)"), "[General]\r\n");
}

// A new folder is the open one at once, with its own settings as the next start reads them: a date style that
// only the old folder's settings chose is not carried into it.
TEST_F(FolderWindows, ANewFolderWithoutTheOldSettingsShowsDatesInItsOwnStyle)
{
    MakeCompany(R"(C:\BOOKS\OLD)", "Old");
    PutFile("knwin.ini", "[General]\r\nDate Style=3\r\n");
    // Makes the old folder's style the current one, so that there is something that could wrongly
    // be carried over.
    xd_read_date_format();
    const short oldStyle = xd_date_format();
    // Eight tabs lead from the name, field 1, past the folder in field 8 to field 9, where the
    // space switches off taking over the old settings.
    Keys("New{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Space}{F2}");
    (new knNewFolderTask)->Start();
    ASSERT_EQ(GetCurrentDirectory(), R"(C:\BOOKS\NEW)");
    ASSERT_FALSE(FileExists("knwin.ini"));
    // Taken before the style is read again, because that reading would hide a style left over from
    // the old folder.
    const short shown = xd_date_format();
    xd_read_date_format();
    // Shows that the two styles differ at all; without that, the comparison below would hold even
    // if the old style had been kept.
    EXPECT_NE(xd_date_format(), oldStyle);
    EXPECT_EQ(shown, xd_date_format());
}

// Whether another folder is opened or made, a file that stays open reads its dictionary again from the folder
// that is open now.
TEST_F(FolderWindows, AnotherFolderOpenedOrMadeReadsTheDictionariesAgain)
{
    InstallDictionary("tsk", R"(dictionary TS K 1.0.0 Tasks
    record "task" code
      field CODE Code alpha 4 key
      field NAME Name alpha 9)");
    MakeCompany(R"(C:\BOOKS\OTHER)", "Other");
    MakeCompany(R"(C:\BOOKS\OLD)", "Old");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\BOOKS\\OLD\r\n\\BOOKS\\OTHER\r\n");
    DataFile::Create(R"(C:\BOOKS\OLD\TASKS.TSK)", "tsk").Close();
    // The open folder is preselected and the list goes by company name, so Down moves from Old to
    // Other. The second way makes C:\BOOKS\NEW, the path proposed for "New".
    const std::pair<const char*, knFolderTask*> ways[] = {{"{Down}{Enter}", new knOpenFolderTask},
                                                          {"New{Tab}{F2}", new knNewFolderTask}};
    for (const auto& [keys, task] : ways) {
        SCOPED_TRACE(task->Name());
        // The previous way has left another folder open, so each round goes back to OLD and reads
        // its settings again.
        ASSERT_TRUE(SetCurrentDirectory(R"(C:\BOOKS\OLD)"));
        Restart();
        xio_open_def open{};
        CopyText(open.path, R"(C:\BOOKS\OLD\TASKS.TSK)");
        ASSERT_EQ(knio_open_file(&open, 1, 0, nullptr, nullptr), Status::Ok);
        knio_file_block* block = nullptr;
        ASSERT_EQ(knio_get_file(open.file, 0, 0, &block), Status::Ok);
        // The flag must be set beforehand, or finding it cleared afterwards would prove nothing
        // about the task.
        ASSERT_TRUE(block->keepDefinitions);
        Keys(keys);
        task->Start();
        EXPECT_NE(GetCurrentDirectory(), R"(C:\BOOKS\OLD)");
        EXPECT_FALSE(block->keepDefinitions);
        // Closed only after the checks, as `block` describes the file while it is open.
        xio_cls_file(open.file);
    }
}

TEST_F(FolderWindows, EachStationKeepsItsOwnDrives)
{
    // Another station's full record: "Other", a null and ten filler characters make 16 bytes, and
    // the mask makes 20. The stray text after it is shorter than a record and is gone once this
    // station's own record has been written.
    const std::string other = "Other\0.........."s + "\x08\0\0\0"s;
    PutFile(knPath::Miscellaneous("kn.drv"), other + "stray text");
    x_add_drive(static_cast<short>(DriveBit('C') | DriveBit('E')));
    x_load_drive_record(kDriveC);
    // E: was recorded but this machine does not have it, so it is not searched.
    EXPECT_EQ(search_drive_mask, DriveBit('C'));
    x_save_drive_choice(GetLogicalDrives());
    // Saving a choice made among the drives that are present keeps the absent E: in the record:
    // 0x14 is 4 + 16, C: and E:. The other station's record is unchanged byte for byte.
    EXPECT_EQ(Misc("kn.drv"), other + "A rather long s\0\x14\0\0\0"s);
}

TEST_F(FolderWindows, SettingsAreSavedOnlyByOkAndByOneWriter)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    // One task object serves all three runs, so a run must not depend on what an earlier one left
    // in it.
    knTask* const task = new knFolderSettingsTask;
    Enter(1, "Dropped", "{Esc}");
    task->Start();
    EXPECT_EQ(CompanyName(), "Acme");

    Enter(1, "Apex", "{Tab}");
    Keys("{F2}", "folder-settings");
    task->Start();
    Restart();
    EXPECT_EQ(CompanyName(), "Apex");

    // The file is held open for writing by someone else, so the task shows its box and no window;
    // no step is queued for this run.
    const short other = xc_open_control_file(ControlFileMode::Write);
    task->Start();
    xc_cls_control_file(other);
    // A count of one also shows that neither Esc nor F2 brought up a box in the runs before.
    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_THAT(user.Boxes()[0].text, testing::HasSubstr("in use by another"));
}

// A company whose every text is as long as the record holds it.
xc_control_def LongestCompany()
{
    xc_control_def company{.folder_setting = 2, .batch_totals = 0, .application_settings = "FY 0229 P13"};
    // The accented letters are single bytes, so the state "Z\xDCRI" takes four bytes, where UTF-8
    // would need five. The name and the first address line have 33 characters each, so a field
    // that is one character short shows up as a cut text.
    CopyText(company.name, "M\xFCller & S\xF6hne Zo\xEB Handels GmbH 2");
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows it: without the break, the "e" would become part of \xDF.
    CopyText(company.address_1, "Stra\xDF"
                                "e des 17. Juni 135, Hof link");
    CopyText(company.address_2, "c/o \xC9mile Ren\xE9"
                                "e Fran\xE7ois, Haus 12");
    CopyText(company.city, "Z\xFCrich-Oerlikon");
    CopyText(company.state, "Z\xDCRI");
    CopyText(company.zip, "CH-8050-01");
    CopyText(company.phone, "+41 44 12345678");
    return company;
}

// Compares with EXPECT, so one run reports each text that differs, under its name. The tuples
// point into both records and copy nothing.
void ExpectSameTexts(const xc_control_def& stored, const xc_control_def& wanted)
{
    for (const auto& [name, kept, text] : {std::tuple{"name", stored.name, wanted.name},
                                           {"address 1", stored.address_1, wanted.address_1},
                                           {"address 2", stored.address_2, wanted.address_2},
                                           {"city", stored.city, wanted.city},
                                           {"state", stored.state, wanted.state},
                                           {"zip", stored.zip, wanted.zip},
                                           {"phone", stored.phone, wanted.phone}})
        EXPECT_STREQ(kept, text) << name;
}

// What another application stored, each text as long as its field, keeps every character when only the city
// changes here.
TEST_F(FolderWindows, SettingsKeepTheLongestTextsOfTheCompany)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    // Written as another application would write it, and later reused as the expectation once its
    // city has been changed.
    xc_control_def company = LongestCompany();
    const short file = xc_open_control_file(ControlFileMode::Write);
    xc_put_control_def(&company);
    xc_wr_control_file(file);
    xc_cls_control_file(file);

    Enter(4, "Winterthur", "{F2}");
    (new knFolderSettingsTask)->Start();
    Restart();
    xc_control_def stored;
    xc_get_control_def(&stored);
    CopyText(company.city, "Winterthur");
    ExpectSameTexts(stored, company);
    // These two members are not touched by the edit of the city, and OK must write them back as
    // they were.
    EXPECT_EQ(stored.folder_setting, 2);
    EXPECT_STREQ(stored.application_settings, "FY 0229 P13");
}

// A folder setting that another application of the family wrote, and that this window has no item for, shows
// as the first item and stays stored until the user picks another.
TEST_F(FolderWindows, SettingsKeepAFolderSettingWithoutAnItemUntilAnotherIsChosen)
{
    // Seven tabs lead from field 1 to the folder setting in field 8, where Right moves from the
    // first item to the second, stored as 2.
    constexpr const char* kToAlternate = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Right}{Tab}{F2}";
    knTask* const task = new knFolderSettingsTask;
    // What is written, the keys, and what must be stored afterwards. In the first two rows OK
    // follows without a choice, so 3 stays 3 and 0 stays 0, though the window shows item 1 for
    // both.
    for (const auto& [written, keys, kept] :
         {std::tuple{short{3}, "{F2}", short{3}}, {0, "{F2}", 0}, {3, kToAlternate, 2}}) {
        MakeAcme({.name = "Acme", .folder_setting = written});
        short shown = 0;
        user.Then([&, keys] {
            // Read before the keys, so it is what the window shows on opening and not the user's
            // choice.
            shown = xw_get_field(xw_active_window(), 8, nullptr);
            user.Type(keys);
        });
        task->Start();
        Restart();
        xc_control_def stored;
        xc_get_control_def(&stored);
        EXPECT_EQ(shown, 1) << written;
        EXPECT_EQ(stored.folder_setting, kept) << written << " " << keys;
        // The next round makes its first control file in the same folder, so this one has to go.
        DeleteFile("kn.ctl");
    }
}

// A company shared with workstations that keep batch control totals, opened where no application that keeps
// them is installed: the window shows them as not used and cannot change them, and OK after another change
// leaves them used for the others. Where the user may choose, the choice is stored.
TEST_F(FolderWindows, SettingsKeepBatchTotalsThatThisWorkstationCannotChoose)
{
    // Eight tabs lead to the batch totals in field 9, one past the folder setting, and Right
    // chooses "not used", stored as 0.
    constexpr const char* kToNotUsed = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Right}{Tab}{F2}";
    knTask* const task = new knFolderSettingsTask;
    // The first catalogue has no application with BATCH_TOTALS: three tabs reach the city, and the
    // stored 1 must survive its change. In the second the ledger keeps totals, so the user's
    // choice of 0 is stored.
    for (const auto& [applications, keys, kept] :
         {std::tuple{"EX Example\n", "{Tab}{Tab}{Tab}Bern{F2}", short{1}},
          {"EX Example\nGL Ledger BATCH_TOTALS\n", kToNotUsed, short{0}}}) {
        PutFile(knPath::Miscellaneous("kn.apl"), applications);
        MakeAcme({.name = "Acme", .folder_setting = 1, .batch_totals = 1});
        Keys(keys);
        task->Start();
        Restart();
        xc_control_def stored;
        xc_get_control_def(&stored);
        EXPECT_EQ(stored.batch_totals, kept) << applications;
        DeleteFile("kn.ctl");
    }
}

// Typed into a new folder, each text as long as the record holds goes whole into its control file.
TEST_F(FolderWindows, ANewFolderTakesTheLongestTextsOfTheCompany)
{
    MakeCompany(R"(C:\BOOKS\OLD)", "Old");
    const xc_control_def company = LongestCompany();
    user.Then([&] {
        const short window = xw_active_window();
        // The seven texts have consecutive field numbers. After the loop `field` is the next
        // number, which is that of the new folder's path.
        short field = kCompanyNameField;
        for (const char* text : {company.name, company.address_1, company.address_2, company.city,
                                 company.state, company.zip, company.phone})
            PutText(window, field++, text);
        PutText(window, field, R"(C:\BOOKS\NEW)");
        user.Type("{F2}");
    });
    (new knNewFolderTask)->Start();
    ASSERT_EQ(GetCurrentDirectory(), R"(C:\BOOKS\NEW)");
    Restart();
    xc_control_def stored;
    xc_get_control_def(&stored);
    ExpectSameTexts(stored, company);
}

TEST_F(FolderWindows, LocationsAreCheckedStoredAndEmptied)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    // Each call goes through `Restart`, so it answers with what the file holds and not with what
    // the window left in memory.
    const auto macros = [] {
        Restart();
        xc_file_def location{.kind = "MAC"};
        xc_get_file_control_def(&location);
        return std::string(location.directory);
    };
    knTask* const task = new knFileLocationsTask;
    // A row has three fields with the directory last, so Down goes from the first row to the
    // macros, whose directory is field 6. Leaving the field checks it: kn.ctl is an existing file
    // of the current folder and is refused.
    Keys("{Down}kn.ctl{Down}");
    // A refusal keeps the row active, which lets this step and the next put a new text into the
    // same field until one is accepted.
    Enter(6, "C:/Macros", "{Down}");
    Enter(6, R"(C:\Macros)", "{Down}");
    Keys("{F2}", "file-locations");
    task->Start();
    ASSERT_EQ(user.Boxes().size(), 2u);
    EXPECT_EQ(user.Boxes()[0].text, "This is a file, not a directory.");
    EXPECT_EQ(user.Boxes()[1].text, "This is not a valid path.");
    // The directory is stored with a backslash added at its end.
    EXPECT_EQ(macros(), R"(C:\Macros\)");

    // The same emptying is done twice: Esc must leave the stored directory alone, and F2 must
    // store the empty one.
    for (const auto& [keys, left] : {std::pair{"{Down}{Esc}", R"(C:\Macros\)"}, {"{F2}", ""}}) {
        Keys("{Down}");
        Enter(6, "", keys);
        task->Start();
        EXPECT_EQ(macros(), left);
    }

    // The last of a few rows, which all fit on the page.
    Keys("{End}");
    // Field 12 is the directory of the fourth row, 4 x 3.
    Enter(12, R"(C:\Attached)", "{F2}");
    task->Start();
    xc_file_def attachments{.kind = "~AT"};
    xc_get_file_control_def(&attachments);
    EXPECT_STREQ(attachments.directory, R"(C:\Attached\)");
}

// A directory that an application stored longer than one can type is shown and kept whole.
TEST_F(FolderWindows, LocationsKeepALongerStoredDirectory)
{
    // 253 characters in all. The location is only put into memory here; `LocationsShowFirst`
    // writes it out when it makes the company.
    const std::string printouts = R"(C:\)" + std::string(250, 'P');
    xc_file_def location{.kind = "PRN"};
    CopyText(location.directory, printouts);
    xc_put_file_control_def(&location);
    // Field 3 is the directory of the first row. Tabbing through the window and pressing OK must
    // not cut the text, apart from the backslash that storing adds.
    EXPECT_EQ(LocationsShowFirst(3, "{Tab}{F2}"), printouts);
    Restart();
    location = {.kind = "PRN"};
    xc_get_file_control_def(&location);
    EXPECT_EQ(std::string(location.directory), printouts + "\\");
}

TEST_F(FolderWindows, LocationsKeepTheirEditsWhileThePageMoves)
{
    // Listed first in the catalogue, but shown after the twenty GL types.
    std::string types = "mag Media\n";
    for (char letter = 'a'; letter <= 't'; ++letter)
        types += Format("gl%c type\n", letter);
    PutFile(knPath::Miscellaneous("kn.nam"), types);
    MakeCompany(R"(C:\ACME)", "Acme");
    // A page has 12 rows, so the first PgDn leads from GLA to GLM, the 13th. There are 25 rows, so
    // the second can only bring up the last page, which starts at row 14, and seven times Down
    // ends on row 21, MAG. The focus stays in the directory column all the while.
    for (const char* keys :
         {"{Space}{Tab}first{PgDn}", "paged{PgDn}{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "media"})
        Keys(keys);
    user.Then([&] {
        // The answer is queued before the click, because the close box asks whether to save the
        // changes; Yes stores them as OK would.
        user.AnswerBox(IDYES);
        user.ClickCloseBox(_xw_get_hwnd(xw_active_window()));
    });
    (new knFileLocationsTask)->Start();
    Restart();
    for (const auto& [kind, directory] :
         {std::pair{"GLA", "first\\"}, {"GLM", "paged\\"}, {"MAG", "media\\"}}) {
        xc_file_def location{};
        CopyText(location.kind, kind);
        xc_get_file_control_def(&location);
        EXPECT_STREQ(location.directory, directory);
        // The suffix makes this a comparison of texts; without it two pointers would be compared.
        EXPECT_EQ(location.may_be_named, kind != "GLM"s);
    }
}

// A type that the catalogue lists twice, also in capitals, is one row: a second row would put its old
// directory back over the edit of the first.
TEST_F(FolderWindows, LocationsListATypeOnceThoughTheCatalogueRepeatsIt)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "gla General\ngla Ledger\nGLA Again\n");
    // Field 4 is the name in the second row. "Printouts" there shows that the three catalogue
    // lines made a single row before it.
    EXPECT_EQ(LocationsShowFirst(4, "{Tab}first{F2}"), "Printouts");
    Restart();
    xc_file_def location{.kind = "GLA"};
    xc_get_file_control_def(&location);
    EXPECT_STREQ(location.directory, "first\\");
}

TEST_F(FolderWindows, LocationsBeepAtTheLastRowAndGoHomeToTheFirst)
{
    std::string types;
    for (char letter = 'a'; letter <= 't'; ++letter)
        types += Format("gl%c type\n", letter);
    PutFile(knPath::Miscellaneous("kn.nam"), types);
    MakeCompany(R"(C:\ACME)", "Acme");
    user.Then([&] {
        xw_wind_def definition;
        xw_get_window_def(xw_active_window(), &definition);
        EXPECT_EQ(definition.vertical_extra, 50); // 12 of 24 rows
        // End goes to the last row, so the Down after it has nowhere to go and must beep once.
        user.Type("{End}{Down}");
    });
    user.Then([&] {
        EXPECT_EQ(user.Beeps(), 1);
        user.Type("{Home}{Space}{F2}");
    });
    (new knFileLocationsTask)->Start();
    Restart();
    std::string marked;
    for (char letter = 'A'; letter <= 'T'; ++letter) {
        xc_file_def location{.kind = {'G', 'L', letter}};
        xc_get_file_control_def(&location);
        if (location.may_be_named)
            marked += letter;
    }
    // Home has to bring back the first page as well as its first row: the space would otherwise
    // have marked another type than GLA.
    EXPECT_EQ(marked, "A");
}

TEST_F(FolderWindows, DriveSearchFindsFoldersAndOpensTheChosenOne)
{
    AddDrive('D');
    MakeCompany(R"(C:\A\BOOKS)", "Zenith");
    MakeCompany(R"(D:\a\books)", "Acme");
    MakeCompany(R"(D:\a\books\old)", "Old Acme");
    // A link that leads back to its own parent: a search that followed it would find the same
    // folders again, at ever longer paths.
    std::filesystem::create_directory_symlink(HostPathOf(R"(D:\a)"), HostPathOf(R"(D:\a\loop)"));
    SetCurrentDirectory("C:\\");
    // With no list yet, the search is offered. Alt+N clears the drives, so the first F2 is refused
    // with a box; Alt+A chooses every drive and the second F2 searches.
    Keys("{Alt+S}", "no-folders");
    Keys("{Alt+N}", "search-drives");
    for (const char* keys : {"{F2}", "{Alt+A}", "{F2}"})
        Keys(keys);
    // The companies are listed by name as Acme, Old Acme and Zenith, so Down reaches Old Acme.
    Keys("{Down}{Enter}", "select-folder");
    ASSERT_EQ(x_select_folder(0, 0), 1);
    EXPECT_EQ(CompanyName(), "Old Acme");
    EXPECT_EQ(user.Boxes().size(), 1u);
    // Three folders make two lines: without drive letters and regardless of case, C:\A\BOOKS and
    // D:\a\books are the same entry.
    EXPECT_EQ(Misc("kn.dir"), "\\a\\books\r\n\\a\\books\\old\r\n");

    // The open folder is preselected, and one that has gone is not opened.
    user.Then([&] {
        EXPECT_EQ(xw_get_field(xw_active_window(), 1, nullptr), 2);
        // Removed while the list is already showing it, so the choice of Zenith meets a folder
        // that no longer exists. The window stays open, and Esc is needed to close it.
        std::filesystem::remove_all(HostPathOf(R"(C:\A)"));
        user.Type("{Down}{Enter}");
    });
    Keys("{Esc}");
    (new knOpenFolderTask)->Start();
    EXPECT_EQ(GetCurrentDirectory(), R"(D:\a\books\old)");
    EXPECT_EQ(CompanyName(), "Old Acme");
}

TEST_F(FolderWindows, ListedPathsAreShortenedToTheirColumn)
{
    // 35 and 50 characters. The first just fits the column; the second is cut to 33 characters and
    // two dots, which is 35 again.
    const std::string whole = "C:\\" + std::string(32, 'W'), cut = "C:\\" + std::string(47, 'L');
    MakeCompany(whole, "Whole");
    MakeCompany(cut, "Cut");
    // `substr(2)` takes off "C:", as the list stores paths. Whole comes first in the file but
    // second in the window, which sorts by name.
    PutFile(knPath::Miscellaneous("kn.dir"), whole.substr(2) + "\r\n" + cut.substr(2) + "\r\n");
    user.Then([&] {
        std::vector<std::string> texts;
        for (short item = 1; item <= 2; ++item) {
            xw_list_def definition;
            xw_get_list_def(xw_active_window(), 1, item, &definition);
            texts.emplace_back(definition.text);
        }
        EXPECT_EQ(texts, (std::vector<std::string>{Format("%-33s\t", "Cut") + cut.substr(0, 33) + "..",
                                                   Format("%-33s\t", "Whole") + whole}));
        user.Type("{Esc}");
    });
    (new knOpenFolderTask)->Start();
}

TEST_F(FolderWindows, SearchProgressFillsItsShareOfTheBar)
{
    user.Settle();
    SearchProgress progress("C:", 2);
    progress.Step();
    ASSERT_TRUE(progress.m_hWnd);
    Photograph(frame->m_hWnd, "search-progress");
    // One step of two fills half of the bar: its edge lies between x = 140, already highlighted,
    // and x = 160, still in the window's colour.
    EXPECT_EQ(user.Pixel(progress.m_hWnd, {140, 5}), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(user.Pixel(progress.m_hWnd, {160, 5}), GetSysColor(COLOR_WINDOW));
}

TEST_F(FolderWindows, TypedFolderIsCreatedButNeverOverAControlFile)
{
    // A control file that cannot be read as one still occupies its folder, so the program must not
    // write a new one over it.
    PutFile(R"(C:\BAD\kn.ctl)", "damaged");
    Keys("{Alt+S}"); // one drive, with nothing on it
    Keys("{Alt+P}");
    for (const char* folder : {R"(C:\BAD)", R"(\NEW)"})
        user.Then([=, this] {
            // Yes to the offer to create a company there. For C:\BAD this must not lead to a new
            // control file, and the window takes the next path; \NEW comes without a drive and is
            // made on the current one.
            user.AnswerBox(IDYES);
            PutText(xw_active_window(), 1, folder);
            user.Type("{Enter}");
        });
    Keys("{F2}", "specify-folders");
    Keys("{F2}");
    ASSERT_EQ(x_select_folder(0, 0), 1);
    EXPECT_EQ(CompanyName(), "New company");
    EXPECT_EQ(Contents(R"(C:\BAD\kn.ctl)"), "damaged");
    EXPECT_EQ(Misc("kn.dir"), "\\NEW\r\n");
    EXPECT_FALSE(FileExists(R"(C:\kn.ctl)"));
}

// An application that the catalogue lists twice, as a merge of an older line may leave it, has one box: a
// second would store over the first what the user left in it. The box is as the line that a read by the
// application's code finds, the first: its name, and whether it keeps batch control totals at all.
TEST_F(FolderWindows, BatchTotalsAreKeptForEachApplication)
{
    // In the last case the ledger's first line does not keep totals, so it gets no box, although
    // its later line would give it one.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"GL Ledger BATCH_TOTALS\nPR Payroll BATCH_TOTALS\nEX Example\n", {"Ledger", "Payroll"}},
        {"GL Ledger BATCH_TOTALS\nPR Payroll BATCH_TOTALS\nEX Example\nGL Ledger BATCH_TOTALS UPDATES\n",
         {"Ledger", "Payroll"}},
        {"GL Ledger BATCH_TOTALS\nPR Payroll BATCH_TOTALS\nGL General Ledger BATCH_TOTALS\n",
         {"Ledger", "Payroll"}},
        {"GL Ledger\nPR Payroll BATCH_TOTALS\nGL Ledger BATCH_TOTALS UPDATES\n", {"Payroll"}}};
    knTask* const task = new knFolderSettingsTask;
    for (const auto& [applications, expected] : cases) {
        PutFile(knPath::Miscellaneous("kn.apl"), applications);
        // Forgets the previous round's settings, which `MakeAcme` would otherwise write into the
        // new control file.
        xc_init_control_file();
        MakeAcme({.name = "Acme", .folder_setting = 1, .batch_totals = 1});
        std::vector<std::string> boxes;
        Keys("{Alt+B}");
        // Collects the names of the boxes and moves to Payroll by its name, because its field
        // number differs from case to case.
        user.Then([&] {
            const short window = xw_active_window();
            for (short field = 1; field <= xw_num_fields(window); ++field) {
                char name[64];
                xw_get_checkbox_alpha(window, field, name);
                boxes.emplace_back(name);
                if (boxes.back() == "Payroll")
                    xw_set_active_field(window, field);
            }
            user.Type("{Space}");
        });
        Keys("{F2}", "batch-totals");
        // The first F2 closes the window of the boxes, this one the settings window behind it; the
        // boxes are stored with the settings.
        Keys("{F2}");
        task->Start();
        EXPECT_EQ(boxes, expected) << applications;
        Restart();
        xc_interface_def ledger{.application = "GL"}, payroll{.application = "PR"};
        xc_get_interface_def(&ledger);
        xc_get_interface_def(&payroll);
        EXPECT_TRUE(!ledger.use_control_totals && payroll.use_control_totals) << applications;
        DeleteFile("kn.ctl");
    }
}

TEST_F(FolderWindows, InterfacesScrollCanBeRefusedAndAreSavedByOk)
{
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    PutFile(knPath::Miscellaneous("kn.dst"),
            "EX N N N E Y AA Refused\nEX N N N E Y BB Billing\nEX Y N N E Y CC Not installed\n"
            "EX N N N E Y DD Deposits\nEX N N N E Y EE Expenses\nEX N N Y E Y GL General Ledger\n");
    MakeCompany(R"(C:\ACME)", "Acme");
    for (const bool save : {false, true}) {
        // The first function is asked when an interface is switched on and refuses AA by returning
        // 0. It has no captures, so that it can be passed as a plain function pointer.
        xc_interface_setup([](const char* target, short, short) -> short { return target != "AA"s; },
                           kControlFileNotOpen, nullptr);
        // The first tab reaches AA, where the space is refused. Four more pass BB, DD and EE and
        // end on GL, since CC has no box; the window has to scroll to show it.
        Keys("{Tab}{Space}{Tab}{Tab}{Tab}{Tab}{Space}");
        if (!save)
            user.AnswerBox(IDYES);
        Keys(save ? "{F2}" : "{Esc}", "interfaces");
        user.Settle();
        Restart();
        xc_interface_def refused{.target = "AA"}, ledger{.target = "GL"};
        EXPECT_FALSE(xc_get_interface_def(&refused));
        EXPECT_EQ(xc_get_interface_def(&ledger), save);
        EXPECT_EQ(ledger.create_entries, save);
    }
}

TEST_F(FolderWindows, TabScrollsTheInterfacesThatDoNotFit)
{
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    std::string lines;
    for (char letter = 'A'; letter <= 'F'; ++letter)
        lines += Format("EX N N N E Y %c%c Target %c\n", letter, letter, letter);
    PutFile(knPath::Miscellaneous("kn.dst"), lines);
    MakeCompany(R"(C:\ACME)", "Acme");
    xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
    // One tab for each interface, from the posting setting to the sixth box. If the focus moved
    // without the scrolling keeping step, the space would switch on another interface than F.
    Keys("{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Space}", "interfaces-scrolled");
    Keys("{F2}", "interfaces-scrolled");
    user.Settle();
    Restart();
    std::string active;
    for (char letter = 'A'; letter <= 'F'; ++letter) {
        xc_interface_def interface {};
        interface.target[0] = interface.target[1] = letter;
        if (xc_get_interface_def(&interface))
            active += letter;
    }
    EXPECT_EQ(active, "F");
}

TEST_F(FolderWindows, EitherPartOfTheInterfaceWindowStandsAloneAndAFailedWriteIsDropped)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N E Y GL Ledger\n");
    // The offer function turns every interface away, which leaves the posting setting alone in the
    // window; Right and the space make it automatic.
    xc_interface_setup(nullptr, kControlFileNotOpen, [](const char*) -> short { return 0; });
    Keys("{Right}{Space}{F2}");
    user.Settle();
    Restart();
    xc_interface_def own{}, ledger{.target = "GL"};
    xc_get_interface_def(&own);
    EXPECT_EQ(own.posting, Posting::Automatic);

    // Without UPDATES the posting setting is not shown, so the space goes straight to the ledger's
    // box.
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example\n");
    xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
    // Set after the preparations, so the first write it meets is the one that OK starts.
    const ScopedFault fault(DiskOperation::Write, 1);
    Keys("{Space}{F2}");
    user.Settle();
    // Without this check the test would also pass if OK had written nothing at all.
    EXPECT_TRUE(fault.Struck());
    // Asked without a `Restart`: the change must be gone from memory too, not just absent from the
    // file.
    EXPECT_FALSE(xc_get_interface_def(&ledger));
}

// A posting value of another release, or typed into the control file, shows as manual, as an absent one does.
TEST_F(FolderWindows, AnUnknownPostingValueShowsAsManual)
{
    using Postings = std::pair<short, short>; // the application's own, and its interface's
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N E Y GL Ledger\n");
    for (const short stored : {0, 3}) {
        // Each value gets a folder of its own, so that each round can write a first control file.
        ASSERT_TRUE(CreateFolders(Format(R"(C:\ACME%d)", stored)));
        ASSERT_TRUE(SetCurrentDirectory(Format(R"(C:\ACME%d)", stored)));
        xc_interface_def own{.posting = stored},
            ledger{.target = "GL", .create_entries = 1, .posting = stored};
        xc_activate_interface(&own);
        xc_activate_interface(&ledger);
        ASSERT_TRUE(WriteFirstControlFile());
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        Postings shown;
        user.Then([&] {
            // Field 1 is the application's own setting, and field 4 is the posting of the first
            // interface, the last of its three fields.
            shown = {xw_get_field(xw_active_window(), 1, nullptr),
                     xw_get_field(xw_active_window(), 4, nullptr)};
            user.Type("{Right}{Space}{F2}");
        });
        user.Settle();
        EXPECT_EQ(shown, Postings(Posting::Manual, Posting::Manual)) << stored;
        Restart();
        own = {};
        ledger = {.target = "GL"};
        xc_get_interface_def(&own);
        xc_get_interface_def(&ledger);
        // The user changed only the own setting to automatic. The interface was left alone, yet OK
        // stores the manual that was shown and no longer the 0 or 3.
        EXPECT_EQ(std::pair(own.posting, ledger.posting), Postings(Posting::Automatic, Posting::Manual))
            << stored;
    }
}

// An interface that posts one way only is switched on with that way; one of either kind starts manual.
TEST_F(FolderWindows, AnInterfaceSwitchedOnPostsAsItsKindAllows)
{
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    // A posts automatically and M manually; E allows either and starts with manual.
    for (const auto& [kind, posting] :
         {std::pair{'A', Posting::Automatic}, {'M', Posting::Manual}, {'E', Posting::Manual}}) {
        PutFile(knPath::Miscellaneous("kn.dst"), Format("EX N N N %c Y GL Ledger\n", kind));
        xc_init_control_file();
        MakeCompany(Format(R"(C:\ACME%c)", kind), "Acme");
        xc_interface_def ledger{.target = "GL"};
        xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
        short shown = 0;
        Keys("{Tab}{Space}");
        // A step of its own, so that the field is read after the space has switched the interface
        // on.
        user.Then([&] {
            shown = xw_get_field(xw_active_window(), 4, nullptr);
            user.Type("{F2}");
        });
        user.Settle();
        Restart();
        ASSERT_TRUE(xc_get_interface_def(&ledger)) << kind;
        EXPECT_EQ(shown, posting) << kind;
        EXPECT_EQ(ledger.posting, posting) << kind;
    }
}

// An installation made by an older install script may list an interface twice, the second line beside the
// first. The window lists it once, as the line that a read of the interface finds, and OK stores what the
// user chose there, switched on or off. Where that line is not offered, neither is the interface: the second
// line's box would show as a switch what the posting takes from the first, here that the interface is always
// active. The application's offer function still hears of each offered line.
TEST_F(FolderWindows, AnInterfaceListedTwiceInTheCatalogueIsShownAndStoredOnce)
{
    // Static because the offer function is passed as a plain function pointer and so cannot
    // capture a local.
    static std::vector<std::string> asked;
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    MakeCompany(R"(C:\ACME)", "Acme");
    const std::pair<const char*, bool> catalogues[] = {
        {"EX N N N E Y GL Ledger\nEX N N N M Y AP Payables\nEX N N N   Y GL Ledger, merged again\n", true},
        {"EX N Y N E N GL Ledger, not offered\nEX N N N M Y AP Payables\nEX N N N E Y GL Ledger\n", false}};
    for (const auto& [catalogue, listed] : catalogues) {
        PutFile(knPath::Miscellaneous("kn.dst"), catalogue);
        // Both rounds use the same company. The space reverses the box, so the second round starts
        // from the interface that the first switched on and switches it off.
        for (const bool on : {true, false}) {
            asked.clear();
            xc_interface_setup(nullptr, kControlFileNotOpen, [](const char* target) -> short {
                asked.emplace_back(target);
                return 1;
            });
            short fields = 0;
            user.Then([&] {
                fields = xw_num_fields(xw_active_window());
                // The ledger's box, below the payables'.
                if (listed)
                    xw_set_active_field(xw_active_window(), 5);
                user.Type(listed ? "{Space}{F2}" : "{F2}");
            });
            user.Settle();
            // One field for the posting setting and three for each interface: 7 with both listed,
            // 4 with the payables alone. The ledger's box is thus field 5, after fields 2 to 4 of
            // the payables.
            EXPECT_EQ(fields, 1 + (listed ? 2 : 1) * 3) << "the posting setting and the interfaces\n"
                                                        << catalogue;
            // Asked in the order of the targets, not of the lines. In the first catalogue both
            // ledger lines are offered, so GL is asked for twice though it is shown once.
            EXPECT_EQ(asked, (listed ? std::vector<std::string>{"AP", "GL", "GL"}
                                     : std::vector<std::string>{"AP", "GL"}))
                << catalogue;
            Restart();
            xc_interface_def ledger{.target = "GL"};
            // Where the ledger is not listed, it counts as active whatever the file holds, in both
            // rounds.
            EXPECT_EQ(xc_get_interface_def(&ledger), listed ? on : true) << catalogue;
        }
    }
}

TEST_F(FolderWindows, AStaleListLeadsToANewFolderAndASearchRewritesIt)
{
    MakeCompany(R"(C:\UNLISTED)", "Unlisted");
    // No line end after the path, so adding the new folder must first finish this line; otherwise
    // the two paths would run together.
    PutFile(knPath::Miscellaneous("kn.dir"), R"(\GONE)");
    SetCurrentDirectory("C:\\");
    user.AnswerBox(IDOK);
    Keys("Acme{Tab}{F2}");
    ASSERT_EQ(x_select_folder(0, 0), 1);
    EXPECT_EQ(Misc("kn.dir"), "\\GONE\r\n\\ACME\r\n");

    // Other drives are refused with a box, as there is only C:. The search of all drives finds
    // Acme and Unlisted, and Down takes the second.
    for (const char* keys : {"{Alt+D}", "{Alt+A}", "{Down}{F2}"})
        Keys(keys);
    (new knOpenFolderTask)->Start();
    EXPECT_THAT(user.Boxes().back().text, testing::HasSubstr("no other drive"));
    EXPECT_EQ(CompanyName(), "Unlisted");
    // The search replaces the list by what it found: \GONE drops out and \UNLISTED comes in.
    EXPECT_EQ(Misc("kn.dir"), "\\ACME\r\n\\UNLISTED\r\n");
}

TEST_F(FolderWindows, TheApplicationCanRefuseANewFolder)
{
    MakeCompany(R"(C:\OLD)", "Old");
    application.agrees = false;
    Keys("New{Tab}");
    Keys("{F2}");
    // After the refusal the window is still open, and the old folder must already be the current
    // one again.
    user.Then([&] {
        EXPECT_EQ(GetCurrentDirectory(), R"(C:\OLD)");
        user.Type("{Esc}");
    });
    (new knNewFolderTask)->Start();
    // The second call tells the application that the old folder is back, so that it can undo what
    // it did on the first.
    EXPECT_EQ(application.asked, (std::vector<std::string>{"new folder", "folder back"}));
    EXPECT_EQ(CompanyName(), "Old");
    // The refusal does not delete the folder that was just made; it is merely not opened and not
    // entered in the list.
    EXPECT_TRUE(HoldsControlFile(R"(C:\NEW)"));
    EXPECT_EQ(x_num_folders(), 0);
}

TEST_F(FolderWindows, TheApplicationCanRefuseAnotherFolderAndAChangeIsLogged)
{
    MakeCompany(R"(C:\BETA)", "Beta");
    MakeCompany(R"(C:\ALPHA)", "Alpha");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ALPHA\r\n\\BETA\r\n");
    // The change of company is written to the log under this preference, so it is set before the
    // window opens.
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    application.agrees = false;
    Keys("{Down}{Enter}");
    user.Then([&] {
        EXPECT_EQ(GetCurrentDirectory(), R"(C:\ALPHA)");
        EXPECT_EQ(CompanyName(), "Alpha");
        // Beta is still selected, so Enter alone tries it again, this time with the application's
        // consent.
        application.agrees = true;
        user.Type("{Enter}");
    });
    (new knOpenFolderTask)->Start();
    EXPECT_EQ(application.asked, (std::vector<std::string>{"open folder", "folder back", "open folder"}));
    EXPECT_EQ(GetCurrentDirectory(), R"(C:\BETA)");
    EXPECT_EQ(CompanyName(), "Beta");
    EXPECT_THAT(Log(), testing::HasSubstr("Changed company"));
    EXPECT_THAT(Log(), testing::HasSubstr("Beta"));
}

TEST_F(FolderWindows, AtStartUpARefusedFolderLeavesNoSettingsBehind)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n");
    SetCurrentDirectory("C:\\");
    // Puts the program in the state of a fresh start: no folder open and no settings in memory.
    xc_init_control_file();
    application.agrees = false;
    Keys("{Enter}");
    user.Then([&] {
        EXPECT_EQ(GetCurrentDirectory(), "C:\\");
        EXPECT_EQ(CompanyName(), "");
        user.Type("{Esc}");
    });
    EXPECT_EQ(x_select_folder(0, 0), 0);
    // No "folder back" here, as there was no open folder to return to.
    EXPECT_EQ(application.asked, std::vector<std::string>{"open folder"});
    EXPECT_EQ(CompanyName(), "");
}

TEST_F(FolderWindows, TheApplicationCanRefuseNewSettings)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    const std::string before = Contents("kn.ctl");
    application.agrees = false;
    Enter(1, "Apex", "{Tab}");
    Keys("{F2}");
    user.Then([&] {
        // The refused name must not stay in memory while the window is still open with the typed
        // text.
        EXPECT_EQ(CompanyName(), "Acme");
        user.Type("{Esc}");
    });
    (new knFolderSettingsTask)->Start();
    // Changed settings are put to the application in the same way as the opening of a folder.
    EXPECT_EQ(application.asked, (std::vector<std::string>{"open folder", "folder back"}));
    EXPECT_EQ(CompanyName(), "Acme");
    EXPECT_EQ(Contents("kn.ctl"), before);
}

TEST_F(FolderWindows, TheApplicationCanRefuseInterfaceSettings)
{
    MakeCompany(R"(C:\ACME)", "Acme");
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N E Y GL Ledger\n");
    const std::string before = Contents("kn.ctl");
    application.agrees = false;
    xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
    Keys("{Right}{Space}{F2}");
    user.Settle();
    EXPECT_EQ(application.asked, (std::vector<std::string>{"interface", "interface back"}));
    // Read straight from memory, which must have been put back; the file is compared separately
    // below.
    xc_interface_def own{}, ledger{.target = "GL"};
    xc_get_interface_def(&own);
    EXPECT_EQ(own.posting, Posting::Manual);
    EXPECT_FALSE(xc_get_interface_def(&ledger));
    EXPECT_EQ(Contents("kn.ctl"), before);
}

TEST_F(FolderWindows, ASearchThatFindsNothingKeepsTheDrivesAndTheList)
{
    AddDrive('D');
    MakeCompany(R"(C:\ACME)", "Acme");
    SetCurrentDirectory("C:\\");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n");
    x_load_drive_record(kDriveC);
    // The control file's bytes are kept because each round deletes the file and needs it again.
    const std::string drives = Misc("kn.drv"), acme = Contents(R"(C:\ACME\kn.ctl)");
    knTask* const task = new knOpenFolderTask;
    for (const char* search : {"{Alt+D}", "{Alt+A}"}) {
        user.Then([=, this] {
            // Deleted only once the window is open: the task must still find the listed company at
            // its start, and the search must then find nothing.
            std::filesystem::remove(HostPathOf(R"(C:\ACME\kn.ctl)"));
            user.Type(search);
        });
        user.Then([&] {
            user.AnswerBox(IDNO);
            Photograph(_xw_get_hwnd(xw_active_window()),
                       search == "{Alt+D}"s ? "search-other-drives" : "search-drives-titled");
            user.Type("{F2}");
        });
        if (search == "{Alt+D}"s)
            Keys("{Esc}"); // the same search is offered again
        user.Then([&] {
            // A search of the other drives covers D: alone, so the mask has to be put back to both
            // drives after it came to nothing.
            EXPECT_EQ(search_drive_mask, DriveBit('C') | DriveBit('D'));
            EXPECT_THAT(user.Boxes().back().text, testing::HasSubstr("Do you want to create one?"));
            user.Type("{Esc}");
        });
        // Runs before the queued steps, which wait for `Start`, so the company is there again when
        // the window opens.
        PutFile(R"(C:\ACME\kn.ctl)", acme);
        task->Start();
        EXPECT_EQ(GetCurrentDirectory(), "C:\\");
        EXPECT_EQ(Misc("kn.dir"), "\\ACME\r\n");
        EXPECT_EQ(Misc("kn.drv"), drives);
    }
}

} // namespace
} // namespace kn::test
