// Queues of the previous generation, written byte by byte, become macros through the task maps, with the
// lines of their report; damaged ones give their code and stay as they were.

#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "composition/macros.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "tests/macros/fixture.h"
#include "tests/support/child.h"
#include "tests/support/root.h"
#include "tests/windows/fixture.h"

#include <sys/stat.h>

using namespace kn;
using namespace kn::test;
using kn::composition::macros::QueueResult;
using testing::HasSubstr;

namespace {

// The report and the macro are found by these names: the macro takes the queue's name with the
// extension MAC, so each test that converts this queue twice first has to clear the macro that the
// earlier conversion made.
constexpr const char* kQueue = R"(C:\Month.que)";
constexpr const char* kMacro = R"(C:\Month.MAC)";
// Ten characters and the terminator fill the 11-byte password field exactly. Half of the bytes lie
// above 0x7F, so code that treats characters as signed, or as plain ASCII, would show here. The
// letter after each escape must not be a hex digit, or the escape would swallow it.
constexpr const char* kLongestPassword = "\xE9t\xE9s\xFCr\xDFn\xE8o"; // 10 characters

// One data file entry of a step. It has room for two names, and `files` says how many of them
// count; the names themselves do not decide it.
struct QueueFile {
    std::string kind = "glt", name1, name2, password1 = "pw1", password2 = "pw2";
    short files = 1, id = 0, change1 = 0;
};

// What a test wants to vary in a step; Queue() derives the lengths and counts from it. The code
// picks the map file, as GL picks GL.MAP, and group and item pick the row in it. The defaults
// match the first row that the fixture writes, so a step left as it is converts.
struct QueueStepBytes {
    std::string code = "GL", task = "Post Journal";
    short group = 5, item = 1, terminate = 0;
    std::vector<QueueFile> entries;
    // Only counts: each range or printer becomes a block of fixed content.
    int ranges = 0, printers = 0;
    std::string description;
    std::string dateName;
    short askDate = 0;
    // The year is reported as one digit after a space, so this date reads " 1-01-31".
    x_date_type date{1, 31, 2001};
};

// Gives an entry of 733 bytes: 715 of text fields, then nine shorts. Queue() counts on that size
// for the step's length, and the damage test on the place of the file count.
Bytes QueueEntryBytes(const QueueFile& file)
{
    ByteWriter writer;
    writer.FixedText(file.kind, 4);
    writer.FixedText("journal", 21);
    writer.FixedText(file.name1, 256);
    writer.FixedText(file.name2, 256);
    writer.FixedText(file.password1, 11);
    writer.FixedText(file.password2, 11);
    writer.FixedText(R"(c:\books\)", 156);
    // The numbers differ from each other so that a test can see where each one lands: 11 comes
    // back as the code of the first file, 12 as that of the second, and 13 as the second file's
    // access flag.
    writer.Write<short>(11);
    writer.Write<short>(12);
    writer.Write<short>(13);
    // At offset 721 of the entry: 715 bytes of text and the three shorts before it. The damage
    // test overwrites it there.
    writer.Write<short>(file.files);
    writer.Write<short>(14);
    writer.Write<short>(15);
    writer.Write<short>(file.change1);
    writer.Write<short>(0);
    writer.Write<short>(file.id);
    return writer.Finish();
}

// Gives a printer block of 580 bytes; the seeks place the few fields that the tests look at, and
// the last one brings the block to its full size.
Bytes QueuePrinterBytes()
{
    ByteWriter writer;
    writer.Write<short>(4); // a text file
    writer.FixedText(R"(C:\ledger.txt)", 256);
    writer.FixedText("Ledger", 31);
    writer.Seek(295);
    // In thousandths: the report shows 500 as .50, while the macro keeps 500.
    writer.Write<short>(500); // the top margin
    writer.Seek(319);
    writer.Write<short>(1); // the date in headings
    writer.Seek(580);
    return writer.Finish();
}

// Builds a whole queue: a header of 24 bytes, then the steps one after another without gaps. A
// step is a fixed part of 505 bytes followed by its entries, ranges, printers and description, in
// that order. `version` and `count` let a test write a header that does not agree with the steps
// behind it.
Bytes Queue(const std::vector<QueueStepBytes>& steps, const char* version = "2.2",
            std::optional<short> count = {})
{
    ByteWriter writer;
    writer.FixedText(version, 12);
    writer.Write<short>(count.value_or(static_cast<short>(steps.size())));
    writer.Seek(24);
    for (const QueueStepBytes& step : steps) {
        // Offsets within a step are counted from here, since a step's place depends on the lengths
        // of those before it.
        const size_t start = writer.Position();
        writer.FixedText(step.task == "" ? "" : "General Ledger", 21);
        writer.FixedText(step.code, 4);
        writer.FixedText(step.task, 31);
        writer.Skip(2);
        writer.Write<short>(step.group);
        writer.Write<short>(step.item);
        writer.Write<short>(step.terminate);
        // The length of the whole step, fixed part included. With one entry, one range, one
        // printer and the description "Month end" it is 505 + 733 + 202 + 580 + 9 = 2029.
        writer.Write<uint32_t>(static_cast<uint32_t>(505 + 733 * step.entries.size() + 202 * step.ranges +
                                                     580 * step.printers + step.description.size()));
        writer.Write<short>(static_cast<short>(step.entries.size()));
        writer.Seek(start + 188);
        writer.Write<short>(static_cast<short>(step.ranges));
        writer.Seek(start + 416);
        writer.Write<short>(static_cast<short>(step.printers));
        writer.Write<uint32_t>(0);
        writer.Write<short>(1);
        writer.Write<uint32_t>(static_cast<uint32_t>(step.description.size()));
        writer.Seek(start + 434);
        writer.FixedText(step.dateName, 21);
        writer.Write<short>(step.date.month);
        writer.Write<short>(step.date.day);
        writer.Write<short>(step.date.year);
        writer.Write<short>(step.askDate);
        writer.Seek(start + 505);
        for (const QueueFile& file : step.entries)
            writer.Put(QueueEntryBytes(file));
        // Parentheses matter: this is 202 bytes for each range, all of value 7. The content plays
        // no part in the tests, as the report only says that ranges exist.
        writer.Put(Bytes(202 * step.ranges, 7));
        for (int printer = 0; printer < step.printers; ++printer)
            writer.Put(QueuePrinterBytes());
        writer.Put(AsBytes(step.description));
    }
    return writer.Finish();
}

// Gives each test a system with a map for GL and nothing converted yet. Tests write a queue with
// Write(), run Convert() and then compare the report in `lines` with what is on the disk.
class QueueConversion : public WindowTest {
protected:
    QueueConversion()
    {
        InstallSystem();
        user.AcknowledgeBoxes();
        // The second and third numbers are matched with a step's group and item. The first row has
        // 0 for the item and still takes item 1 of group 5. The second also gives the step a new
        // name and file ids. The third lacks MACRO, so a step of group 7, item 1 is found in the
        // map but not converted.
        PutFile(knPath::Miscellaneous("GL.MAP"), "1 5 0 7120 MACRO\r\n"
                                                 "1 6 3 7130 MACRO ADDID REQCHG \"Post Batches\"\r\n"
                                                 "1 7 1 7140\r\n");
    }
    // The step list is shared by the xm_ functions rather than held by the fixture, so steps read
    // by one test would otherwise outlive it.
    ~QueueConversion() override { xm_free_steps(); }

