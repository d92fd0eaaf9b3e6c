#include "base/path.h"
#include "base/values.h"
#include "filecheck/rebuild.h"
#include "filecheck/upgrade.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/paths.h"
#include "tests/filecheck/report.h"
#include "tests/support/application.h"
#include "tests/support/pdf.h"

#include <cstring>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

constexpr short kVavoVedavuCommand = 7200;
constexpr int kLargeFile = 20'000; // customers: a fix of some seconds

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

// Another station that holds a file open, denying all sharing, until it is let go.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : holder_([this, path] {
              File file(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
              if (!file)
                  return 1;
              held_.Set();
              release_.Wait();
              return 0;
          })
    {
        held_.Wait();
    }
    // Answers whether the holder had the file all along.
    bool Release()
    {
        release_.Set();
        return holder_.Wait() == 0;
    }

private:
    Event held_, release_;
    Child holder_;
};

// A company folder with its control file.
void MakeCompany(const std::string& folder, const char* name)
{
    CreateDirectory(folder);
    SetCurrentDirectory(folder);
    xc_init_control_file();
    xc_control_def company{};
    CopyText(company.name, name);
    xc_put_control_def(&company);
    const short control = xc_create_control_file(ControlFileMode::Write);
    ASSERT_EQ(xc_wr_control_file(control), 1);
    xc_cls_control_file(control);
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

    // A dictionary of one record type of items, for a module's file of the given version and description.
    static void InstallItemDictionary(const char* type, const char* header)
    {
        InstallDictionary(type, std::string("dictionary ") + header + R"(
record "item" "item" id=1
  field CODE "Code" alpha 6 key
  field NAME "Name" alpha 20
)");
    }

    // A new control file whose files of these kinds lie in C:\OLD.
    static void MakeOldLocations(std::initializer_list<const char*> kinds)
    {
        for (const char* kind : kinds) {
            xc_file_def location{};
            CopyText(location.kind, kind);
            CopyText(location.directory, R"(\OLD)");
            xc_put_file_control_def(&location);
        }
        const short control = xc_create_control_file(ControlFileMode::Write);
        ASSERT_EQ(xc_wr_control_file(control), 1);
        xc_cls_control_file(control);
    }

    // The folder's files as the list shows them, each with its key.
    std::vector<std::string> ListedFolderFiles()
    {
        knVavoVedavuFolderFiles(state);
        std::vector<std::string> lines;
        for (const knVavoVedavuItem& item : state.folderFiles)
            lines.push_back(item.text + "|" + item.key);
        return lines;
    }

    knVavoVedavuState state;
};

// A line names the file by the catalogue's names, whose first letters are upper-cased and the rest kept.
TEST_F(VavoVedavu, ListsTheFolderFilesOfTheCatalogue)
{
    struct Case {
        const char* catalogue;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"tsk Books current books\ntsx Extras\n", "TS  Books Books file"},
                                           {"tsk GL books\n", "TS  GL file"},
                                           {"tsk payRoll BOOKS current\n", "TS  BOOKS payRoll file"}}) {
        PutFile(knPath::Miscellaneous("kn.nam"), c.catalogue);
        knVavoVedavuFolderFiles(state);
        ASSERT_EQ(state.folderFiles.size(), 1u) << c.catalogue;
        EXPECT_EQ(state.folderFiles[0].text, c.text);
        EXPECT_TRUE(EqualNoCase(state.folderFiles[0].key, "books.tsk")) << state.folderFiles[0].key;
        EXPECT_EQ(state.folderFilesEmpty, 0);
        EXPECT_EQ(state.folderTop, 1);
    }

    DeleteFile(kPath);
    knVavoVedavuFolderFiles(state);
    ASSERT_EQ(state.folderFiles.size(), 1u);
    EXPECT_EQ(state.folderFiles[0].text, "No files available");
    EXPECT_EQ(state.folderFilesEmpty, 1);

    // A type whose files may be named lists each of its files by name, in the folder that its location
    // names, or in the company folder where it names none.
    CreateDirectory(R"(C:\OLD)");
    for (const auto& [directory, folder] : {std::pair{"", R"(C:\)"}, std::pair{R"(C:\OLD)", R"(C:\OLD\)"}}) {
        xc_file_def named{.kind = "TSK", .may_be_named = 1};
        CopyText(named.directory, directory);
        xc_put_file_control_def(&named);
        PutFile(std::string(folder) + "ledger.tsk", "");
        PutFile(std::string(folder) + "PAY.TSK", "");
        EXPECT_THAT(ListedFolderFiles(),
                    testing::UnorderedElementsAre("TS  Ledger.tsk|Ledger.tsk", "TS  Pay.tsk|Pay.tsk"))
            << folder;
        DeleteFile(std::string(folder) + "ledger.tsk");
        DeleteFile(std::string(folder) + "PAY.TSK");
    }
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
         0, 1, 1, Status::Corrupt, "Completed with Errors - See Printout", "ERROR"},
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

