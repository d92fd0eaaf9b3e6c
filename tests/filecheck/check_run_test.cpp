/*
 * Runs the data file check on small files made for each test and compares the events it sends, the
 * lines or pages its report prints and the bytes it leaves in the file. The recorder keeps the
 * events in `seen`, can answer them through `answer` and hands them on to a report's sink set in
 * `next`. A repeated run therefore needs `seen` cleared first, and `next` has to be taken away
 * before the report behind it is closed. Refusals are tested the same way, with files that are
 * held open, missing, read-only or of an old version.
 */
#include "datafile/dictionary.h"
#include "filecheck/check.h"
#include "folders/security.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/paths.h"
#include "recmgr/file_format.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/report.h"
#include "tests/support/child.h"
#include "tests/support/clock.h"
#include "tests/support/pdf.h"
#include <sys/stat.h>

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using namespace check;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class Checking : public CheckFile {
protected:
    Checking() { NameCompany(); }

    // The words of the file that say it is being updated.
    static std::string UpdateWord() { return Contents(kPath).substr(recmgr::kUpdateWordOffset, 2); }

    // Opens the file as an ordinary user with the password would, and gives the status of that
    // open. A file that did open is closed again at once, so that the test holds nothing that a
    // later check would find in use.
    static short TryOpen(const char* path = kPath)
    {
        xio_open_def open{};
        CopyText(open.path, path);
        CopyText(open.password, "SESAME");
        const short status = xio_open_file(&open);
        if (status == Status::Ok)
            xio_cls_file(open.file);
        return status;
    }

    // Looks for any event of the initial data phase in what the last run recorded. A refusal made
    // before that phase leaves none, so this tells an early refusal from one made once the check
    // has begun its work.
    bool InitialCheckRan() const
    {
        return std::ranges::any_of(recorder.seen,
                                   [](const Seen& seen) { return seen.phase == Phase::InitialData; });
    }

    // Runs the check with a report writer answering, and answers the problems' lines.
    std::vector<std::string> Reported(bool* completed = nullptr, const char* path = kPath)
    {
        Report report;
        // Clearing here and not at the end leaves this run's events in the recorder, so a test can
        // still look them up after it has the lines.
        recorder.seen.clear();
        recorder.next = report.Sink();
        const bool result = RunCheck(sink, path);
        if (completed)
            *completed = result;
        // The sink belongs to the local report. It is taken out before the report closes, or the
        // recorder would go on to call a report that no longer exists.
        recorder.next = {};
        return report.Close();
    }
};

TEST_F(Checking, ASoundFileGoesThroughEveryPhaseWithoutAProblem)
{
    MakeFile();
    ASSERT_TRUE(RunCheck(sink));
    // The next lines read the fourth event, so a run with fewer events must stop the test here.
    ASSERT_GT(recorder.seen.size(), 3u);
    char id[kSecurityIdSize] = {};
    // The id is decrypted in a copy. The recorded text stays encrypted, because the list below
    // compares it in that form.
    CopyText(id, recorder.seen[3].text);
    xs_decrypt(id);
    EXPECT_STREQ(id, "PAYROLL") << "the access test has the id as the file stores it";
    // The whole run in order. Opening and Closing tell their beginning but no end, and the run's
    // own end comes between two beginnings of Closing. The access text is taken from the recording
    // itself, since its value was tested above.
    const std::vector<Seen> expected = {
        {Phase::CheckBegins, EventKind::Run, kPath, ""},
        {Phase::None, EventKind::Versions, "5.0.10", "Unknown"},
        {Phase::None, EventKind::DataVersion, "5.0.10", ""},
        {Phase::None, EventKind::Access, recorder.seen[3].text, ""},
        {Phase::InitialData, EventKind::PhaseBegins, "", ""},
        {Phase::InitialData, EventKind::PhaseEnds, "", ""},
        {Phase::Dictionary, EventKind::PhaseBegins, "", ""},
        {Phase::Dictionary, EventKind::PhaseEnds, "", ""},
        {Phase::Opening, EventKind::PhaseBegins, "", ""},
        {Phase::Headers, EventKind::PhaseBegins, "", ""},
        {Phase::Headers, EventKind::PhaseEnds, "", ""},
        {Phase::Records, EventKind::PhaseBegins, "", ""},
        {Phase::Records, EventKind::PhaseEnds, "", ""},
        {Phase::AlternateKeys, EventKind::PhaseBegins, "", ""},
        {Phase::AlternateKeys, EventKind::PhaseEnds, "", ""},
        {Phase::Notes, EventKind::PhaseBegins, "", ""},
        {Phase::Notes, EventKind::PhaseEnds, "", ""},
        {Phase::FileCode, EventKind::PhaseBegins, "", ""},
        {Phase::FileCode, EventKind::PhaseEnds, "", ""},
        {Phase::Closing, EventKind::PhaseBegins, "", ""},
        {Phase::CheckEnds, EventKind::Run, "", ""},
        {Phase::Closing, EventKind::PhaseBegins, "", ""}, // from the run's end, with nothing to close
    };
    EXPECT_EQ(recorder.seen, expected);
}

