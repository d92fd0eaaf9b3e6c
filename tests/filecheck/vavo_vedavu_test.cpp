#include "base/path.h"
#include "filecheck/rebuild.h"
#include "filecheck/vavo_vedavu.h"
#include "platform/sys/paths.h"
#include "tests/filecheck/report.h"
#include "tests/support/pdf.h"

#include <cstring>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

short OpenStatus(const char* path = kPath)
{
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, path);
    const short status = knio_open_file(&open, 0, 0, nullptr, nullptr);
    if (status == Status::Ok)
        knio_cls_file(open.file);
    return status;
}

class VavoVedavu : public CheckFile {
protected:
    VavoVedavu()
    {
        MakeFile();
        // The one file of its type has the first file code.
        xio_open_def open{.share = Share::Exclusive};
        CopyText(open.path, kPath);
        CopyText(open.password, "SESAME");
        EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok);
        EXPECT_EQ(knio_chg_file_code(open.file, 1), Status::Ok);
        knio_cls_file(open.file);
        PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books books\n");
        // Only an operator of full access compacts a file that has a password without giving it.
        xs_oper_def administrator{.level = AccessLevel::Unrestricted, .groups = {"PAYROLL"}};
        CopyText(administrator.id, "ADMIN");
        xs_set_oper_def(&administrator);
        SetCurrentDirectory(R"(C:\)");
        state.options.allFiles = 1;
    }

    // The run over the current folder, with its report as text lines.
    std::vector<std::string> RunFolder()
    {
        Report report;
        knVavoVedavuFolder(state, *report.writer);
        return report.Close();
    }

    knVavoVedavuState state;
};

TEST_F(VavoVedavu, ListsTheFolderFilesOfTheCatalogue)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books current books\ntsx Extras\n");
    knVavoVedavuFolderFiles(state);
    ASSERT_EQ(state.folderFiles.size(), 1u);
    EXPECT_EQ(state.folderFiles[0].text, "TS  Books Books file");
    EXPECT_EQ(state.folderFiles[0].key, "books.tsk");
    EXPECT_EQ(state.folderFilesEmpty, 0);
    EXPECT_EQ(state.folderTop, 1);

    DeleteFile(kPath);
    knVavoVedavuFolderFiles(state);
    ASSERT_EQ(state.folderFiles.size(), 1u);
    EXPECT_EQ(state.folderFiles[0].text, "No files available");
    EXPECT_EQ(state.folderFilesEmpty, 1);
}

// What follows each file's check: a clean file is compacted; a damaged one is marked and counts as an
// error, or is fixed; a fix that fails leaves the file marked, and is an error too.
TEST_F(VavoVedavu, DecidesByTheCheckOfEachFile)
{
    struct Case {
        const char* name;
        int32_t compactGood, fixBad;
        std::function<void()> damage;
        uint8_t warnings, errors, fixes;
        short opens; // the status of an ordinary open afterwards
        const char* status;
        const char* reported;
    };
    const std::vector<Case> cases = {
        {"clean, compacted", 1, 0, [] {}, 0, 0, 0, Status::Ok, "", "Compact"},
        {"damaged, not fixed", 1, 0, [] { Flip(kPath, 315, 3); }, 0, 1, 0, Status::Corrupt,
         "Completed with Errors - See Printout", "ERROR"},
        {"damaged, fixed", 1, 1, [] { Flip(kPath, 315, 3); }, 0, 0, 1, Status::Ok,
         "Completed with Fixes - See Printout", "Fix"},
        {"damaged, its fix fails", 0, 1,
         [] {
             Flip(kPath, 315, 3);
             // No dictionary to fix it by.
             DeleteFile(knPath::Dictionaries("tsk.dct"));
         },
         0, 1, 1, Status::Corrupt, "Completed with Fixes - See Printout", "ERROR"},
    };
    const std::string made = Contents(kPath);
    for (const Case& c : cases) {
        PutFile(kPath, made);
        c.damage();
        state = {};
        state.options.allFiles = 1;
        state.options.compactGood = c.compactGood;
        state.options.fixBad = c.fixBad;
        const std::vector<std::string> lines = RunFolder();
        EXPECT_EQ(std::tuple(state.warnings, state.errors, state.fixes),
                  std::tuple(c.warnings, c.errors, c.fixes))
            << c.name;
        EXPECT_EQ(OpenStatus(), c.opens) << c.name;
        EXPECT_EQ(knVavoVedavuStatusMessage(state), c.status) << c.name;
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        EXPECT_THAT(text, HasSubstr(c.reported)) << c.name << "\n" << text;
    }
}