// A clean file whose compact fails, on a full disk or as a file that cannot be replaced, stays whole under
// its name, openable and with no work file beside it; the failure is reported and the run ends with errors.
TEST_F(VavoVedavu, AFailedCompactKeepsTheFileAndIsAnError)
{
    const std::string made = Contents(kPath);
    // The disk fills halfway through the compact's writes, which follow the check's own.
    const auto writes = [&](int32_t compactGood) {
        PutBack(made);
        state.options.compactGood = compactGood;
        Report report;
        const ScopedFault counter(DiskOperation::Write, std::numeric_limits<int>::max());
        knVavoVedavuFolder(state, *report.writer);
        return counter.Count();
    };
    const int checkWrites = writes(0);
    const int halfway = (checkWrites + writes(1)) / 2;
    ASSERT_GT(halfway, checkWrites + 1);
    struct Case {
        DiskOperation operation;
        int from;
        DWORD error;
        const char* reported;
    };
    for (const Case& c : {Case{DiskOperation::Write, halfway, ERROR_DISK_FULL, "Compact failed after"},
                          Case{DiskOperation::Rename, 1, ERROR_ACCESS_DENIED, "Unable to rename"}}) {
        PutBack(made);
        state = {};
        state.options.allFiles = 1;
        state.options.compactGood = 1;
        Report report;
        {
            const ScopedFault fault(c.operation, c.from, FaultEffect::FailFromOn, c.error);
            knVavoVedavuFolder(state, *report.writer);
            EXPECT_TRUE(fault.Struck()) << c.reported;
        }
        const std::vector<std::string> lines = report.Close();
        // The change count at its start aside, which each open for writes raises.
        EXPECT_TRUE(Contents(kPath).substr(1) == made.substr(1)) << c.reported;
        EXPECT_EQ(OpenStatus(), Status::Ok) << c.reported;
        EXPECT_THAT(WorkFiles(), testing::IsEmpty()) << c.reported;
        EXPECT_EQ(std::tuple(state.warnings, state.errors, state.fixes), std::tuple(0, 1, 0)) << c.reported;
        EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Errors - See Printout");
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        EXPECT_THAT(text, HasSubstr("   Checking completed, starting compact.\nCompacting C:\\BOOKS.TSK"))
            << text;
        EXPECT_THAT(text, HasSubstr(c.reported)) << text;
        EXPECT_THAT(text, testing::Not(HasSubstr("successfully compacted\n   Compacting completed.")))
            << text;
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
    const std::string text = PdfReportWords();
    for (const char* words : {"Vavo Vedavu", "bad root", "Fixing file completed."})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    KeepPdfReport();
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
    for (const char* folder : {R"(C:\EMPTY)", R"(C:\START)"})
        CreateDirectory(folder);
    MakeCompany(R"(C:\ACME)", "Acme Tools");
    PutFile(R"(C:\ACME\books.tsk)", Contents(kPath));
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

// A window that edits the folder's settings, as Custom Descriptions does, holds the control file so that
// nobody changes it, and keeps its changes in the copy until its OK. A walk that the user starts meanwhile
// leaves them there; without such a window, the walk loads the folder's control file again.
TEST_F(VavoVedavu, AllFoldersWalkLeavesTheChangesOfAWindowThatHoldsTheControlFile)
{
    MakeCompany(R"(C:\ACME)", "Acme Tools");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n");
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        SetCurrentDirectory(R"(C:\ACME)");
        const short control = held ? xc_open_control_file(ControlFileMode::Write) : kControlFileNotOpen;
        xc_section_def section{.width = 3};
        CopyText(section.description, "Number");
        xc_put_section_def(24, 1, &section);
        Report report;
        knVavoVedavuAllFolders(state, *report.writer);
        report.Close();
        xc_section_def after{};
        xc_get_section_def(24, 1, &after);
        EXPECT_STREQ(after.description, held ? "Number" : "");
        EXPECT_STREQ(xc_get_control_object()->Record().name, "Acme Tools");
        if (held)
            xc_cls_control_file(control);
    }
}

// A station whose name fills the drive file's name field finds its record by the name the field holds: the
// drives chosen for it are searched, and no record is added at each run.
TEST_F(VavoVedavu, EachRunFindsTheStationsDriveRecord)
{
    Application application;
    application.SetStationName("A rather long station name");
    AddDrive('D');
    const std::string made = Contents(kPath);
    MakeCompany(R"(C:\ACME)", "Acme Tools");
    PutFile(R"(C:\ACME\books.tsk)", made);
    MakeCompany(R"(D:\ACME)", "Acme Backup");
    PutFile(R"(D:\ACME\books.tsk)", made);
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n");
    std::string record(20, '\0');
    CopyText({record.data(), 16}, application.StationName().str()); // cut as a record keeps it
    const int32_t driveC = 1 << 2;
    std::memcpy(record.data() + 16, &driveC, sizeof driveC);
    PutFile(knPath::Miscellaneous("kn.drv"), record);
    state.options.allFolders = 1;
    Report report;
    knVavoVedavuAllFolders(state, *report.writer);
    std::vector<std::string> checked;
    for (const std::string& line : report.Close())
        if (line.starts_with("Checking C:") || line.starts_with("Checking D:"))
            checked.push_back(line);
    EXPECT_THAT(checked, testing::ElementsAre(R"(Checking C:\ACME\BOOKS.TSK of Acme Tools.)"));
    EXPECT_TRUE(Contents(knPath::Miscellaneous("kn.drv")) == record);

    // A record whose name differs in case is another station's, as the folder search has it.
    const std::string upper = ToUpper(record.substr(0, 16)) + record.substr(16);
    PutFile(knPath::Miscellaneous("kn.drv"), upper);
    {
        Report another;
        knVavoVedavuAllFolders(state, *another.writer);
        EXPECT_THAT(another.Close(), Contains(R"(Checking D:\ACME\BOOKS.TSK of Acme Backup.)"));
        const std::string drives = Contents(knPath::Miscellaneous("kn.drv"));
        ASSERT_EQ(drives.size(), 40u);
        EXPECT_TRUE(drives.substr(0, 20) == upper);
        EXPECT_EQ(drives.substr(20, 16), record.substr(0, 16));
    }

    // A drive file that ends in part of a record gets the station's record in that place, where the next
    // run finds it.
    std::string other(20, '\0');
    CopyText({other.data(), 16}, "Other");
    PutFile(knPath::Miscellaneous("kn.drv"), other + "partial");
    for (int run = 0; run < 2; ++run) {
        Report again;
        knVavoVedavuAllFolders(state, *again.writer);
        const std::string drives = Contents(knPath::Miscellaneous("kn.drv"));
        ASSERT_EQ(drives.size(), 40u) << run;
        EXPECT_EQ(drives.substr(20, 16), record.substr(0, 16)) << run;
    }

    // A read that fails before the end leaves the records after it where they are: the station's record
    // goes after them, over a part of a record that ends the file, in step with the records. The run's
    // first reads are those of the drive file.
    std::string another(20, '\0');
    CopyText({another.data(), 16}, "Another");
    constexpr int kFirstReads = 6;
    for (const std::string tail : {"", "partial"})
        for (int n = 1; n <= kFirstReads; ++n) {
            PutFile(knPath::Miscellaneous("kn.drv"), other + another + tail);
            {
                const ScopedFault fault(DiskOperation::Read, n);
                Report struck;
                knVavoVedavuAllFolders(state, *struck.writer);
                ASSERT_TRUE(fault.Struck()) << n;
            }
            const std::string drives = Contents(knPath::Miscellaneous("kn.drv"));
            ASSERT_EQ(drives.size(), 60u) << tail << n;
            EXPECT_TRUE(drives.substr(0, 40) == other + another) << tail << n;
            EXPECT_EQ(drives.substr(40, 16), record.substr(0, 16)) << tail << n;
        }
}

// The folder list on two drives: each folder is looked for on each drive this station searches. A clean
// file is compacted, a damaged one fixed, one whose fix fails stays marked, and a file that another
// station holds is told and passed over; the walk comes back to where it began.
TEST_F(VavoVedavu, AllFoldersOnTwoDrives)
{
    AddDrive('D');
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books books current\n");
    const std::string made = Contents(kPath);
    MakeCompany(R"(C:\ACME)", "Acme Tools");
    PutFile(R"(C:\ACME\books.tsk)", made);
    MakeCompany(R"(D:\BETA)", "Beta Ltd");
    PutFile(R"(D:\BETA\books.tsk)", made);
    Flip(R"(D:\BETA\books.tsk)", 315, 3);
    PutFile(R"(D:\BETA\current.tsk)", made);
    MakeCompany(R"(C:\START)", "Start Co");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n\\BETA\r\n");

    HeldFile held(R"(D:\BETA\current.tsk)");
    state.options.allFolders = 1;
    state.options.compactGood = 1;
    state.options.fixBad = 1;
    Report report;
    knVavoVedavuAllFolders(state, *report.writer);
    const std::vector<std::string> lines = report.Close();
    EXPECT_TRUE(held.Release());
    for (const char* line :
         {R"(Checking C:\ACME\BOOKS.TSK of Acme Tools.)", R"(Compacting C:\ACME\BOOKS.TSK of Acme Tools.)",
          R"(Checking D:\BETA\BOOKS.TSK of Beta Ltd.)", "Fixing file completed.",
          R"(Checking D:\BETA\CURRENT.TSK of Beta Ltd.)",
          "...File is in use or read only, processing terminated."})
        EXPECT_THAT(lines, Contains(HasSubstr(line))) << line;
    EXPECT_EQ(
        std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("Checking "); }),
        3)
        << "no folder of the list on the other drive";
    EXPECT_EQ(std::tuple(state.warnings, state.errors, state.fixes), std::tuple(0, 1, 1));
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Errors - See Printout");
    EXPECT_EQ(OpenStatus(R"(D:\BETA\books.tsk)"), Status::Ok) << "fixed";
    EXPECT_EQ(OpenStatus(R"(D:\BETA\current.tsk)"), Status::Ok) << "held, not damaged";
    int32_t mask = 0;
    std::memcpy(&mask, Contents(knPath::Miscellaneous("kn.drv")).data() + 16, 4);
    EXPECT_EQ(mask & 0b1100, 0b1100) << "drives C and D";
    EXPECT_TRUE(EqualNoCase(GetCurrentDirectory(), R"(C:\START)")) << GetCurrentDirectory();
    xc_control_def company{};
    xc_get_control_def(&company);
    EXPECT_STREQ(company.name, "Start Co") << "its control file again";
}