// A writer killed while it changed the data version left the file with its rollback: the versions that the
// check tells are those of the file put back, as every later open finds it, not of the half-written update.
TEST_F(Checking, TellsTheDataVersionOfTheFilePutBackFromAKilledWriter)
{
    MakeFile();
    const std::string image = Contents(kPath);
    // Opens the file afresh and cuts the six characters of the data version from the control
    // section, as in "5.0.10". The new version "6.1.20" has six as well, so the replacement below
    // moves nothing behind it.
    const auto version = [] { return EngineFile(kPath).Section(datafile::kControlSection).substr(10, 6); };
    int tried = 0;
    KillAtEach(
        DiskOperation::Write, image,
        [] {
            EngineFile file(kPath);
            std::string control = file.Section(datafile::kControlSection);
            control.replace(10, 6, "6.1.20");
            ixf_begin_update(file.Block());
            file.PutSection(datafile::kControlSection, control);
            ixf_end_update(file.Block());
        },
        [&](int n) {
            SCOPED_TRACE(Format("killed at write %d", n));
            // Events of the previous kill would otherwise still be there for Find, and their
            // version could hide a wrong one.
            recorder.seen.clear();
            RunCheck(sink);
            // Read after the check, when the file has been put back. Whether the kill left the old
            // or the new version does not matter here: the check has to tell whichever one the
            // file now holds.
            const std::string after = version();
            const Seen* versions = recorder.Find(EventKind::Versions);
            const Seen* data = recorder.Find(EventKind::DataVersion);
            // A failed assertion leaves this lambda and not the whole test, so the kill is then
            // not counted in `tried`.
            ASSERT_TRUE(versions && data) << testing::PrintToString(recorder.seen);
            EXPECT_EQ(versions->text, after);
            EXPECT_EQ(data->text, after);
            ++tried;
        });
    // Without this the test would pass even if no write had been reached and nothing compared.
    EXPECT_GT(tried, 0);
}

// The date and time in each page's heading are of one moment, also where midnight passes between reading the
// one and the other.
TEST_F(Checking, AReportPagesDateAndTimeAreOfOneMomentAcrossMidnight)
{
    MakeFile();
    std::vector<std::string> lines;
    {
        // The passing clock holds for the run alone. The inner block puts the clock back before
        // the lines are examined.
        const ScopedClock midnight(MidnightPassing());
        lines = Reported();
    }
    ASSERT_FALSE(lines.empty());
    // Either side of midnight is right as long as date and time belong together. A heading with
    // 26-12-31 and 12:00am would mix the two moments and match neither.
    EXPECT_THAT(lines[0],
                testing::AnyOf(HasSubstr("26-12-31 11:59pm Page 1"), HasSubstr("27-01-01 12:00am Page 1")));
}

