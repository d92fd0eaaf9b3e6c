// Macros of the versions "4.0" and "4.1", written byte by byte, open as current macros; damaged ones are
// refused with their message and stay as they were.

#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/text.h"
#include "tests/macros/fixture.h"
#include "tests/support/child.h"
#include "tests/windows/fixture.h"

using namespace kn;
using namespace kn::test;

namespace {

constexpr const char* kMacro = R"(C:\Old.mac)";

// An id of 0 stands for an entry that has none.
struct OldEntry {
    std::string type, name;
    short id = 0;
};

// One step of an old macro and the blocks it holds.
struct OldStepBytes {
    std::string application = "EX", applicationName = "Example", task = "Invoices";
    unsigned short taskId = 3010;
    short terminate = 0, askDate = 0;
    std::vector<OldEntry> files;
    int ranges = 0, conditions = 0, printers = 0;
    std::string options, description;
    short conditionTable = 0; // the first value of each row
    int32_t lengthChange = 0; // a length that disagrees with the blocks
};

// Fills a block with a repeating run of seven values, for example 10 to 16 and then 10 again for a
// fill of 10. Unlike a constant fill, it shows when a copy is shifted by a byte.
Bytes Block(size_t size, uint8_t fill)
{
    Bytes block(size);
    for (size_t at = 0; at < size; ++at)
        block[at] = static_cast<uint8_t>(fill + at % 7);
    return block;
}

// Lays out one file entry: type, a text of 21 bytes and the name take the first 281 bytes, and the
// id stands at 558. The last Seek brings the entry to its full size, which must be the 578 bytes
// that OldMacro counts for each file.
Bytes FileEntry(const OldEntry& entry)
{
    ByteWriter writer;
    writer.FixedText(entry.type, 4);
    writer.FixedText("customer", 21);
    writer.FixedText(entry.name, 256);
    writer.Seek(558);
    writer.Write<short>(entry.id);
    writer.Seek(sizeof(xm_file_def));
    return writer.Finish();
}

// Writes a header of 24 bytes, then each step as a fixed record of 632 bytes followed by its
// blocks. A given count replaces the true number of steps in the header, so that a test can make
// the two disagree.
Bytes OldMacro(const char* version, const std::vector<OldStepBytes>& steps, std::optional<short> count = {})
{
    ByteWriter writer;
    writer.FixedText(version, 12);
    writer.Write<short>(count.value_or(static_cast<short>(steps.size())));
    writer.Seek(24);
    for (const OldStepBytes& step : steps) {
        const size_t start = writer.Position();
        // The length covers the fixed record and the blocks after it. A step with two files, two
        // ranges, a condition, a printer, 40,000 bytes of options and 18 of description gives 632
        // + 1156 + 404 + 210 + 1033 + 40,000 + 18 = 43,453.
        const uint32_t length =
            static_cast<uint32_t>(632 + 578 * step.files.size() + 202 * step.ranges + 210 * step.conditions +
                                  1033 * step.printers + step.options.size() + step.description.size());
        writer.FixedText(step.applicationName, 21);
        writer.FixedText(step.application, 4);
        writer.FixedText(step.task, 31);
        // Offsets within the record count from the start of the step, because the steps before it
        // vary in length.
        writer.Seek(start + 87);
        writer.Write<uint16_t>(step.taskId);
        writer.Write<short>(1);
        writer.Write<short>(step.terminate);
        writer.Write<uint32_t>(length + step.lengthChange);
        writer.Write<short>(static_cast<short>(step.files.size()));
        writer.Write<short>(1); // the range file
        writer.Seek(start + 105);
        writer.FixedText("number", 100);
        writer.Seek(start + 315);
        writer.Write<short>(static_cast<short>(step.ranges));
        writer.Write<short>(1); // the condition file
        // Ten rows of ten shorts fill bytes 341 to 540. With a first value of 100, row 3 holds 130
        // to 139, so that a value in the wrong row or column is noticed.
        for (int row = 0; row < 10; ++row) {
            writer.Seek(start + 341 + row * 20);
            for (int column = 0; column < 10; ++column)
                writer.Write<short>(
                    static_cast<short>(step.conditionTable ? step.conditionTable + row * 10 + column : 0));
        }
        writer.Seek(start + 541);
        writer.Write<short>(static_cast<short>(step.conditions));
        writer.Write<short>(static_cast<short>(step.printers));
        writer.Write<uint32_t>(static_cast<uint32_t>(step.options.size()));
        writer.Write<short>(2);
        writer.Write<uint32_t>(static_cast<uint32_t>(step.description.size()));
        writer.Seek(start + 561);
        // The name of the date is present only when the step asks for it; the date itself, month,
        // day and year, is written either way.
        writer.FixedText(step.askDate ? "period end" : "", 21);
        writer.Write<short>(6);
        writer.Write<short>(30);
        writer.Write<short>(2020);
        writer.Write<short>(step.askDate);
        writer.FixedText("EXSTEP", 9);
        writer.FixedText("Prepare", 33);
        // The blocks follow the record in this order: files, ranges, conditions, printers,
        // options, description. The test of damaged macros relies on it when it cuts bytes off the
        // end.
        for (const OldEntry& entry : step.files)
            writer.Put(FileEntry(entry));
        writer.Put(Block(202 * step.ranges, 10));
        writer.Put(Block(210 * step.conditions, 20));
        writer.Put(Block(1033 * step.printers, 30));
        writer.Put(AsBytes(step.options));
        writer.Put(AsBytes(step.description));
    }
    return writer.Finish();
}

class Conversion : public WindowTest {
protected:
    Conversion()
    {
        InstallSystem();
        user.AcknowledgeBoxes();
    }
    // The steps live in the library's state and not in the fixture, so they are freed here before
    // another test opens a macro.
    ~Conversion() override { xm_free_steps(); }