// A folder whose control file names its company but cannot be loaded is passed over: its files are not
// checked under the company, the locations and the name of the folder before it.
TEST_F(VavoVedavu, AFolderWhoseControlFileCannotBeLoadedIsPassedOver)
{
    const std::string made = Contents(kPath);
    for (const auto& [folder, company] :
         {std::pair{R"(C:\ACME)", "Acme Tools"}, {R"(C:\BAD)", "Bad Co"}, {R"(C:\BETA)", "Beta Ltd"}}) {
        MakeCompany(folder, company);
        PutFile(std::string(folder) + R"(\books.tsk)", made);
    }
    const std::string control = Contents(R"(C:\BAD\kn.ctl)");
    PutFile(R"(C:\BAD\kn.ctl)", control.substr(0, control.size() - 3));
    MakeCompany(R"(C:\START)", "Start Co");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n\\BAD\r\n\\BETA\r\n");
    state.options.allFolders = 1;
    Report report;
    knVavoVedavuAllFolders(state, *report.writer);
    std::vector<std::string> checked;
    for (const std::string& line : report.Close())
        if (line.starts_with("Checking C:"))
            checked.push_back(line);
    EXPECT_THAT(checked, testing::ElementsAre(R"(Checking C:\ACME\BOOKS.TSK of Acme Tools.)",
                                              R"(Checking C:\BETA\BOOKS.TSK of Beta Ltd.)"));
}

// Over several folders each page is headed with the company whose files it reports, not with the company
// of the folder the run started in; a page that begins in a company's files names that company.
TEST_F(VavoVedavu, EachPageNamesTheCompanyItReports)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books books current history master other\n");
    const std::string made = Contents(kPath);
    for (const auto& [folder, company] :
         {std::pair{R"(C:\ACME)", "Acme Tools"}, {R"(C:\BETA)", "Beta Ltd"}}) {
        MakeCompany(folder, company);
        for (const char* name : {"books", "current", "history", "master", "other"})
            PutFile(Format("%s\\%s.tsk", folder, name), made);
    }
    MakeCompany(R"(C:\START)", "Start Co");
    PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n\\BETA\r\n");
    state.options.allFolders = 1;
    state.options.compactGood = 1;
    {
        Report report(print::Destination::DeviceFile, kReportPdf);
        knVavoVedavuAllFolders(state, *report.writer);
        report.writer.reset();
        xp_cls_printer(report.job);
    }
    KeepPdfReport();
    // Acme's five files and three of Beta's fill the first page.
    const std::vector<PdfPage> pages = ReadPdf(kReportPdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& [n, heading, reported] : {std::tuple{0, "Acme Tools Vavo Vedavu", "C:\\ACME\\BOOKS.TSK"},
                                               {1, "Beta Ltd Vavo Vedavu", "C:\\BETA\\MASTER.TSK"}}) {
        std::string words;
        for (const PdfWord& word : pages[n].words)
            words += word.text + " ";
        EXPECT_TRUE(words.starts_with(heading)) << words;
        EXPECT_THAT(words, HasSubstr(std::string("Checking ") + reported)) << "the page's first file";
        EXPECT_EQ(words.find("Start Co"), std::string::npos) << words;
    }
}

// Cost codes are "xx-xxx-xx", stored bare; accounts "xx-xx-xxxx.xx".
constexpr short kCostCode = 20;
void DefineKeyFormats()
{
    PutFile(knPath::Miscellaneous("kn.fld"), "  9    account         A M 25 10\r\n"
                                             " 20    cost code       A M 15 10\r\n"
                                             " 21    sales territory A   10  4 R U Y Y Y Y C,B,C\r\n");
    x_load_knfield_table();
    const auto define = [](short kind, short section, const xc_section_def& definition) {
        xc_put_section_def(kind, section, &definition);
    };
    define(kCostCode, 1, {"phase", 0, 2, '-'});
    define(kCostCode, 2, {"activity", 0, 3, '-'});
    define(kCostCode, 3, {"item", 0, 2});
    define(kAccountKind, 1, {"company", 0, 2, '-'});
    define(kAccountKind, 2, {"division", 0, 2, '-'});
    define(kAccountKind, 4, {"base", 0, 4, '.'});
    define(kAccountKind, 5, {"suffix", 0, 2});
}