TEST_F(Checking, ASoundFileIsReportedPhaseByPhaseAndLosesAStaleUpdateWord)
{
    MakeFile();
    // The two bytes BD 33 are the mark of an update under way. Put into a sound file, they stand
    // for a mark that an earlier run left behind.
    Flip(kPath, recmgr::kUpdateWordOffset, '\xBD');
    Flip(kPath, recmgr::kUpdateWordOffset + 1, '\x33');
    bool completed = false;
    const auto lines = Reported(&completed);
    EXPECT_TRUE(completed);
    // Guards the heading at index 0 and the range from the second line on.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_THAT(lines[0], testing::StartsWith("Acme Tools"));
    EXPECT_THAT(lines[0], HasSubstr("Vavo Vedavu"));
    EXPECT_THAT(lines[0], HasSubstr("Page 1"));
    // The heading holds the date and time and is tested in pieces above; the lines after it are
    // fixed and have to match exactly, in number and order.
    EXPECT_THAT(std::vector(lines.begin() + 1, lines.end()),
                ElementsAre("", R"(Checking C:\BOOKS.TSK of Acme Tools.)",
                            "Versions: File 5.0.10, TSK.DCT Unknown, KN DLL 5.0.10",
                            "Initial data check completed successfully.",
                            "Dictionary check completed successfully.",
                            "Header check completed successfully.", "Record check completed successfully.",
                            "Alternate key check completed successfully.",
                            "Note and attachment check completed successfully.", "Checking completed."));
    // The length is given because a literal of two NULs would make an empty string. With the word
    // back to zero, the ordinary open below succeeds too.
    EXPECT_EQ(UpdateWord(), std::string(2, '\0'));
    EXPECT_EQ(TryOpen(), Status::Ok);

    // A text file loses the empty line that ends a run, unless the job goes on: two runs on one job show it.
    Report both;
    // Both runs go to one report without a Close between them, so the job goes on past the first
    // run's end.
    recorder.next = both.Sink();
    EXPECT_TRUE(RunCheck(sink));
    EXPECT_TRUE(RunCheck(sink));
    recorder.next = {};
    const auto twice = both.Close();
    const auto end = std::ranges::find(twice, "Checking completed.");
    // The distance counts the found line itself, so more than 2 means that end[1] and end[2]
    // exist. If the line is not found, the distance is 0 and the test stops here.
    ASSERT_GT(std::distance(end, twice.end()), 2) << "the first run's end, and two lines after it";
    EXPECT_EQ(end[1], "");
    EXPECT_EQ(end[2], R"(Checking C:\BOOKS.TSK of Acme Tools.)");
}

TEST_F(Checking, ADamagedTreeLeavesTheFileMarkedSoThatOrdinaryOpensRefuseIt)
{
    MakeFile();
    // Byte 315 lies in a tree root kept in the file's header, so the initial data check meets the
    // damage before any record is read.
    Flip(kPath, 315, 3);
    const auto lines = Reported();
    EXPECT_THAT(lines, testing::Contains("Potential problems discovered during inital data check:"));
    EXPECT_THAT(lines, testing::Contains("  ...This file has a bad root, processing terminated."));
    EXPECT_THAT(lines, testing::Contains("CHECKING FOUND ERRORS. USE VAVO VEDAVU TO FIX THIS FILE."));
    // The mark that a sound run takes away stays after a run that found errors. It is what makes
    // the ordinary open below answer Corrupt, though the file itself can still be read.
    EXPECT_EQ(UpdateWord(), "\xBD\x33");
    EXPECT_EQ(TryOpen(), Status::Corrupt);
}