    static void Write(const Bytes& bytes) { PutFile(kMacro, std::string(bytes.begin(), bytes.end())); }

    // Opens the macro, and answers its steps with their data.
    std::vector<std::pair<xm_step_def, macros::StepData>> Opened()
    {
        // Opening converts an old macro on disk first. A refusal gives an empty list, which the
        // callers notice by its size.
        const short file = xm_open_file(kMacro);
        if (file == -1)
            return {};
        int32_t offsets[macros::kMaxSteps];
        xm_read_steps(file, offsets);
        std::vector<std::pair<xm_step_def, macros::StepData>> steps;
        for (short index = 0; index < xm_step_count(); ++index) {
            // Each read replaces the current step and its data, so both are copied before the next
            // one. The copies stay valid after the library's own data is freed below.
            xm_read_step(file, offsets, index);
            steps.emplace_back(macros::CurrentState().step, macros::CurrentState().data);
        }
        xm_free_step_data();
        xm_close_file(file);
        return steps;
    }
};

TEST_F(Conversion, AVersionFourOneMacroKeepsEveryBlockAndTheDateAskedAtRunTime)
{
    OldStepBytes first{.terminate = 1,
                       .askDate = 1,
                       .files = {{"exc", R"(c:\acme\cust.dat)", 1300}, {"exo", "orders", 1301}},
                       .ranges = 2,
                       .conditions = 1,
                       .printers = 1,
                       .options = std::string(40'000, 'o'),
                       .description = "Amount 10\rAnd more",
                       .conditionTable = 100};
    OldStepBytes second{.task = "Payments", .taskId = 3020};
    Write(OldMacro("4.1", {first, second}));

    const auto steps = Opened();
    ASSERT_EQ(steps.size(), 2u);
    // The file itself now bears the new version: the conversion is written to disk and not just
    // made in memory.
    EXPECT_EQ(Contents(kMacro).substr(0, 4), std::string("5.0\0", 4));
    const auto& [record, data] = steps[0];
    EXPECT_STREQ(record.application_name, "Example");
    EXPECT_STREQ(record.application, "EX");
    EXPECT_STREQ(record.task_name, "Invoices");
    EXPECT_EQ(+record.task_id, 3010);
    EXPECT_EQ(+record.terminate_on_failure, 1);
    EXPECT_STREQ(record.range_fields, "number");
    EXPECT_STREQ(record.date_name, "period end");
    // Joins the date into one number: 6 * 10000 + 30 * 100 + 20 = 63020. The remainder by 100
    // accepts the year as 2020 or as 20.
    EXPECT_EQ(record.date.month * 10000 + record.date.day * 100 + record.date.year % 100, 63020);
    EXPECT_EQ(+record.ask_date, 1);
    EXPECT_STREQ(record.library, "EXSTEP");
    EXPECT_STREQ(record.function, "Prepare");
    EXPECT_EQ(+record.options_format, 2);
    // Rows are longer in the current record. The ten old values must stay at the front of their
    // own row, for example 140 to 149 in row 4, and the eleventh must be zero; a plain copy of the
    // 200 bytes would mix the rows.
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(+record.condition_definitions[row][0], 100 + row * 10) << row;
        EXPECT_EQ(+record.condition_definitions[row][9], 109 + row * 10) << row;
        EXPECT_EQ(+record.condition_definitions[row][10], 0) << row;
    }
    // An id of 1300 stays; one above has its letters packed the other way round.
    ASSERT_EQ(data.files.size(), 2u);
    EXPECT_EQ(+data.files[0].file_number, 1300);
    // For 1301 the low five bits, 21, move up to give 21504, the middle five give 256, the top
    // gives 1, and the high bit adds 32768: 54529 in all. That is negative as a short, hence the
    // cast before the comparison.
    EXPECT_EQ(static_cast<uint16_t>(+data.files[1].file_number),
              ((1301 & 0x1F) << 10 | (1301 & 0x3E0) | 1301 >> 10 | 0x8000));
    EXPECT_STREQ(data.files[0].name, R"(c:\acme\cust.dat)");
    ASSERT_EQ(data.ranges.size(), 2u);
    // The pattern runs on across both ranges of 202 bytes, so this also checks that they are
    // adjacent and in order.
    EXPECT_EQ(std::memcmp(data.ranges.data(), Block(404, 10).data(), 404), 0);
    ASSERT_EQ(data.conditions.size(), 1u);
    EXPECT_EQ(std::memcmp(data.conditions.data(), Block(210, 20).data(), 210), 0);
    ASSERT_EQ(data.printers.size(), 1u);
    // The place of the printer in the converted file: header, the current step record of 892 bytes
    // instead of 632, two files, two ranges and one condition, which makes 2686.
    const size_t printer = 24 + 892 + 2 * 578 + 2 * 202 + 210;
    const Bytes expected = Block(1033, 30);
    EXPECT_EQ(Contents(kMacro).substr(printer, 1033), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(data.options.size(), 40'000u); // read whole, past 32,767 bytes
    EXPECT_EQ(data.description, "Amount 10\rAnd more");
    EXPECT_STREQ(steps[1].first.task_name, "Payments");
    EXPECT_EQ(+steps[1].first.ask_date, 0);
    EXPECT_TRUE(user.BoxTexts().empty());
}

// Only a "4.0" step of BQ's task 6000 or YH's 1215 gives ids to its entries that have none.
TEST_F(Conversion, EntriesWithoutAnIdGetTheirKindsOnlyInVersionFourSteps)
{
    for (const char* version : {"4.0", "4.1"}) {
        SCOPED_TRACE(version);
        const OldEntry entry{"bqr", "report"};
        // The lower-case code in the second step must be recognised too. The third step has the
        // right code but another task, so its entry keeps 0 in both versions.
        Write(OldMacro(version, {{.application = "BQ", .taskId = 6000, .files = {entry}},
                                 {.application = "yh", .taskId = 1215, .files = {entry}},
                                 {.application = "BQ", .taskId = 6001, .files = {entry}}}));
        const auto steps = Opened();
        ASSERT_EQ(steps.size(), 3u);
        const short expected = std::string_view(version) == "4.0" ? x_file_id("bqr") : 0;
        EXPECT_EQ(+steps[0].second.files[0].file_number, expected);
        EXPECT_EQ(+steps[1].second.files[0].file_number, expected);
        EXPECT_EQ(+steps[2].second.files[0].file_number, 0);
    }
}

// Where UJ is installed, it takes over the steps of BQ and UY and the files of kind "uyi".
TEST_F(Conversion, UjTakesOverTheStepsAndFilesOfItsPredecessors)
{
    const OldEntry old{"UYI", R"(c:\books\items.uyi)", 1400};
    // The first file has a full path, an id and its type in capitals; the second has a name that
    // is nothing but the three letters.
    const Bytes macro = OldMacro("4.1", {{.application = "BQ", .files = {old, {"uyi", "uyi"}}},
                                         {.application = "UY"},
                                         {.application = "bq"}});
    Write(macro);
    auto steps = Opened();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_STREQ(steps[0].first.application, "BQ") << "not installed";
    EXPECT_STREQ(steps[0].second.files[0].type, "UYI");

    // This line in the list of applications is what makes UJ count as installed.
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Jobs\n");
    // The first opening has already turned the file into a current macro, so the old bytes must be
    // written again for the takeover to happen during a conversion.
    Write(macro);
    steps = Opened();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_STREQ(steps[0].first.application, "UJ");
    EXPECT_STREQ(steps[1].first.application, "UJ");
    EXPECT_STREQ(steps[2].first.application, "bq") << "the code must match exactly";
    const xm_file_def& items = steps[0].second.files[0];
    EXPECT_STREQ(items.type, "uji");
    EXPECT_STREQ(items.name, R"(c:\books\items.uji)");
    // The number comes from the new kind; the old id of 1400 is neither kept nor repacked.
    EXPECT_EQ(+items.file_number, x_file_id("UJI"));
    EXPECT_STREQ(steps[0].second.files[1].name, "uyi") << "a name of three characters stays";
}

TEST_F(Conversion, DamagedMacrosAreRefusedWithTheirMessageAndStayAsTheyWere)
{
    // Has one block of each sort, so that a cut can end inside whichever block a case is about.
    // The options and the description take four bytes each.
    const OldStepBytes full{.files = {{"exc", "cust"}},
                            .ranges = 1,
                            .conditions = 1,
                            .printers = 1,
                            .options = "opts",
                            .description = "text"};
    const Bytes whole = OldMacro("4.1", {full});
    // Counts from the end of the file: cut(6) takes the description and half of the options, and
    // cut(8 + 100) reaches past both into the printer.
    const auto cut = [&](size_t removed) {
        return Bytes(whole.begin(), whole.end() - static_cast<long>(removed));
    };
    struct Case {
        Bytes bytes;
        const char* message;
    };
    // The first case is shorter than the header of 24 bytes. A count of 2 promises a step that is
    // not there, and 101 is more than a macro may hold. In the last case the options would fit
    // alone, but with the current record the step needs 65,000 + 892 = 65,892 bytes, over the
    // limit of 65,535.
    const Case cases[] = {
        {Bytes(whole.begin(), whole.begin() + 20), "Incompatible macro file."},
        {OldMacro("4.1", {full}, 101), "Macro file step missing"},
        {OldMacro("4.1", {full}, -2), "Macro file step missing"},
        {OldMacro("4.1", {full}, 2), "Macro file step missing"},
        {Bytes(whole.begin(), whole.begin() + 24 + 600), "Macro file step missing"},
        {Bytes(whole.begin(), whole.begin() + 24 + 632 + 100), "Macro Wendmarrow file information missing"},
        {cut(8 + 1033 + 210 + 100), "Macro range information missing"},
        {cut(8 + 1033 + 100), "Macro condition information missing"},
        {cut(8 + 100), "Macro printer information missing"},
        {cut(6), "Macro option information missing"},
        {cut(2), "Macro option description information missing."},
        {OldMacro("4.1", {{.options = std::string(65'000, 'x')}}), "Macro size limit exceeded"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        Write(bytes);
        // The texts pile up from case to case, so the number before the call is needed to show
        // that exactly one box was added.
        const size_t boxes = user.BoxTexts().size();
        EXPECT_EQ(xm_open_file(kMacro), -1);
        ASSERT_EQ(user.BoxTexts().size(), boxes + 1);
        EXPECT_EQ(user.BoxTexts().back(), message);
        EXPECT_EQ(Contents(kMacro), std::string(bytes.begin(), bytes.end()));
        // The converted macro is built under this name beside the old one; a refusal must not
        // leave it behind.
        EXPECT_EQ(GetFileAttributes(R"(C:\~Old.mac)"), INVALID_FILE_ATTRIBUTES);
    }

    // A negative count of the old record, and a version that is not old.
    Bytes negative = whole;
    // Changes the count of ranges in place, 315 bytes into the first step.
    Store<short>(negative.data() + 24 + 315, -1);
    Write(negative);
    EXPECT_EQ(xm_convert_macro(kMacro), 0);
    EXPECT_EQ(user.BoxTexts().back(), "Macro range information missing");
    Write(OldMacro("3.9", {full}));
    EXPECT_EQ(xm_convert_macro(kMacro), 0);
    EXPECT_EQ(user.BoxTexts().back(), "Unknown macro format");
}

// A macro that only its owner may read is converted into a file that nobody else may read either, also over
// what an earlier conversion left readable by everyone, where a kill leaves it and once it has taken the old
// one's place.
TEST_F(Conversion, TheConvertedMacroIsNoMoreReadableThanTheOldOne)
{
    const Bytes old = OldMacro("4.1", {{.files = {{"exc", "cust"}}, .description = "text"}});
    // The first pass stops the conversion while the new file is being written, the second lets it
    // finish.
    for (const bool killed : {true, false}) {
        Write(old);
        ASSERT_EQ(chmod(HostPathOf(kMacro).c_str(), 0600), 0);
        // The leftover is readable by everyone, so reusing it with its mode unchanged would expose
        // the new contents.
        PutFile(R"(C:\~Old.mac)", "left over");
        ASSERT_EQ(chmod(HostPathOf(R"(C:\~Old.mac)").c_str(), 0666), 0);
        // Runs in a process of its own, because the kill ends the process that does the writing.
        // The fault is set inside it and does not affect this one.
        ASSERT_EQ(Child([&] {
                      std::optional<ScopedFault> kill;
                      if (killed)
                          kill.emplace(DiskOperation::Write, 2, FaultEffect::Kill);
                      return xm_open_file(kMacro) == -1 ? 1 : 0;
                  }).Wait(),
                  killed ? Child::kKilled : 0);
        ASSERT_EQ(FileExists(R"(C:\~Old.mac)"), killed);
        // The mode is checked on whichever file holds the converted data: the temporary one after
        // a kill, the macro itself after a finished conversion.
        EXPECT_EQ(ModeOf(killed ? R"(C:\~Old.mac)" : kMacro), 0600) << killed;
        DeleteFile(R"(C:\~Old.mac)");
    }
}

TEST_F(Conversion, AFullDiskLeavesTheOldMacro)
{
    const Bytes old = OldMacro("4.1", {{.files = {{"exc", "cust"}}, .description = "text"}});
    Write(old);
    {
        // The inner block ends the fault before the checks, so that the last line can open and
        // convert the same file once the disk has room.
        const ScopedFault full(DiskOperation::Write, 2, FaultEffect::FailHalfway);
        EXPECT_EQ(xm_open_file(kMacro), -1);
    }
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Disk is full"));
    EXPECT_EQ(Contents(kMacro), std::string(old.begin(), old.end()));
    EXPECT_EQ(GetFileAttributes(R"(C:\~Old.mac)"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Opened().size(), 1u);
}

} // namespace