TEST_F(VavoVedavu, KeyFormatOfSectionedKeys)
{
    DefineKeyFormats();
    struct Case {
        short kind, part;
        const char* value;
        bool accepted;
        short error, minimum, maximum;
    };
    for (const Case& c : std::vector<Case>{
             {kCostCode, 0, "1234567", true, 0, 6, 7},
             {kCostCode, 0, "123456", true, 0, 6, 7},
             {kCostCode, 0, "12345", false, 2, 6, 7},
             {kCostCode, 0, "12-3456", false, 1, 0, 0},
             {kCostCode, 0, "AB CDE", true, 0, 6, 7},
             {kCostCode, 0, "\311T12\337\370", true, 0, 6, 7}, // the code page's letters: "ÉT12ßø"
             {kCostCode, 0, "12\26034567", false, 1, 0, 0},    // a degree sign is none
             {kCostCode, 2, "345", true, 0, 3, 3},
             {kCostCode, 2, "34", false, 2, 3, 3},
             {kCostCode, 1, "", true, 0, 0, 0},
             {kAccountKind, AccountPart::Whole, "102100000", true, 0, 9, 10},
             {kAccountKind, AccountPart::Whole, "1021000", false, 2, 9, 10},
             {kAccountKind, AccountPart::Level2, "02", true, 0, 2, 2},
             {kAccountKind, AccountPart::Base, "100", false, 2, 4, 4},
             {kAccountKind, AccountPart::Suffix, "0.", false, 1, 0, 0},
             {kAccountKind, 12, "anything at all!", true, 0, 0, 0},
             {21, 0, "a-b", true, 0, 0, 0}, // a code of one section is any text
         }) {
        const x_value_def value = [&] {
            x_value_def v{};
            CopyText(v.alpha, c.value);
            return v;
        }();
        short minimum = 0, maximum = 0, error = -1;
        EXPECT_EQ(knVavoVedavuKeyFormatCheck(c.kind, c.part, &value, nullptr, 0, &minimum, &maximum, &error),
                  c.accepted)
            << c.kind << '.' << c.part << ' ' << c.value;
        EXPECT_EQ(std::tuple(error, minimum, maximum), std::tuple(c.error, c.minimum, c.maximum))
            << c.kind << '.' << c.part << ' ' << c.value;
    }

    // A repair empties a bad value instead of telling the fault; it is tested in place of the value.
    x_value_def value{};
    CopyText(value.alpha, "1234567");
    x_value_def repair{};
    CopyText(repair.alpha, "12-34");
    short minimum = 0, maximum = 0, error = 0;
    EXPECT_FALSE(knVavoVedavuKeyFormatCheck(kCostCode, 0, &value, &repair, 1, &minimum, &maximum, &error));
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(repair.alpha, "");
    CopyText(repair.alpha, "12345");
    EXPECT_TRUE(knVavoVedavuKeyFormatCheck(kCostCode, 0, &value, &repair, 1, &minimum, &maximum, &error))
        << "a repaired cost code is held to no length";
    CopyText(value.alpha, "12-45");
    EXPECT_FALSE(knVavoVedavuKeyFormatCheck(kCostCode, 0, &value, &repair, 0, &minimum, &maximum, &error))
        << "without the repair flag the value itself is tested";
    EXPECT_EQ(error, 1);
    EXPECT_STREQ(repair.alpha, "12345") << "and the repair text is left";
}

// Old ZV files that the WX module takes over are listed under WX until a WX file of their name exists, or
// when they are already new; the UY issue file is listed under UJ once that module is installed. Either
// hands its location to its new type.
TEST_F(VavoVedavu, OldModuleFilesAreListedUnderTheirNewOnes)
{
    InstallItemDictionary("zvm", R"(ZV M 3.0.10 "Old master")");
    InstallItemDictionary("zvt", R"(ZV T 5.0.10 "New time")");
    InstallItemDictionary("uyi", R"(UY I 3.0.10 "Old issues")");
    CreateDirectory(R"(C:\OLD)");
    MakeOldLocations({"ZVM", "ZVT", "UYI"});
    DataFile::Create(R"(C:\OLD\master.zvm)", "ZVM");
    DataFile::Create(R"(C:\OLD\current.zvt)", "ZVT");
    DataFile::Create(R"(C:\OLD\issue.uyi)", "UYI");
    PutFile(knPath::Miscellaneous("kn.nam"), "uji Issues issue\nuyi Oldissues issue\n"
                                             "wxm Widgets master\nwxt Times current history\n"
                                             "zvm Zeds master\nzvt Zedtimes current history\n");
    const auto listed = [this] { return ListedFolderFiles(); };
    EXPECT_THAT(listed(), testing::ElementsAre("UY  Oldissues file|issue.uyi", "WX  Master file|master.zvm",
                                               "ZV  Current Zedtimes file|current.zvt"))
        << "UJ not installed; a time file of version 5 stays under ZV";
    xc_file_def moved{.kind = "WXM"};
    ASSERT_EQ(xc_get_file_control_def(&moved), 1);
    EXPECT_STREQ(moved.directory, R"(\OLD\)");

    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Jobs\n");
    EXPECT_THAT(listed(), testing::ElementsAre("UY  Oldissues file|issue.uyi", "WX  Master file|master.zvm",
                                               "ZV  Current Zedtimes file|current.zvt"))
        << "UJ without its dictionary";
    InstallItemDictionary("uji", R"(UJ I 5.0.10 "Issues")");
    EXPECT_THAT(listed(), testing::ElementsAre("UJ  Issue file|issue.uyi", "WX  Master file|master.zvm",
                                               "ZV  Current Zedtimes file|current.zvt"));
    xc_file_def uj{.kind = "UJI"};
    EXPECT_EQ(xc_get_file_control_def(&uj), 1);

    PutFile(R"(C:\OLD\master.wxm)", "");
    EXPECT_THAT(listed(),
                testing::ElementsAre("UJ  Issue file|issue.uyi", "WX  Widgets file|master.wxm",
                                     "ZV  Zeds file|master.zvm", "ZV  Current Zedtimes file|current.zvt"))
        << "a WX file of its name, in the location WX took over: the old one is offered under its own type";
    DeleteFile(R"(C:\OLD\master.wxm)");
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Jobs\nZV Pendlow\n");
    EXPECT_FALSE(knZvFileNeedsConversion(R"(C:\OLD\master.zvm)")) << "the new ZV module";
    EXPECT_FALSE(knZvFileNeedsConversion("zvm"));
}