TEST_F(Checking, RefusesFilesItMayNotTouch)
{
    const Event made, held;
    // The holder is started before the file exists and waits for `made`. It then opens the file
    // shared and keeps it open until it is killed, so the check meets a file that another process
    // is using.
    Child holder([&]() -> int {
        made.Wait();
        xio_open_def open{.share = Share::Shared};
        CopyText(open.path, kPath);
        knio_open_file(&open, 0, 0, nullptr, nullptr);
        held.Set();
        WaitForever();
    });
    MakeFile();
    // Runs the check and gives the line before the last, which is the problem, as the last line
    // only closes the report. Too short a report gives an empty string, which matches none of the
    // expected texts.
    const auto lastProblem = [&] {
        const auto lines = Reported();
        return lines.size() > 2 ? lines[lines.size() - 2] : std::string();
    };
    {
        made.Set();
        // The check may not start until the holder has the file open, or it would find the file
        // free.
        held.Wait();
        EXPECT_THAT(lastProblem(), HasSubstr("...File is in use or read only, processing terminated."));
        EXPECT_EQ(recorder.Find(EventKind::InUse)->phase, Phase::InitialData);
        // The holder is killed and waited for, so that its hold on the file has ended before the
        // refusals below are tried for their own reasons.
        holder.Kill();
        holder.Wait();
    }
    // A missing folder and a missing file in a folder that exists are told as different kinds.
    for (const auto& [path, kind] : {std::pair{R"(C:\missing\books.tsk)", EventKind::NoDevice},
                                     {R"(C:\lost.tsk)", EventKind::NotFound}}) {
        Report report;
        recorder.seen.clear();
        recorder.next = report.Sink();
        EXPECT_FALSE(RunCheck(sink, path));
        EXPECT_TRUE(recorder.Has(kind)) << path;
        recorder.next = {};
        report.Close();
    }

    // The file asks for the id PAYROLL, which this operator does not have. The refusal comes
    // before the initial data phase.
    SetOperator("ANN", "SALES");
    EXPECT_EQ(lastProblem(), "  ...You lack security clearance for this file, processing terminated.");
    EXPECT_FALSE(InitialCheckRan());
    // The operator with access comes back here; otherwise the versions below would never be
    // reached and the clearance line would be printed again.
    SetOperator("BOB", "PAYROLL");

    const std::string sound = Contents(kPath);
    {
        EngineFile file(kPath);
        // The version field is six bytes wide. The explicit length keeps the three NULs after
        // "3.2", which a plain literal would lose, leaving the end of the old version in place.
        file.PutSection(0, Replaced(file.Section(0), 10, std::string("3.2\0\0\0", 6)));
    }
    EXPECT_EQ(lastProblem(),
              "  ...This version of Vavo Vedavu doesn't work on pre-4.x files, processing terminated.");
    EXPECT_FALSE(InitialCheckRan());
    {
        EngineFile file(kPath);
        // The 3.2 written at offset 10 is still there, so the file now has both reasons for
        // refusal. That the 1.X line is printed shows that this test is made first, and no data
        // version is told.
        file.PutSection(0, Replaced(file.Section(0), 0, std::string("1.0\0\0\0", 6)));
    }
    EXPECT_EQ(lastProblem(),
              "  ...Unable to proceed further with this version 1.X file, processing terminated.");
    EXPECT_FALSE(InitialCheckRan());
    EXPECT_FALSE(recorder.Has(EventKind::DataVersion));
}

TEST_F(Checking, PrintsTheReportOfADamagedFileToAPdf)
{
    MakeFile();
    {
        EngineFile file(kPath);
        // The header record loses its first byte and so has the wrong size. The next line adds a
        // note under the key of a customer that does not exist, which gives the report a second
        // phase with a problem.
        file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
        file.Write(datafile::kAttachmentIndex, "C7777   0", kCustomer, "lost");
    }
    Report report(kn::print::Destination::DeviceFile, kReportPdf);
    recorder.next = report.Sink();
    // True means that the run reached its end, not that the file is sound: both problems leave the
    // check able to go on.
    EXPECT_TRUE(RunCheck(sink));
    recorder.next = {};
    // The writer goes first because it still prints to the job, and the PDF can be read only once
    // the job is closed.
    report.writer.reset();
    xp_cls_printer(report.job);
    const std::vector<PdfPage> pages = ReadPdf(kReportPdf);
    ASSERT_EQ(pages.size(), 1u);
    std::string text;
    // The page gives loose words. They are joined with one space after each, so a phrase is found
    // wherever its words follow one another, also across a line break.
    for (const PdfWord& word : pages[0].words)
        text += word.text + " ";
    for (const char* line :
         {"Acme Tools", "Vavo Vedavu", "Page 1", "Potential problems found in Header Record: settings.",
          "Header record wrong size.", "Header check completed.",
          "This note is not attached to a record:", "CHECKING FOUND ERRORS. USE VAVO VEDAVU"}) {
        std::string words;
        // Brings the expected phrase into the same form. "Page 1" becomes "Page 1 " with a space
        // at its end, so it cannot match the beginning of "Page 12". At the last word find gives
        // npos and the rest becomes empty, which ends the loop.
        for (std::string_view rest = line; !rest.empty();) {
            const size_t end = rest.find(' ');
            words += std::string(rest.substr(0, end)) + " ";
            rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
        }
        EXPECT_NE(text.find(words), std::string::npos) << line;
    }
    EXPECT_GT(pages[0].Word("lost").left, 0);
}