// The printed report of a run that fixes a damaged file: the check's problem, then the fix.
TEST_F(VavoVedavu, PrintsTheCheckAndTheFix)
{
    NameCompany();
    Flip(kPath, 315, 3);
    state.options.fixBad = 1;
    {
        Report report(print::Destination::DeviceFile, kReportPdf);
        knVavoVedavuFolder(state, *report.writer);
        report.writer.reset();
        xp_cls_printer(report.job);
    }
    std::string text;
    for (const PdfPage& page : ReadPdf(kReportPdf))
        for (const PdfWord& word : page.words)
            text += word.text + " ";
    for (const char* words : {"Vavo Vedavu", "bad root", "Fixing file completed."})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    if (const char* keep = std::getenv("KN_KEEP_REPORT"))
        if (FILE* out = std::fopen(keep, "wb")) {
            const std::string pdf = Contents(kReportPdf);
            std::fwrite(pdf.data(), 1, pdf.size(), out);
            std::fclose(out);
        }
}

TEST_F(VavoVedavu, ChosenFilesOnlyUnlessAllAreChosen)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books current books\n");
    state.options.allFiles = 0;
    state.keys = std::string("current.tsk") + '\0';
    Report report;
    knVavoVedavuFolder(state, *report.writer);
    const std::vector<std::string> none = report.Close();
    EXPECT_THAT(none, testing::Not(Contains(HasSubstr("BOOKS"))));

    state.keys = std::string("BOOKS.TSK") + '\0';
    const std::vector<std::string> lines = RunFolder();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    EXPECT_THAT(text, HasSubstr(R"(Checking C:\BOOKS.TSK)")) << text;
}

TEST_F(VavoVedavu, FolderOfAType)
{
    struct Case {
        const char* folder;
        const char* expected;
    };
    SetCurrentDirectory(R"(C:\)");
    for (const Case& c : std::vector<Case>{{"", R"(C:\)"},
                                           {R"(\DATA)", R"(C:\DATA\)"},
                                           {R"(D:\BOOKS\)", R"(D:\BOOKS\)"},
                                           {R"(\\SERVER\BOOKS)", R"(\\SERVER\BOOKS\)"},
                                           {"SUB", R"(C:\SUB\)"}}) {
        xc_file_def location{.kind = "TSK"};
        CopyText(location.directory, c.folder);
        xc_put_file_control_def(&location);
        char path[256] = {};
        knFileLocationDir("tsk", path);
        EXPECT_STREQ(path, c.expected) << c.folder;
    }
}

TEST_F(VavoVedavu, FileCodeOfANamedFile)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books current history\n");
    short proper = 0;
    EXPECT_TRUE(knVavoVedavuFileCodeCheck(R"(C:\CURRENT.TSK)", 0, 1, false, &proper));
    EXPECT_FALSE(knVavoVedavuFileCodeCheck(R"(C:\HISTORY.TSK)", 0, 1, false, &proper));
    EXPECT_EQ(proper, 2);
    EXPECT_TRUE(knVavoVedavuFileCodeCheck(R"(C:\OTHER.TSK)", 0, 1, false, &proper));
    EXPECT_TRUE(knVavoVedavuFileCodeCheck("TSK", 0, 7, false, &proper));
}

// The walk over the folder list gives this station its record of drives once, skips a folder without a
// control file, checks the files of the others, and comes back to the folder it started in.
TEST_F(VavoVedavu, AllFoldersWalkRecordsTheStationAndComesBack)
{
    for (const char* folder : {R"(C:\EMPTY)", R"(C:\START)", R"(C:\ACME)"})
        CreateDirectory(folder);
    PutFile(R"(C:\ACME\books.tsk)", Contents(kPath));
    SetCurrentDirectory(R"(C:\ACME)");
    xc_init_control_file();
    xc_control_def company{.name = "Acme Tools"};
    xc_put_control_def(&company);
    const short control = xc_create_control_file(ControlFileMode::Write);
    ASSERT_EQ(xc_wr_control_file(control), 1);
    xc_cls_control_file(control);
    PutFile(knPath::Miscellaneous("kn.dir"), "\\EMPTY\r\n\\NOWHERE\r\n\\ACME\r\n");
    SetCurrentDirectory(R"(C:\START)");
    for (int run = 0; run < 2; ++run) {
        Report report;
        knVavoVedavuAllFolders(state, *report.writer);
        const std::vector<std::string> lines = report.Close();
        EXPECT_THAT(lines, Contains(HasSubstr(R"(Checking C:\ACME\BOOKS.TSK)")));
        EXPECT_EQ(std::ranges::count_if(
                      lines, [](const std::string& line) { return line.starts_with("Checking C:"); }),
                  1)
            << "only the folder with a company";
        EXPECT_TRUE(EqualNoCase(GetCurrentDirectory(), R"(C:\START)")) << GetCurrentDirectory();
        const std::string drives = Contents(knPath::Miscellaneous("kn.drv"));
        ASSERT_EQ(drives.size(), 20u) << "one record, however many runs";
        int32_t mask = 0;
        std::memcpy(&mask, drives.data() + 16, 4);
        EXPECT_NE(mask & (1 << 2), 0) << "drive C";
        EXPECT_EQ(mask & 3, 0) << "no floppy drives";
    }
}