// A location that the control file could not take is dropped from the copy too: the list and the run go
// by what the next start of the application finds, and the files stay listed.
TEST_F(VavoVedavu, ALocationTheControlFileCouldNotTakeIsNotKept)
{
    InstallItemDictionary("zvm", R"(ZV M 3.0.10 "Old master")");
    InstallItemDictionary("uyi", R"(UY I 3.0.10 "Old issues")");
    InstallItemDictionary("uji", R"(UJ I 5.0.10 "Issues")");
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Jobs\n");
    PutFile(knPath::Miscellaneous("kn.nam"), "uji Issues issue\nuyi Oldissues issue\n"
                                             "wxm Widgets master\nzvm Zeds master\n");
    CreateDirectory(R"(C:\OLD)");
    DataFile::Create(R"(C:\OLD\master.zvm)", "ZVM");
    DataFile::Create(R"(C:\OLD\issue.uyi)", "UYI");
    const auto folderOf = [](const char* kind) {
        xc_file_def location{};
        CopyText(location.kind, kind);
        xc_get_file_control_def(&location);
        return std::string(location.directory);
    };
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        xc_init_control_file();
        MakeOldLocations({"ZVM", "UYI"});
        const auto [listed, struck] =
            UnderFault(DiskOperation::Write, n, FaultEffect::FailOnce, [&] { return ListedFolderFiles(); });
        EXPECT_THAT(listed, testing::ElementsAre("UJ  Issue file|issue.uyi", "WX  Master file|master.zvm"));
        const std::string copied[] = {folderOf("WXM"), folderOf("UJI")};
        const short control = xc_open_control_file(ControlFileMode::Read);
        xc_cls_control_file(control);
        EXPECT_EQ(copied[0], folderOf("WXM")) << "the copy holds what the file holds";
        EXPECT_EQ(copied[1], folderOf("UJI")) << "the copy holds what the file holds";
        if (!struck) {
            EXPECT_EQ(folderOf("WXM"), R"(\OLD\)");
            EXPECT_EQ(folderOf("UJI"), R"(\OLD\)");
            break;
        }
    }
}

// A run tests the sectioned keys of every record: a cost code too short is reported, as a warning.
TEST_F(VavoVedavu, RunFindsABadSectionedKey)
{
    DefineKeyFormats();
    InstallDictionary("tsc", R"(dictionary TS C 5.0.10 "Costs"
record "cost" "cost" id=1
  field CODE "Code" alpha 6 key
  field COST "Cost code" alpha 7 format=20
)");
    {
        DataFile file = DataFile::Create(R"(C:\costs.tsc)", "TSC");
        xio_start_writes(file);
        ASSERT_EQ(file.Add(1, {{"CODE", "A1"}, {"COST", "1234567"}}), Status::Ok);
        ASSERT_EQ(file.Add(1, {{"CODE", "A2"}, {"COST", "12345"}}), Status::Ok);
        ASSERT_EQ(xio_end_writes(file), Status::Ok);
    }
    PutFile(knPath::Miscellaneous("kn.nam"), "tsc Costs costs\n");
    const std::vector<std::string> lines = RunFolder();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    EXPECT_THAT(text, HasSubstr("Warning, length should be from 6 to 7 characters")) << text;
    EXPECT_EQ(
        std::ranges::count_if(
            lines, [](const std::string& line) { return line.find("length should") != std::string::npos; }),
        1)
        << text;
    EXPECT_EQ(state.warnings, 1);
    EXPECT_EQ(state.errors, 0);
}

// Another station that holds the drive list is waited for, but not for ever: after ten seconds the walk
// ends with the fatal message, and the list is left as it was.
TEST_F(VavoVedavu, AHeldDriveListEndsTheWalkAfterAWait)
{
    const std::string driveFile(knPath::Miscellaneous("kn.drv"));
    PutFile(driveFile, "");
    HeldFile held(driveFile);
    const uint64_t start = GetTickCount64();
    const Outcome outcome = Watch([this] {
        Report report;
        knVavoVedavuAllFolders(state, *report.writer);
    });
    const uint64_t waited = GetTickCount64() - start;
    EXPECT_TRUE(held.Release());
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_THAT(outcome.shown + outcome.log, HasSubstr("kn.drv, cannot be opened")) << outcome.shown;
    EXPECT_GE(waited, 10'000u) << "the holder is given its time";
    EXPECT_EQ(Contents(driveFile), "");
}

// A file left damaged is told even when other files were fixed.
TEST_F(VavoVedavu, StatusMessagePrefersErrorsThenFixesThenWarnings)
{
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "");
    state.warnings = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Warnings - See Printout");
    state.fixes = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Fixes - See Printout");
    state.errors = 1;
    EXPECT_EQ(knVavoVedavuStatusMessage(state), "Completed with Errors - See Printout");
}

} // namespace
} // namespace kn::test

#include "appframe/macros.h"
#include "appframe/task_manager.h"
#include "composition/macros.h"
#include "filecheck/check_task.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "folders/security.h"
#include "platform/gui/windows.h"
#include "tests/background/task_manager.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

class VavoVedavuPage : public VavoVedavu, public Session {
protected:
    // Has the task run here, where the test can watch it, rather than in a background process.
    Application::RunModes RunHere()
    {
        Application::RunModes modes;
        modes.test = true;
        application.SetRunModes(modes);
        return modes;
    }

    // A working macro with the step panel open to add a step; no macro is going on once it is gone.
    struct StepRecording {
        StepRecording()
        {
            macro.screen_file = xw_open_screen_file("KN");
            CopyText(macro.working_path, R"(C:\Work.mac)");
            macro.working_file = xm_create_file(macro.working_path);
            xm_open_step_panel(&macro, composition::macros::StepButton::Add);
        }
        ~StepRecording()
        {
            _xm_set_status(knApplication::NoMacro);
            xw_cls_screen_file(macro.screen_file);
        }

        xm_window_def macro{.macro_file = -1};
    };

    // Runs the task as the macro that plays the step read.
    void ExpectStepPlayed()
    {
        knVavoVedavuTask task;
        task.Start();
        user.Settle();
        EXPECT_EQ(task.Status(), knTask::Idle);
        EXPECT_EQ(task.StatusMessage(), "Completed with Fixes - See Printout");
    }

    // Runs the task again as the background run of this process does, then goes back to the test's modes.
    void ExpectStepRunInTheBackground(const Application::RunModes& modes)
    {
        _xm_set_status(knApplication::NoMacro);
        application.SetRunModes({.background = true});
        {
            knVavoVedavuTask task;
            task.Start();
            EXPECT_EQ(task.StatusMessage(), "Completed with Fixes - See Printout");
        }
        application.SetRunModes(modes);
    }
};

// The marks of the page's list of files, a line each: X where it is marked.
std::string Marks(short window)
{
    constexpr short kFileList = 5;
    std::string marked;
    for (short item = 1; item <= xw_num_list_items(window, kFileList); ++item) {
        xw_list_def definition{};
        xw_get_list_def(window, kFileList, item, &definition);
        marked += definition.selected ? 'X' : '.';
    }
    return marked;
}