TEST_F(Checking, PrintsTheReportOfADamagedFileToATextFile)
{
    MakeFile();
    {
        EngineFile file(kPath);
        file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
        file.Write(datafile::kAttachmentIndex, "C7777   0", kCustomer, "lost");
    }
    Report report;
    recorder.next = report.Sink();
    EXPECT_TRUE(RunCheck(sink));
    recorder.next = {};
    const auto lines = report.Close();
    ASSERT_GT(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::StartsWith("Acme Tools"));
    // A phase with a problem ends in "completed." and one without in "completed successfully.", so
    // the two kinds stand side by side here. The note's text "lost" is printed as well, so that
    // the reader can tell which note it was.
    EXPECT_THAT(
        std::vector(lines.begin() + 1, lines.end()),
        ElementsAre("", R"(Checking C:\BOOKS.TSK of Acme Tools.)",
                    "Versions: File 5.0.10, TSK.DCT Unknown, KN DLL 5.0.10",
                    "Initial data check completed successfully.", "Dictionary check completed successfully.",
                    "Potential problems discovered during header checking:",
                    "  ...Potential problems found in Header Record: settings.",
                    "     Header record wrong size.", "Header check completed.",
                    "Record check completed successfully.", "Alternate key check completed successfully.",
                    "Potential problems discovered during note and attachment checking:", "",
                    "  ...Potential problems found in Record Type: notes for customer.......",
                    "  Code: C7777 , Branch: UNKNOWN", "     This note is not attached to a record:",
                    "  ...notes are:", "lost", "", "Note and attachment check completed.",
                    "CHECKING FOUND ERRORS. USE VAVO VEDAVU TO FIX THIS FILE."));
    EXPECT_EQ(report.outcome, Outcome::Errors);
}

// Stands in for the callback that judges a file code. It refuses every code, but names 5 as the
// proper one for code 3 and gives -1 for others, which the check tells as doubtful and not as
// wrong.
bool WrongCode(const char*, short, short code, bool, short* proper)
{
    *proper = code == 3 ? 5 : -1;
    return false;
}

TEST_F(Checking, AFileCodeIsWrongOrDoubtful)
{
    MakeFile();
    for (const short code : {3, 4}) {
        {
            // The inner block closes the file before the check opens it.
            const OpenFile file(kPath, Opened::ForWrites);
            ASSERT_EQ(knio_chg_file_code(file, code), Status::Ok);
        }
        recorder.seen.clear();
        // The run is built directly, because the fixture's helper is not given a file code
        // callback in these tests.
        knCkRbldRun run(sink, xio_request_callback, nullptr, nullptr, {}, WrongCode, kPath, "", 1);
        EXPECT_TRUE(run.Run());
        // The event carries the code found in the file, such as "3", and not the proper one that
        // the callback names.
        const Seen expected{Phase::FileCode,
                            code == 3 ? EventKind::FileCodeWrong : EventKind::FileCodeDoubtful,
                            std::to_string(code), ""};
        EXPECT_THAT(recorder.seen, testing::Contains(expected));
    }
}

// Whatever a sink answers, and wherever, the run ends once, closes the file and changes nothing in it.
TEST_F(Checking, EndsOnceAndLeavesTheFileAsItWasWhateverTheSinkAnswers)
{
    MakeFile();
    ASSERT_TRUE(RunCheck(sink));
    // A run without answers gives the number of places to answer at. The sound file's 22 events
    // make 44 runs below, 22 for each answer.
    const size_t events = recorder.seen.size();
    // Taken after a complete check, so what a sound run itself changes is already part of the
    // comparison.
    const std::string before = Contents(kPath);
    const auto ends = [&] {
        return std::ranges::count_if(recorder.seen, [](const Seen& seen) {
            // Of the run's own events, those with an even phase are ends; the beginning has an odd
            // one and is not counted.
            return seen.kind == EventKind::Run && seen.phase % 2 == 0;
        });
    };
    for (const int answer : {Answer::LeavePhase, Answer::Stop})
        for (size_t at = 0; at < events; ++at) {
            size_t count = 0;
            recorder.seen.clear();
            // Gives the answer once, at event number `at`, and 0 to go on at the others. With `at`
            // 2 the third event is the one answered.
            recorder.answer = [&](const knCkRbldEvent&) { return count++ == at ? answer : 0; };
            RunCheck(sink);
            EXPECT_EQ(ends(), 1) << answer << " at " << at;
            EXPECT_EQ(knio_file_type_open("TSK"), 0) << answer << " at " << at;
            std::string after = Contents(kPath);
            // A run stopped early may leave its update mark, so these two bytes are taken from the
            // earlier image before comparing.
            after.replace(recmgr::kUpdateWordOffset, 2, before.substr(recmgr::kUpdateWordOffset, 2));
            // The check's write bracket counts as a change for the file's other openers.
            after.replace(0, sizeof(int32_t), before.substr(0, sizeof(int32_t)));
            // Compared as a truth value, so that a failure prints the answer and its place and not
            // two whole files.
            EXPECT_TRUE(after == before) << answer << " at " << at;
        }
}