TEST_F(VavoVedavu, StatusMessagePrefersFixesThenErrorsThenWarnings)
{
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "");
    state.warnings = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Warnings - See Printout");
    state.errors = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Errors - See Printout");
    state.fixes = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Fixes - See Printout");
}

} // namespace
} // namespace kn::test

#include "filecheck/check_task.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

class VavoVedavuPage : public VavoVedavu, public Session {};

// The task asks for a backup, shows its options page with the folder's files, and runs what is marked; in
// test mode it runs here rather than in a background process.
TEST_F(VavoVedavuPage, ChoosesAndRunsTheMarkedFiles)
{
    Application::RunModes modes;
    modes.test = true;
    application.SetRunModes(modes);
    user.AnswerBox(IDYES);
    knVavoVedavuTask task;
    EXPECT_TRUE(task.IsEnabled());
    task.Start();
    user.Settle();
    const HWND start = gui::TestDriver::Find("Start");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(IsWindowEnabled(start)) << "nothing marked yet";
    Photograph(GetParent(GetParent(start)), "vavo_vedavu_options");
    user.Click(gui::TestDriver::Find("Mark All"));
    user.Settle();
    EXPECT_TRUE(IsWindowEnabled(start));
    Photograph(GetParent(GetParent(start)), "vavo_vedavu_marked");
    user.Click(gui::TestDriver::Find("Clear All"));
    user.Settle();
    EXPECT_FALSE(IsWindowEnabled(start));
    user.Click(gui::TestDriver::Find("Mark All"));
    user.Settle();
    user.Click(start);
    user.Settle();
    EXPECT_EQ(task.Status(), knTask::Idle);
    EXPECT_EQ(task.StatusMessage(), "") << "a clean check";
}

// The folder switch shows the applications, all marked, and then the folder's files again, unmarked.
TEST_F(VavoVedavuPage, TheFolderSwitchChangesTheList)
{
    user.AnswerBox(IDYES);
    knVavoVedavuTask task;
    task.Start();
    user.Settle();
    const HWND start = gui::TestDriver::Find("Start");
    ASSERT_NE(start, nullptr);
    user.Click(gui::TestDriver::Find("All data folders"));
    user.Settle();
    Photograph(GetParent(GetParent(start)), "vavo_vedavu_all_folders");
    EXPECT_TRUE(IsWindowEnabled(start)) << "every application marked";
    user.Click(gui::TestDriver::Find("Current data folder"));
    user.Settle();
    EXPECT_FALSE(IsWindowEnabled(start)) << "the folder's files again, unmarked";
    user.Click(gui::TestDriver::Find("Cancel"));
    user.Settle();
    EXPECT_EQ(task.Status(), knTask::Idle);
}

// Upgrade Files and the install upgrade show their own pages: without the check options, and for the
// install upgrade all folders only, with the applications whose dictionaries the installation brought.
TEST_F(VavoVedavuPage, UpgradePagesShowWhatTheyUpgrade)
{
    PutFile(knPath::Install("tsk.dct"), Contents(knPath::Dictionaries("tsk.dct")));
    {
        user.AnswerBox(IDYES);
        ForegroundUpgradeTask task;
        task.Start();
        _upgrade_files(task);
        user.Settle();
        const HWND start = gui::TestDriver::Find("Start");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(gui::TestDriver::Find("Compact good files"), nullptr);
        Photograph(GetParent(GetParent(start)), "upgrade_files_options");
        user.Click(gui::TestDriver::Find("Cancel"));
        user.Settle();
    }
    {
        UPTask task;
        task.Start();
        user.Settle();
        const HWND start = gui::TestDriver::Find("Start");
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(IsWindowEnabled(start)) << "every application marked";
        EXPECT_FALSE(IsWindowEnabled(gui::TestDriver::Find("Current data folder")));
        Photograph(GetParent(GetParent(start)), "install_upgrade_options");
        user.Click(gui::TestDriver::Find("Cancel"));
        user.Settle();
    }
}

} // namespace
} // namespace kn::test