// Opens the background step and records in it the task's options, the keys when there are any, and its
// report printed to the text file; the step names its task unless told not to.
void RecordBackgroundStep(const knVavoVedavuOptions& options, std::string_view keys = {},
                          bool namesTheTask = true)
{
    xm_open_background_step();
    _xm_set_status(knApplication::RecordingStep);
    xm_put_options(kVavoVedavuCommand, &options, sizeof options, 1, 0);
    if (!keys.empty())
        xm_put_options(kVavoVedavuCommand, keys.data(), static_cast<unsigned short>(keys.size()), 2, 0);
    xm_print_def printer{.kind = print::Destination::TextFile};
    CopyText(printer.file_name, kReportText);
    xm_put_printer(kVavoVedavuCommand, 1, &printer);
    if (namesTheTask) {
        xm_step_def step{};
        xm_get_step(kVavoVedavuCommand, &step);
        step.task_id = kVavoVedavuCommand;
        xm_put_step(kVavoVedavuCommand, &step);
    }
    _xm_set_status(knApplication::NoMacro);
}

// Two companies of the folder list, each with a file of the books, ACME's clean and BETA's damaged, and a
// file of another application in ACME; and the folder that a run over them starts in.
struct TwoCompanies {
    TwoCompanies()
    {
        PutFile(knPath::Miscellaneous("kn.nam"), "abc Extras extras\ntsk Books books\n");
        MakeCompany(R"(C:\ACME)", "Acme Tools");
        PutFile(R"(C:\ACME\books.tsk)", made);
        PutFile(R"(C:\ACME\extras.abc)", made);
        MakeCompany(R"(C:\BETA)", "Beta Ltd");
        PutFile(R"(C:\BETA\books.tsk)", made);
        Flip(R"(C:\BETA\books.tsk)", 315, 3);
        damaged = Contents(R"(C:\BETA\books.tsk)");
        MakeCompany(R"(C:\START)", "Start Co");
        PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n\\BETA\r\n");
    }

    // After a run of the books' files with compact and fix: BETA's fixed, ACME's compacted, the other left.
    void ExpectRun(const char* how) const
    {
        EXPECT_EQ(OpenStatus(R"(C:\BETA\books.tsk)"), Status::Ok) << how << ": fixed";
        EXPECT_TRUE(Contents(R"(C:\BETA\books.tsk)") != damaged) << how;
        EXPECT_TRUE(Contents(R"(C:\ACME\books.tsk)") != made) << how << ": compacted";
        EXPECT_TRUE(Contents(R"(C:\ACME\extras.abc)") == made) << how << ": not chosen";
    }

    void PutBack() const
    {
        PutFile(R"(C:\ACME\books.tsk)", made);
        PutFile(R"(C:\BETA\books.tsk)", damaged);
    }

    const std::string made = Contents(kPath);
    std::string damaged;
};