TEST_F(Checking, PassesEveryDictionaryThatTheTreeBuilds)
{
    for (const auto& [name, path] : {std::pair{"tsm", R"(C:\a.tsm)"},
                                     {"tsk", R"(C:\a.tsk)"},
                                     {"tskunique", R"(C:\a.tsu)"},
                                     {"customers", R"(C:\a.cus)"}}) {
        InstallBuiltDictionary(name);
        DataFile::Create(path, Upper(name)).Close();
        recorder.seen.clear();
        // The dictionary check is called by itself, without a run around it, so a sound dictionary
        // gives just the beginning and end of one phase.
        EXPECT_TRUE(knDictCkRbld(sink, path).Check()) << name;
        EXPECT_EQ(recorder.Kinds(), (std::vector<int32_t>{EventKind::PhaseBegins, EventKind::PhaseEnds}))
            << name;
    }
}

// The longest text is stored with its NUL.
TEST_F(Checking, PassesADictionaryWithTheLongestText)
{
    InstallDictionary("tsl", R"(dictionary TS L 5.0.10 "Long texts"
        record "letter" "letter number"
          field NUMBER "Number" numeric 6 key
          field BODY   "Body"   alpha 4000 long)");
    // The BODY field takes 4000 characters and so 4001 bytes. A limit that counted the characters
    // alone would refuse it.
    DataFile::Create(R"(C:\a.tsl)", "TSL").Close();
    EXPECT_TRUE(knDictCkRbld(sink, R"(C:\a.tsl)").Check());
    EXPECT_EQ(recorder.Kinds(), (std::vector<int32_t>{EventKind::PhaseBegins, EventKind::PhaseEnds}));
}

TEST_F(Checking, RefusesAReadOnlyFile)
{
    MakeFile();
    // The mode is taken away on the host's file, behind the emulated path. The expectations after
    // it do not leave the test when they fail, so the mode is put back in any case.
    ASSERT_EQ(chmod(HostPathOf(kPath).c_str(), 0444), 0);
    EXPECT_THAT(Reported(), Contains("  ...File is in use or read only, processing terminated."));
    EXPECT_EQ(recorder.Find(EventKind::InUse)->phase, Phase::InitialData);
    ASSERT_EQ(chmod(HostPathOf(kPath).c_str(), 0644), 0);
}

// A medium that takes no writes: the file cannot be opened for the check, and a write that fails on it is
// told as such, not as a full disk.
TEST_F(Checking, RefusesAFileOnAWriteProtectedMedium)
{
    MakeFile();
    {
        // Nothing can be printed either: the events tell.
        const ScopedFault protectedMedium(DiskOperation::Write, 1, FaultEffect::FailFromOn,
                                          ERROR_WRITE_PROTECT);
        // The run is called without a report and goes on after the failed update word, far enough
        // to reach the dictionary phase, where the second failure is told.
        RunCheck(sink);
    }
    EXPECT_TRUE(recorder.Has(EventKind::CannotWrite)) << "the update word";
    // The dictionary check is the first to close what it opened for update, and its close writes.
    const Seen* closing = recorder.Find(EventKind::WriteProtected);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->phase, Phase::Dictionary);
    EXPECT_FALSE(recorder.Has(EventKind::OutOfDiskSpace));

    AddDrive('D');
    constexpr char kProtected[] = R"(D:\books.tsk)";
    // The copy has to be there before the mount turns read-only, since nothing can be written to
    // the drive afterwards.
    PutFile(kProtected, Contents(kPath));
    const std::string folder = HostPathOf("D:\\");
    // The child's exit code carries the result: 77 if the mount cannot be made, 0 if everything
    // held and 1 if not. `completed` starts as true, so the run has to set it to false for the
    // child to succeed.
    Child child([&] {
        if (!MountReadOnly(folder))
            return 77;
        bool completed = true;
        const auto lines = Reported(&completed, kProtected);
        const Seen* refused = recorder.Find(EventKind::WriteProtected);
        const bool told =
            std::ranges::count(lines, "  ...File is write protected, processing terminated.") == 1;
        return !completed && refused && refused->phase == Phase::InitialData && told ? 0 : 1;
    });
    const int code = child.Wait();
    if (code == 77)
        GTEST_SKIP() << "this system makes no read-only mount for a test";
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace kn::test