    // Returns the code of the conversion and leaves its report in `lines`. The report is cleared
    // first, so after several calls only the last one's lines are there.
    short Convert(const char* path = kQueue)
    {
        lines.clear();
        return xm_convert_queue(path, [this](knCkRbldEvent* event) {
            EXPECT_EQ(event->Phase(), 0);
            EXPECT_EQ(event->Kind(), 75);
            EXPECT_EQ(event->Flag(), 1);
            lines.push_back(event->Text());
            return 0;
        });
    }

    // Replaces a queue that is there already, so a test can convert several in turn under one
    // name.
    static void Write(const Bytes& bytes, const char* path = kQueue)
    {
        PutFile(path, std::string(bytes.begin(), bytes.end()));
    }

    // Those of the folder of the queue, drafts among them.
    static std::vector<std::string> MacroNames()
    {
        std::vector<std::string> names;
        for (const FolderEntry& found : FindFiles(R"(C:\*.mac)"))
            names.push_back(found.name);
        return names;
    }

    // The report of the latest Convert(), one element for each event, blank lines included.
    std::vector<std::string> lines;
};

TEST_F(QueueConversion, StepsBecomeMacroStepsThroughTheMapAndTheRestIsReported)
{
    // Fills every part of a step, so that each must find its place in the macro. Its single entry
    // has two names and becomes two files.
    const QueueStepBytes posting{.terminate = 1,
                                 .entries = {{.name1 = "jan.dat",
                                              .name2 = "feb.dat",
                                              .password1 = kLongestPassword,
                                              .password2 = "",
                                              .files = 2,
                                              .change1 = 1}},
                                 .ranges = 1,
                                 .printers = 1,
                                 .description = "Month end",
                                 .dateName = "posting",
                                 .askDate = 1};
    // Goes through the map row that renames it to "Post Batches". Its entry carries the id 0, so
    // the id expected further down can only come from the map.
    const QueueStepBytes batches{.task = "Batches", .group = 6, .item = 3, .entries = {{.kind = "glb"}}};
    // Has no way through the map, so all that it holds must turn up in the report. The carriage
    // return in its description splits it into two report lines.
    const QueueStepBytes closing{.task = "Close Year",
                                 .group = 7,
                                 .item = 1,
                                 .entries = {{.name1 = "ledger.dat", .files = 1, .change1 = 1}},
                                 .ranges = 1,
                                 .printers = 1,
                                 .description = "Line one\rLine two",
                                 .dateName = "closing"};
    // The step that cannot be converted stands in the middle: the third queue step must then
    // become the second macro step, with no hole between them.
    const Bytes queue = Queue({posting, closing, batches});
    Write(queue);
    ASSERT_EQ(Convert(), QueueResult::Converted);
    EXPECT_THAT(
        lines,
        ElementsAre("   Unable to convert queue step 'GL: Close Year'",
                    "      Data files:", "         GL Journal file name: LEDGER.DAT (change at run time)",
                    "      Ranges Exist for this step", "      Print options:",
                    "         Send to text file C:\\ledger.txt", "         Margins:", "            Top .50",
                    "            Bottom .00", "            Left .00", "            Right .00",
                    "         Include system date in headings", "      Additional options:",
                    "         Closing date:  1-01-31", "         Line one", "         Line two",
                    "      If this step is unsuccessful, queue will continue with remaining steps", " ",
                    "     2 queue steps converted",
                    "      The Queue file has been moved to the 'oldfiles' directory.", "",
                    "      Some steps in this new macro must be modified using the Macro Change Step "
                    "button.",
                    "      These steps can be identified by opening the macro using the tools menu and",
                    "         the details can be viewed by highlighting the step and using File Print.", ""));
    // The report already speaks of the move, yet the conversion itself leaves the queue's bytes
    // under their old name.
    EXPECT_EQ(Contents(kQueue), std::string(queue.begin(), queue.end()));
    EXPECT_EQ(Contents(kMacro).substr(0, 4), std::string("4.1\0", 4));
    EXPECT_EQ(Contents(kMacro)[12], 2) << "the header counts the converted steps";

    // The macro converts again when it is opened.
    const short file = xm_open_file(kMacro);
    ASSERT_NE(file, -1);
    int32_t offsets[macros::kMaxSteps];
    xm_read_steps(file, offsets);
    ASSERT_EQ(xm_step_count(), 2);
    xm_read_step(file, offsets, 0);
    // A reference to the shared state: the next xm_read_step shows another step through it, so
    // each step is checked before the following one is read.
    const macros::State& state = macros::CurrentState();
    EXPECT_EQ(+state.step.task_id, 7120);
    EXPECT_STREQ(state.step.task_name, "Post Journal");
    EXPECT_EQ(+state.step.status, 1);
    EXPECT_EQ(+state.step.terminate_on_failure, 1);
    EXPECT_EQ(+state.step.ask_date, 1);
    // The two names share the entry's numbers out between them. The first file is marked as having
    // a companion and has no folder; the second has the folder and the access flag.
    ASSERT_EQ(state.data.files.size(), 2u);
    EXPECT_STREQ(state.data.files[0].name, "jan.dat");
    EXPECT_STREQ(state.data.files[0].password, kLongestPassword) << "a macro keeps its passwords scrambled";
    EXPECT_EQ(+state.data.files[0].companion, 1);
    EXPECT_STREQ(state.data.files[0].folder, "");
    EXPECT_EQ(+state.data.files[0].change_at_run_time, 1);
    EXPECT_EQ(+state.data.files[0].file_code, 11);
    EXPECT_STREQ(state.data.files[1].name, "feb.dat");
    EXPECT_STREQ(state.data.files[1].password, "");
    EXPECT_EQ(+state.data.files[1].companion, 0);
    EXPECT_STREQ(state.data.files[1].folder, R"(c:\books\)");
    EXPECT_EQ(+state.data.files[1].file_code, 12);
    EXPECT_EQ(+state.data.files[1].access_flag, 13);
    ASSERT_EQ(state.data.printers.size(), 1u);
    EXPECT_EQ(+state.data.printers[0].kind, 4);
    EXPECT_STREQ(state.data.printers[0].file_name, R"(C:\ledger.txt)");
    EXPECT_EQ(+state.data.printers[0].top_margin, 500);
    EXPECT_EQ(+state.data.printers[0].heading_date, 1);
    EXPECT_EQ(state.data.description, "Month end");
    xm_read_step(file, offsets, 1);
    EXPECT_EQ(+state.step.task_id, 7130);
    EXPECT_STREQ(state.step.task_name, "Post Batches");
    // The row with REQCHG gives 101 where the plain row gave 1. Such a step is the reason for the
    // report's closing advice that some steps must be modified.
    EXPECT_EQ(+state.step.status, 101);
    ASSERT_EQ(state.data.files.size(), 1u);
    EXPECT_EQ(+state.data.files[0].file_number, x_file_id("glb")) << "the map adds ids";
    xm_free_step_data();
    xm_close_file(file);
}

TEST_F(QueueConversion, WithoutItsMapNoStepConvertsAndTheUserIsToldToInstallIt)
{
    Write(Queue({{.code = "ZZ", .task = "Invoices"}}));
    EXPECT_EQ(Convert(), QueueResult::NotConvertible);
    const std::string map = std::string(std::string_view(knPath::Miscellaneous("ZZ.MAP")));
    EXPECT_THAT(lines,
                ElementsAre("   Unable to convert queue step 'ZZ: Invoices'",
                            "   (Map file is missing: " + map + ")",
                            "      If this step is unsuccessful, queue will continue with remaining steps",
                            " ", "     0 queue steps converted, macro not created",
                            "      Install the required 'MAP' files application and try again.", ""));
    EXPECT_EQ(GetFileAttributes(kMacro), INVALID_FILE_ATTRIBUTES);

    // Only the code in capitals reads the map of its successor, and the missing map is the one looked for.
    PutFile(knPath::Miscellaneous("kn.apl"), "WX Wages\n");
    PutFile(knPath::Miscellaneous("WX.MAP"), "1 5 1 7120 MACRO\n");
    Write(Queue({{.code = "zv", .task = "Invoices"}}));
    EXPECT_EQ(Convert(), QueueResult::NotConvertible);
    EXPECT_THAT(lines,
                testing::Contains("   (Map file is missing: " +
                                  std::string(std::string_view(knPath::Miscellaneous("ZV.MAP"))) + ")"));
    Write(Queue({{.code = "ZV", .task = "Invoices"}}));
    EXPECT_EQ(Convert(), QueueResult::Converted);
    // A macro that is already there would stop the next conversion with code 4.
    DeleteFile(kMacro);

    // With the map there, a step that it does not let through is reported, and the queue goes.
    Write(Queue({{.task = "Close Year", .group = 7, .item = 1}}));
    // Converting nothing is still a success when the map was there to decide it; only a missing
    // map gives NotConvertible.
    EXPECT_EQ(Convert(), QueueResult::Converted);
    EXPECT_THAT(lines, testing::Contains("      The Queue file has been moved to the 'oldfiles' directory."));
    EXPECT_EQ(GetFileAttributes(kMacro), INVALID_FILE_ATTRIBUTES);
}

// The report is all that is left of a step that could not be converted: its date must not read as the same
// day of another century.
TEST_F(QueueConversion, AnUnconvertedStepsDateIsReportedWithItsYearWhereTwoDigitsWouldNotTellIt)
{
    struct Case {
        x_date_type date;
        const char* line;
    };
    // The cases stand on both sides of the limits: years from 1950 to 2049 are written with two
    // digits, those just outside with four. No macro has to be deleted between rounds, because
    // this step never makes one.
    for (const auto& [date, line] : {Case{{12, 31, 2099}, "         Until date: 2099-12-31"},
                                     {{6, 30, 1949}, "         Until date: 1949-06-30"},
                                     {{6, 30, 1950}, "         Until date: 50-06-30"},
                                     {{1, 31, 2049}, "         Until date: 49-01-31"}}) {
        Write(Queue({{.task = "Close Year", .group = 7, .item = 1, .dateName = "until", .date = date}}));
        ASSERT_EQ(Convert(), QueueResult::Converted);
        EXPECT_THAT(lines, testing::Contains(line)) << date.year;
    }
}

// The passwords in a queue's steps are no more readable in the macro made of it than they were in the queue.
TEST_F(QueueConversion, TheMacroIsNoMoreReadableThanTheQueue)
{
    const QueueStepBytes step{.entries = {{.name1 = "jan.dat", .password1 = kLongestPassword, .files = 1}},
                              .ranges = 1,
                              .printers = 1,
                              .description = "text"};
    // Two modes, so that a macro made with one fixed mode would fail in one of the rounds.
    for (const int mode : {0600, 0640}) {
        Write(Queue({step}));
        // Set after the queue is written and before it is converted, as the macro takes its mode
        // from the queue.
        ASSERT_EQ(chmod(HostPathOf(kQueue).c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(Convert(), QueueResult::Converted);
        EXPECT_EQ(ModeOf(kMacro), mode);
        ASSERT_TRUE(DeleteFile(kMacro));
    }
}

// A conversion killed at any write leaves no macro under the queue's name: the next one converts the queue
// whole, and leaves no other macro behind.
TEST_F(QueueConversion, AConversionCutShortLeavesNoMacroAndTheNextOneConverts)
{
    const QueueStepBytes step{
        .entries = {{.name1 = "jan.dat"}}, .ranges = 1, .printers = 1, .description = "text"};
    const Bytes queue = Queue({step, step});
    Write(queue);
    int kills = 0;
    // Each round kills the conversion one write later than the round before. The loop ends when
    // the child finishes before its fault is due, so `kills` is then the number of writes that a
    // whole conversion makes.
    for (;; ++kills) {
        SCOPED_TRACE(kills);
        // The conversion runs in a process of its own, since the fault ends the process; the test
        // then looks at what is left on the disk.
        const int ended = Child([&] {
                              const ScopedFault kill(DiskOperation::Write, kills + 1, FaultEffect::Kill);
                              return Convert() == QueueResult::Converted ? 0 : 1;
                          }).Wait();
        if (ended != Child::kKilled) {
            ASSERT_EQ(ended, 0);
            break;
        }
        EXPECT_FALSE(FileExists(kMacro));
        EXPECT_EQ(Contents(kQueue), std::string(queue.begin(), queue.end()));
        // Converts over whatever the killed child left behind, with no cleaning up in between.
        ASSERT_EQ(Convert(), QueueResult::Converted);
        const short file = xm_open_file(kMacro);
        ASSERT_NE(file, -1);
        int32_t offsets[macros::kMaxSteps];
        xm_read_steps(file, offsets);
        EXPECT_EQ(xm_step_count(), 2);
        xm_close_file(file);
        // The search takes in drafts too, so one left by the killed child would show up as a
        // second name.
        EXPECT_THAT(MacroNames(), ElementsAre("Month.MAC"));
        // The next child has to start without a macro, or it would be refused before it reached
        // its write.
        ASSERT_TRUE(DeleteFile(kMacro));
    }
    // One write for the header and one for each of the two steps is the least there can be; fewer
    // would mean that the fault had not reached them.
    EXPECT_GE(kills, 3) << "the header and each step are written";
    EXPECT_THAT(MacroNames(), ElementsAre("Month.MAC"));
}

// A macro that cannot be given its name is no conversion: the queue stays to be converted again, and the
// report says neither that steps were converted nor that the queue was moved.
TEST_F(QueueConversion, AMacroThatCannotTakeItsNameLeavesTheQueueToConvertAgain)
{
    const Bytes queue = Queue({{.entries = {{.name1 = "jan.dat"}}}});
    Write(queue);
    {
        // Fails the first rename only, and only within this block, so the conversion after it runs
        // undisturbed. Struck() makes sure that the conversion did try to rename; without it the
        // test could pass for another reason.
        const ScopedFault rename(DiskOperation::Rename, 1);
        EXPECT_EQ(Convert(), QueueResult::FileError);
        EXPECT_TRUE(rename.Struck());
    }
    EXPECT_THAT(lines, ElementsAre("   Unable to create new macro file.", ""));
    EXPECT_EQ(Contents(kQueue), std::string(queue.begin(), queue.end()));
    EXPECT_THAT(MacroNames(), testing::IsEmpty());
    EXPECT_EQ(Convert(), QueueResult::Converted);
    EXPECT_THAT(MacroNames(), ElementsAre("Month.MAC"));
}

// Two equal steps make up the queue, and the cuts are taken from the second, so the first can be
// read in full before the damage is met. Even then no macro or draft may remain.
TEST_F(QueueConversion, DamagedQueuesGiveTheirCodeAndStayAsTheyWere)
{
    const QueueStepBytes step{
        .entries = {{.name1 = "jan.dat"}}, .ranges = 1, .printers = 1, .description = "text"};
    const Bytes whole = Queue({step, step});
    // Counts from the end of the file, where the last step has its range (202 bytes), printer
    // (580) and description (4). Removing 4 + 580 + 100 bytes therefore cuts into the range, 4 +
    // 100 into the printer and 2 into the description.
    const auto cut = [&](size_t removed) {
        return Bytes(whole.begin(), whole.end() - static_cast<long>(removed));
    };
    Bytes threeFiles = whole;
    // The file count of the first step's first entry: past the header of 24 bytes, the fixed part
    // of 505 and 721 bytes of the entry. Three is more than the two names that an entry can hold.
    Store<short>(threeFiles.data() + 24 + 505 + 721, 3);
    Bytes negative = whole;
    // The range count of the first step.
    Store<short>(negative.data() + 24 + 188, -1);
    struct Case {
        Bytes bytes;
        short code;
        const char* line;
    };
    // The first case ends within the header of 24 bytes. The counts 101 and 2 promise more steps
    // than the single one that follows, and -1 is no count at all. An incompatible version has a
    // code of its own, 15.
    const Case cases[] = {
        {Bytes(whole.begin(), whole.begin() + 20), 14, "   Queue file header missing."},
        {Queue({step}, "2.1"), 15, "   Incompatible queue file."},
        {Queue({step}, "2.2", 101), 14, "   Queue file step missing."},
        {Queue({step}, "2.2", -1), 14, "   Queue file step missing."},
        {Queue({step}, "2.2", 2), 14, "   Queue file step missing."},
        {threeFiles, 14, "   Queue Wendmarrow file information missing."},
        {negative, 14, "   Queue range information missing."},
        {cut(4 + 580 + 100), 14, "   Queue range information missing."},
        {cut(4 + 100), 14, "   Queue printer information missing."},
        {cut(2), 14, "   Queue option description information missing."},
    };
    for (const auto& [bytes, code, line] : cases) {
        SCOPED_TRACE(line);
        Write(bytes);
        EXPECT_EQ(Convert(), code);
        EXPECT_THAT(lines, ElementsAre(line, ""));
        EXPECT_EQ(Contents(kQueue), std::string(bytes.begin(), bytes.end()));
        EXPECT_THAT(MacroNames(), testing::IsEmpty());
    }

    // Names, and a macro that is there already.
    Write(whole, R"(C:\Month.dat)");
    // The content is a sound queue, so it is the extension alone that is refused; the next call
    // has the extension but no name before it.
    EXPECT_EQ(Convert(R"(C:\Month.dat)"), 3);
    EXPECT_EQ(Convert(R"(.que)"), 3);
    EXPECT_EQ(Convert(R"(C:\Gone.que)"), 4);
    EXPECT_THAT(lines, ElementsAre("   Queue file not found.", ""));
    Write(whole);
    PutFile(kMacro, "mine");
    // The user's macro is neither replaced nor added to.
    EXPECT_EQ(Convert(), 4);
    EXPECT_EQ(Contents(kMacro), "mine");
    DeleteFile(kMacro);

    // A name in lower case gives a macro in capitals.
    Write(whole, R"(C:\lower.que)");
    EXPECT_EQ(Convert(R"(C:\lower.que)"), 0);
    EXPECT_NE(GetFileAttributes(R"(C:\lower.MAC)"), INVALID_FILE_ATTRIBUTES);
}

} // namespace