// The task asks for a backup, shows its options page with the folder's files, and runs what is marked; in
// test mode it runs here rather than in a background process.
TEST_F(VavoVedavuPage, ChoosesAndRunsTheMarkedFiles)
{
    RunHere();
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

// Recorded as a macro step the choice is only stored; the step played, and the same step in a background
// process, fix the damaged file as the operator chose.
TEST_F(VavoVedavuPage, ARecordedStepIsPlayedAndRunInTheBackground)
{
    const Application::RunModes modes = RunHere();
    Flip(kPath, 315, 3);
    const std::string damaged = Contents(kPath);
    const StepRecording recording;
    user.Settle();
    ASSERT_EQ(xm_get_status(), knApplication::RecordingStep);
    {
        knVavoVedavuTask task;
        task.Start();
        user.Settle();
        const HWND ok = gui::TestDriver::Find("OK"); // a step being recorded is not started
        ASSERT_NE(ok, nullptr);
        user.Click(gui::TestDriver::Find("Fix and compact bad files"));
        user.Click(gui::TestDriver::Find("Mark All"));
        user.Settle();
        Photograph(GetParent(GetParent(ok)), "vavo_vedavu_recording");
        user.Then([&] { user.Type("{Enter}"); }); // the step's question on a failure
        user.Click(ok);
        user.Settle();
        EXPECT_EQ(task.Status(), knTask::Idle);
    }
    ASSERT_EQ(xm_step_count(), 1);
    EXPECT_EQ(Contents(kPath), damaged) << "recording runs nothing";
    ASSERT_EQ(OpenStatus(), Status::Ok) << "not yet marked";

    xm_read_step(recording.macro.working_file, recording.macro.offsets, 0);
    _xm_set_status(knApplication::RunningMacro);
    knVavoVedavuOptions stored;
    ASSERT_EQ(xm_get_options(0, &stored, sizeof stored, 1, 0, 0), 1);
    EXPECT_EQ(std::tuple(stored.allFolders, stored.allFiles, stored.compactGood, stored.fixBad),
              std::tuple(0, 1, 0, 1));
    ExpectStepPlayed();
    EXPECT_EQ(OpenStatus(), Status::Ok) << "fixed when played";
    EXPECT_NE(Contents(kPath), damaged);

    PutFile(kPath, damaged);
    ASSERT_EQ(OpenStatus(), Status::Ok);
    ExpectStepRunInTheBackground(modes);
    EXPECT_EQ(OpenStatus(), Status::Ok) << "fixed in the background";
    EXPECT_NE(Contents(kPath), damaged);
}

// A step recorded for all folders with one application's files chosen is played, and replayed as a background
// run of this process, in every folder of the list: that application's files are checked, compacted or fixed,
// the other application's are left alone, and the run comes back to where it began. A background process of
// its own runs such a step below.
TEST_F(VavoVedavuPage, AnAllFoldersStepIsPlayedAndRunInTheBackground)
{
    const Application::RunModes modes = RunHere();
    const TwoCompanies companies;

    const StepRecording recording;
    user.Settle();
    ASSERT_EQ(xm_get_status(), knApplication::RecordingStep);
    {
        knVavoVedavuTask task;
        task.Start();
        user.Settle();
        const HWND ok = gui::TestDriver::Find("OK");
        ASSERT_NE(ok, nullptr);
        user.Click(gui::TestDriver::Find("All data folders"));
        user.Click(gui::TestDriver::Find("Compact good files"));
        user.Click(gui::TestDriver::Find("Fix and compact bad files"));
        user.Settle();
        const short window = xw_active_window();
        xw_set_active_field(window, 5);
        user.Type(" "); // the first application's line loses its mark
        user.Settle();
        user.Then([&] { user.Type("{Enter}"); }); // the step's question on a failure
        user.Click(ok);
        user.Settle();
    }
    ASSERT_EQ(xm_step_count(), 1);
    xm_read_step(recording.macro.working_file, recording.macro.offsets, 0);
    knVavoVedavuOptions stored;
    ASSERT_EQ(xm_get_options(0, &stored, sizeof stored, 1, 0, 0), 1);
    EXPECT_EQ(
        std::tuple(stored.allFolders, stored.allFiles, stored.compactGood, stored.fixBad, stored.keyCount),
        std::tuple(1, 0, 1, 1, 1));
    char keys[8] = {};
    ASSERT_EQ(xm_get_options(0, keys, 3, 2, 0, 0), 1);
    EXPECT_STREQ(keys, "TS");

    const auto expectRun = [&](const char* how) {
        companies.ExpectRun(how);
        EXPECT_TRUE(EqualNoCase(GetCurrentDirectory(), R"(C:\START)")) << how << " " << GetCurrentDirectory();
        xc_control_def company{};
        xc_get_control_def(&company);
        EXPECT_STREQ(company.name, "Start Co") << how;
    };
    _xm_set_status(knApplication::RunningMacro);
    ExpectStepPlayed();
    expectRun("played");

    companies.PutBack();
    ExpectStepRunInTheBackground(modes);
    expectRun("in the background");
}

// The all-folders step handed to a background process of the application, which runs without a display:
// in each folder of the list it checks the chosen application's files, compacts the clean one and fixes the
// damaged one, prints its report where the step says, and tells the task manager how it ended.
TEST_F(VavoVedavu, AnAllFoldersStepRunsInABackgroundProcess)
{
    const TwoCompanies companies;
    // The operator of full access who hands the run over, and whose login goes with it.
    ASSERT_TRUE(OprFile().Create());
    {
        OprFile operators;
        SecurityOperator administrator("ADMIN");
        administrator.SetPassword("s3cret");
        administrator.SetLevel(AccessLevel::Unrestricted);
        ASSERT_TRUE(operators.Open(OprFile::Update, true));
        ASSERT_TRUE(operators.WriteOperator(administrator));
        operators.Close();
    }
    PutFile(R"(C:\password.txt)", "s3cret\n");
    std::string stepFile;
    {
        const Application application;
        RecordBackgroundStep({.allFolders = 1, .compactGood = 1, .fixBad = 1, .keysLength = 3, .keyCount = 1},
                             std::string_view("TS", 3));
        char quoted[kPathSize] = {};
        ASSERT_EQ(xm_write_background_file(quoted, 0), 1);
        xm_close_background_step();
        stepFile = std::string(quoted + 1, std::strlen(quoted) - 2);
    }
    const FakeTaskManager manager;
    const char* shown = R"(C:\shown.txt)";
    const int exitCode =
        RunBuiltProgram({"customers", "background", stepFile, "ADMIN"}, HostPathOf(shown), [] {
            if (!std::freopen(HostPathOf(R"(C:\password.txt)").c_str(), "r", stdin))
                std::exit(126);
            setenv("KNFOLDERS", R"(C:\START)", true);
            // No display of any kind: the program finds none by itself.
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
        });
    EXPECT_EQ(exitCode, 0) << Contents(shown) << Log();
    std::optional<taskfile::Message> message;
    while ((message = manager.Next()) && message->Type() != taskfile::MessageType::TaskEnded) {
    }
    ASSERT_TRUE(message) << "the task manager hears of no end";
    EXPECT_EQ(message->Value(), TaskEnd::Normal);
    EXPECT_EQ(message->Text(), "Completed with Fixes - See Printout") << Contents(kReportText);
    companies.ExpectRun("in a background process");
    const std::vector<std::string> lines = Lines(Contents(kReportText));
    for (const char* line : {R"(Compacting C:\ACME\BOOKS.TSK of Acme Tools.)",
                             R"(Checking C:\BETA\BOOKS.TSK of Beta Ltd.)", "Fixing file completed."})
        EXPECT_THAT(lines, Contains(HasSubstr(line))) << line;
    EXPECT_THAT(lines, Contains(HasSubstr("30 Customer records successfully compacted")));
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("Unable"))));
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("EXTRAS")))) << "not chosen";
    EXPECT_EQ(Contents(knPath::Miscellaneous("kn.drv")).size(), 20u) << "the station's drives";
    EXPECT_FALSE(FileExists(stepFile)) << "the step file is gone";
}

// The task manager's stop request, sent while a large fix runs: the fix counts for nothing, the file stays
// refused by ordinary opens, and the program ends. Only a fix recreates the file's structure, so the first
// progress of that is the moment to send the stop.
TEST_F(VavoVedavu, AStopDuringAFixLeavesTheFileMarkedAndEndsTheProgram)
{
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        xio_start_writes(file);
        for (int number = 31; number <= kLargeFile; ++number)
            ASSERT_EQ(file.Add(kCustomer, {{"CODE", Format("%c%04d", 'D' + number / 10000, number % 10000)},
                                           {"BRANCH", "1"},
                                           {"NAME", Format("Customer %d", number)},
                                           {"SSN", std::to_string(200000000 + number)},
                                           {"REMARKS", std::string(200, 'r')}}),
                      Status::Ok);
        ASSERT_EQ(xio_end_writes(file), Status::Ok);
    }
    Flip(kPath, 315, 3);
    const std::string damaged = Contents(kPath);
    FakeTaskManager manager;
    Child run([] {
        Application application({.background = true});
        RecordBackgroundStep({.allFiles = 1, .fixBad = 1});
        // As a background process finds it: the task that the step names.
        auto* task = new knVavoVedavuTask;
        application.AddCommand(task);
        if (xm_find_step_task() != task)
            return 2;
        task->Start();
        return 0;
    });
    for (;;) {
        const std::optional<taskfile::Message> message = manager.Next();
        ASSERT_TRUE(message) << "no progress of the fix; the run ended with " << run.Wait();
        if (message->Type() == taskfile::MessageType::Progress && message->Text().starts_with("Recreating"))
            break;
    }
    const HANDLE stop = CreateMutex("KNKILL0.SEM"); // the test's application has no process number
    EXPECT_EQ(run.Wait(), 1) << "the program ends";
    CloseHandle(stop);
    EXPECT_EQ(OpenStatus(), Status::Corrupt) << "marked";
    PutFile(R"(C:\marked.tsk)", damaged);
    knCkRbldMarkDamaged(R"(C:\marked.tsk)");
    // The change count at its start aside, which each bracket raises.
    EXPECT_TRUE(Contents(kPath).substr(1) == Contents(R"(C:\marked.tsk)").substr(1))
        << "the damaged file, with its mark";
    DeleteFile(R"(C:\marked.tsk)");
    for (const std::string& name : check::Listed(R"(C:\*.*)"))
        EXPECT_FALSE(name.size() == 8 && name.find_first_not_of("0123456789") == std::string::npos)
            << "a work file is left: " << name;
}

// A stored file name that its entry does not end is read whole, and only within the entry.
TEST_F(VavoVedavuPage, AStoredKeyWithoutItsEndIsReadWhole)
{
    Flip(kPath, 315, 3);
    const std::string damaged = Contents(kPath);
    struct Case {
        std::string keys;
        std::string status;
    };
    for (const Case& c :
         std::vector<Case>{{std::string("OTHER.TSK\0BOOKS.TSK", 19), "Completed with Fixes - See Printout"},
                           {"BOOKS.TS", ""}}) {
        PutFile(kPath, damaged);
        RecordBackgroundStep({.fixBad = 1, .keysLength = static_cast<int32_t>(c.keys.size()), .keyCount = 2},
                             c.keys, false);
        application.SetRunModes({.background = true});
        {
            knVavoVedavuTask task;
            task.Start();
            EXPECT_EQ(task.StatusMessage(), c.status) << c.keys;
        }
        application.SetRunModes({});
        xm_close_background_step();
    }
}

// A click on a line of the list marks it, or clears its mark; Start follows the marks.
TEST_F(VavoVedavuPage, AClickMarksALine)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books books\ntsx Extras extras\n");
    PutFile(R"(C:\extras.tsx)", Contents(kPath));
    user.AnswerBox(IDYES);
    knVavoVedavuTask task;
    task.Start();
    user.Settle();
    const short window = xw_active_window();
    const HWND start = gui::TestDriver::Find("Start");
    ASSERT_NE(start, nullptr);
    xw_field_def list{};
    xw_get_field_def(window, 5, &list);
    ClickCell(window, list.row, static_cast<short>(list.column + 2));
    user.Settle();
    EXPECT_EQ(Marks(window), "X.");
    EXPECT_TRUE(IsWindowEnabled(start));
    // The lines of the list are as high as a line of text, which is less than a row of the page.
    const HWND control = GetFocus();
    POINT second{8, 0};
    while (second.y < 200 && ListBox_ItemFromPoint(control, second) != 1)
        ++second.y;
    ASSERT_EQ(ListBox_ItemFromPoint(control, second), 1);
    user.Click(control, second);
    user.Settle();
    EXPECT_EQ(Marks(window), "XX");
    Photograph(GetParent(GetParent(start)), "vavo_vedavu_clicked");
    ClickCell(window, list.row, static_cast<short>(list.column + 2));
    user.Click(control, second);
    user.Settle();
    EXPECT_EQ(Marks(window), "..");
    EXPECT_FALSE(IsWindowEnabled(start));
    user.Click(gui::TestDriver::Find("Cancel"));
    user.Settle();
}

// A long list opens at the running application's first file (kept five from the end), and its cursor
// stands there: Space marks that file, and the list stays where it is.
TEST_F(VavoVedavuPage, TheListOpensAtTheApplicationsFiles)
{
    std::string catalogue;
    for (const char* id : {"daa", "dab", "dac", "dad", "dae", "daf", "dag", "exa"}) {
        catalogue += std::string(id) + " Things data\n";
        PutFile(std::string(R"(C:\data.)") + id, Contents(kPath));
    }
    PutFile(knPath::Miscellaneous("kn.nam"), catalogue);
    user.AnswerBox(IDYES);
    knVavoVedavuTask task;
    task.Start();
    user.Settle();
    const short window = xw_active_window();
    EXPECT_EQ(xw_get_list_top(window, 5), 3);
    EXPECT_EQ(Marks(window), "........");
    xw_set_active_field(window, 5);
    user.Type(" ");
    user.Settle();
    EXPECT_EQ(Marks(window), "..X.....");
    EXPECT_EQ(xw_get_list_top(window, 5), 3);
    user.Click(gui::TestDriver::Find("Cancel"));
    user.Settle();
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

// The install upgrade of every folder: the install folder's dictionaries have served once every file was
// upgraded; a closed page or a run with a failure keeps them for the next try.
class InstallUpgradeRun : public VavoVedavuPage {
protected:
    InstallUpgradeRun()
    {
        PutFile(knPath::Install("tsk.dct"), Contents(knPath::Dictionaries("tsk.dct")));
        MakeCompany(R"(C:\ACME)", "Acme Tools");
        PutFile(R"(C:\ACME\books.tsk)", Contents(kPath));
        SetCurrentDirectory(R"(C:\)");
        PutFile(knPath::Miscellaneous("kn.dir"), "\\ACME\r\n");
    }
    ~InstallUpgradeRun() override { knStatusWindowCancelled = 0; }

    std::string message;

    // The page, and its button; answers whether the delivered dictionary is still there.
    bool Run(const char* button)
    {
        UPTask task;
        task.Start();
        user.Settle();
        const HWND pressed = gui::TestDriver::Find(button);
        EXPECT_NE(pressed, nullptr) << button;
        if (pressed)
            user.Click(pressed);
        user.Settle();
        message = task.StatusMessage();
        return FileExists(std::string(knPath::Install("tsk.dct")));
    }
};

TEST_F(InstallUpgradeRun, ACleanRunDeletesTheDeliveredDictionaries)
{
    EXPECT_FALSE(Run("Start"));
    EXPECT_EQ(message, "");
    const char* printout = R"(C:\Printouts\Upgrade Files 1.pdf)";
    std::string words;
    for (const PdfPage& page : ReadPdf(printout))
        for (const PdfWord& word : page.words)
            words += word.text + " ";
    for (const char* said :
         {R"(Upgrading C:\ACME\BOOKS.TSK of Acme Tools.)", "Upgrade completed successfully."})
        EXPECT_THAT(words, HasSubstr(said)) << words;
    if (const char* keep = std::getenv("KN_KEEP_REPORT"))
        if (FILE* out = std::fopen(keep, "wb")) {
            const std::string pdf = Contents(printout);
            std::fwrite(pdf.data(), 1, pdf.size(), out);
            std::fclose(out);
        }
}

TEST_F(InstallUpgradeRun, AClosedPageOrACancelledRunKeepsThem)
{
    EXPECT_TRUE(Run("Cancel"));
    const std::string before = Contents(R"(C:\ACME\books.tsk)");
    knStatusWindowCancelled = 1; // as a progress window leaves it once the operator stopped it
    EXPECT_TRUE(Run("Start"));
    EXPECT_TRUE(Contents(R"(C:\ACME\books.tsk)") == before) << "no file is upgraded after the cancel";
}

TEST_F(InstallUpgradeRun, AFailedUpgradeKeepsThem)
{
    Flip(R"(C:\ACME\books.tsk)", 315, 3);
    EXPECT_TRUE(Run("Start"));
    EXPECT_EQ(message, "Completed with Errors - See Printout");
}

} // namespace
} // namespace kn::test
