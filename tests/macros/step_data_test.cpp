/*
 * Checks the data that belongs to the current macro step: files, ranges, conditions, printers,
 * options and description. A test makes a step with NewStep, puts data into it and reads it back,
 * through the matching calls or straight from macros::CurrentState(). All calls share that state,
 * so their order matters: file entries come before the references to them, and the status set by
 * _xm_set_status decides what some calls do. Misuse is fatal, and Fatal turns it into a text that
 * can be compared.
 */
#include "appframe/macros/internal/state.h"
#include "platform/sys/paths.h"
#include "resources/messages/macros.h"
#include "tests/macros/fixture.h"
#include "tests/support/data_file.h"

#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;

namespace {

using StepData = MacroTest;

// Entries marked as merged members may share one file number; together they form the set that
// xm_get_file goes through.
xm_file_def Member(const char* name, short number)
{
    xm_file_def file{};
    CopyText(file.name, name);
    file.file_number = number;
    file.merged_member = 1;
    return file;
}

// Answers the shown message only for exit code 1. Otherwise "no abort" makes the comparison with a
// fault's text fail in a readable way.
std::string Fatal(const std::function<void()>& body)
{
    const Outcome outcome = Watch(body);
    return outcome.exitCode == 1 ? outcome.shown : "no abort";
}

TEST_F(StepData, AMergedSetGivesItsMembersInTurn)
{
    NewStep("Merge", 3010);
    for (const char* name : {"one.dat", "two.dat"}) {
        const xm_file_def member = Member(name, 5);
        xm_put_file(0, 5, &member);
    }
    std::vector<std::string> given;
    // One call more than there are members: the third starts over with the first. A number that no
    // entry has, such as 9 below, is fatal instead.
    for (int call = 0; call < 3; ++call) {
        xm_file_def file;
        xm_get_file(0, &file, 5);
        given.emplace_back(TextOf(file.name));
    }
    EXPECT_THAT(given, testing::ElementsAre("one.dat", "two.dat", "one.dat"));
    EXPECT_THAT(Fatal([] {
                    xm_file_def file;
                    xm_get_file(0, &file, 9);
                }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoFileEntry)));
    EXPECT_THAT(Fatal([] { xm_put_file(0, 0, &macros::CurrentState().data.files[0]); }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoFileEntry)));
}

std::vector<std::string> FileNames()
{
    std::vector<std::string> names;
    for (const xm_file_def& file : macros::CurrentState().data.files)
        names.emplace_back(TextOf(file.name));
    return names;
}

// Recording appends an entry; changing a step replaces the entry last handed out; otherwise the number
// is the entry's position. A task id of 0 always appends.
TEST_F(StepData, AFileEntryIsAppendedReplacedOrPutInPlaceByTheStatus)
{
    constexpr short kTask = 3010; // which may not run in the background
    NewStep("Report", kTask);
    const auto put = [](short task, short number, const char* name) {
        xm_file_def file{};
        CopyText(file.name, name);
        file.file_number = number;
        xm_put_file(task, number, &file);
    };
    // Recording appends a.dat under 7 and b.dat under 8. Asking for 7 then hands out the first
    // entry, so the next put while changing replaces a.dat with c.dat and its number with 9.
    _xm_set_status(knApplication::RecordingStep);
    put(kTask, 7, "a.dat");
    put(kTask, 8, "b.dat");
    _xm_set_status(knApplication::ChangingStep);
    xm_file_def file;
    xm_get_file(kTask, &file, 7);
    put(kTask, 9, "c.dat");
    // Now 2 is a position: d.dat takes the place of b.dat, while the file number kept for that
    // place stays 8. Task 0 ignores the status and appends e.dat.
    _xm_set_status(knApplication::RunningMacro);
    put(kTask, 2, "d.dat");
    put(0, 5, "e.dat");
    EXPECT_THAT(FileNames(), testing::ElementsAre("c.dat", "d.dat", "e.dat"));
    const auto& numbers = macros::CurrentState().fileNumbers;
    EXPECT_EQ(numbers[0], 9);
    EXPECT_EQ(numbers[1], 8);
    EXPECT_EQ(numbers[2], 5);
    // The status still takes the number as a position, and there are only three entries, so 4 is
    // fatal and nothing is appended.
    EXPECT_THAT(Fatal([&] { put(kTask, 4, "f.dat"); }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoFileEntry)));
}

TEST_F(StepData, AnOpenDataFileBecomesAnEntryOfItsNameAndFolder)
{
    InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
        record person id
          field ID   Id   numeric 6 key
          field NAME Name alpha 5)");
    ASSERT_TRUE(CreateDirectory(R"(C:\Books)"));
    const DataFile people = DataFile::Create(R"(C:\Books\People.TSP)", "tsp", Share::Exclusive);
    NewStep("Report", 3010);
    xm_add_file(0, people, 4);
    xm_file_def entry;
    xm_get_file(0, &entry, 4);
    EXPECT_EQ(TextOf(entry.type), "TSP");
    EXPECT_EQ(TextOf(entry.description), "people");
    EXPECT_EQ(TextOf(entry.name), "people.tsp");
    // The path is split at its last backslash and put in lower case: C:\Books\People.TSP gives
    // c:\books and people.tsp, while the type stays in capitals.
    EXPECT_EQ(TextOf(entry.folder), R"(c:\books)");
    // The unary plus hands over a copy of the value, so that EXPECT_EQ binds no reference to the
    // field itself.
    EXPECT_EQ(+entry.exclusive, 1);
    EXPECT_EQ(+entry.read_only, 0);
    EXPECT_EQ(+entry.file_number, 4);
    // The state keeps the open file's own number beside the entry, which holds the 4 given to
    // xm_add_file.
    EXPECT_EQ(macros::CurrentState().fileNumbers[0], people);
}

// Each get uses up one range, so after two puts and two gets the step counts 0 and a third get is
// fatal. No condition was ever put, so the first request for one is fatal already.
TEST_F(StepData, RangesAndConditionsAreHandedOutOnce)
{
    NewStep("Report", 3010);
    xr_range_def range{};
    xm_put_range(0, &range, 0);
    xm_put_range(0, &range, 1);
    xm_get_range(0, &range);
    xm_get_range(0, &range);
    xm_step_def step;
    xm_get_step(0, &step);
    EXPECT_EQ(+step.num_ranges, 0);
    EXPECT_THAT(Fatal([] {
                    xr_range_def range;
                    xm_get_range(0, &range);
                }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoRange)));
    EXPECT_THAT(Fatal([] {
                    xc_cond_def condition;
                    xm_get_condition(0, &condition);
                }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoCondition)));
}

// The step's set-ups and conditions hold file numbers while recording, and positions once stored.
TEST_F(StepData, StoredFileReferencesArePositions)
{
    NewStep("Report", 3010);
    xm_file_def file{};
    // 40 is put first and becomes position 1, 30 becomes position 2. Hence range_file 30 reads
    // back as 2 and the other file 40 as 1, while 99, which no entry has, stays as it is.
    xm_put_file(0, 40, &file);
    xm_put_file(0, 30, &file);
    xm_step_def step;
    xm_get_step(0, &step);
    step.range_file = 30;
    step.range_other_files[0] = 40;
    step.range_other_files[1] = 99; // recorded under no number
    xm_put_step(0, &step);
    xr_range_def range{};
    xm_put_range(0, &range, 0);
    xc_cond_def condition{};
    condition.left.file = 40;
    condition.right.file = 30;
    xm_put_condition(0, &condition, 0);

    xm_get_step(0, &step);
    EXPECT_EQ(+step.range_file, 2);
    EXPECT_EQ(+step.range_other_files[0], 1);
    EXPECT_EQ(+step.range_other_files[1], 99);
    xm_get_condition(0, &condition);
    EXPECT_EQ(+condition.left.file, 1);
    EXPECT_EQ(+condition.right.file, 2);
}

TEST_F(StepData, PrintersArePlacedFromTheFirstIndex)
{
    NewStep("Report", 3010);
    xm_print_def printer{};
    // The first index put becomes position 1, and later ones follow from it: index 6 gives 6 - 3 +
    // 1 = 4. The skipped index 5 leaves an empty entry at position 3.
    EXPECT_EQ(xm_put_printer(0, 3, &printer), 1);
    CopyText(printer.file_name, "fourth");
    EXPECT_EQ(xm_put_printer(0, 4, &printer), 2);
    CopyText(printer.file_name, "sixth");
    EXPECT_EQ(xm_put_printer(0, 6, &printer), 4);
    EXPECT_EQ(xm_first_printer_index(), 3);

    std::vector<std::string> names;
    for (short position = 1; position <= 4; ++position) {
        xm_get_printer(0, position, &printer);
        names.emplace_back(TextOf(printer.file_name));
    }
    EXPECT_THAT(names, testing::ElementsAre("", "fourth", "", "sixth"));
    // A position behind the last entry, the index 0, and an index before the first one are all
    // fatal.
    for (const auto& call : std::vector<std::function<void()>>{
             [] { xm_get_printer(0, 5, &macros::CurrentState().data.printers[0]); },
             [] { xm_put_printer(0, 0, &macros::CurrentState().data.printers[0]); },
             [] { xm_put_printer(0, 2, &macros::CurrentState().data.printers[0]); }})
        EXPECT_THAT(Fatal(call), testing::HasSubstr(FatalText(kn::macros::Fault::BadPrinterIndex)));
}

// Builds the expected bytes of one option entry. With its own version the head has 6 bytes: id,
// version and size, 2 bytes each. An old entry has no version, so its head has 4 and the size
// moves up to byte 2.
std::vector<uint8_t> Entry(short id, short version, std::vector<uint8_t> data, bool ownVersion = true)
{
    std::vector<uint8_t> bytes(ownVersion ? 6 : 4);
    Store<short>(&bytes[0], id);
    if (ownVersion)
        Store<short>(&bytes[2], version);
    Store<uint16_t>(&bytes[ownVersion ? 4 : 2], static_cast<uint16_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST_F(StepData, OptionEntriesAreFoundByIdAndKeepTheirPlace)
{
    NewStep("Report", 3010);
    const int32_t first = 1, second = 2, changed = 3;
    xm_put_options(0, &first, 4, 10, 1);
    xm_put_options(0, &second, 4, 20, 1);
    // The same id with the same size overwrites the data where it stands, so two entries remain,
    // each with a head of 6 bytes and 4 of data, 20 bytes in all.
    xm_put_options(0, &changed, 4, 10, 1);
    EXPECT_EQ(macros::CurrentState().data.options.size(), 20u);
    EXPECT_EQ(xm_option_version(0, 20), 1);
    // An unknown id answers version -1 and size 0; only reading its data is fatal.
    EXPECT_EQ(xm_option_version(0, 30), -1);
    EXPECT_EQ(xm_option_size(0, 10), 4);
    EXPECT_EQ(xm_option_size(0, 30), 0);

    int32_t read = 0;
    _xm_set_status(knApplication::RunningMacro);
    EXPECT_EQ(xm_get_options(0, &read, 4, 10, 1, 0), 1);
    EXPECT_EQ(read, 3);
    // A version other than the stored one gives 0 and is not fatal, so a caller can tell that the
    // options do not fit it.
    EXPECT_EQ(xm_get_options(0, &read, 4, 10, 2, 0), 0);

    xm_delete_option(0, 10);
    const std::vector<uint8_t> left = Entry(20, 1, {2, 0, 0, 0});
    EXPECT_EQ(macros::CurrentState().data.options, left);

    // Entry 20 holds 4 bytes, and 8 do not fit its place. Below, an unknown id and an entirely
    // empty block are told apart as two different faults.
    EXPECT_THAT(Fatal([] { xm_put_options(0, "12345678", 8, 20, 1); }),
                testing::HasSubstr(FatalText(kn::macros::Fault::OptionMismatch)));
    EXPECT_THAT(Fatal([] { xm_get_options(0, nullptr, 0, 99, 1, 0); }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoOption)));
    EXPECT_THAT(Fatal([] {
                    macros::CurrentState().data.options.clear();
                    xm_get_options(0, nullptr, 0, 20, 1, 0);
                }),
                testing::HasSubstr(FatalText(kn::macros::Fault::NoOptionBlock)));
}

// A converted step has one version for all its entries.
TEST_F(StepData, AnOldBlockAnswersItsVersionAndTakesNewEntries)
{
    NewStep("Report", 3010);
    macros::State& state = macros::CurrentState();
    // Both halves of the test start from this block: one entry without a version of its own, and 3
    // as the version of the whole step. That is why even id 77, which has no entry, answers 3 and
    // not -1.
    const auto oldBlock = [&] {
        state.step.options_format = 3;
        state.data.options = Entry(10, 0, {1, 2}, false);
    };
    oldBlock();
    EXPECT_EQ(xm_option_version(0, 10), 3);
    EXPECT_EQ(xm_option_version(0, 77), 3);

    // Read again from the file, the step's first new entry replaces the whole block.
    state.replaceOptions = true;
    xm_put_options(0, "ab", 2, 20, 5);
    EXPECT_EQ(state.data.options, Entry(20, 5, {'a', 'b'}));

    // Where a step function updates entries in place, the old ones get heads of their own first.
    oldBlock();
    state.replaceOptions = false;
    xm_put_options(0, "ab", 2, 20, 5);
    // The old entry takes over the step's version 3 in its new head, and the format becomes -1
    // because the versions now stand in the entries.
    std::vector<uint8_t> expected = Entry(10, 3, {1, 2});
    const std::vector<uint8_t> added = Entry(20, 5, {'a', 'b'});
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(state.data.options, expected);
    EXPECT_EQ(+state.step.options_format, -1);
}

TEST_F(StepData, DescriptionLinesAreJoinedByCarriageReturns)
{
    NewStep("Report", 3010);
    // Outside of recording the line is dropped, so the text below begins with "first".
    xm_put_option_desc(0, "not recorded");
    _xm_set_status(knApplication::RecordingStep);
    xm_put_option_desc(0, "first");
    xm_put_option_desc(0, "second");
    EXPECT_EQ(macros::CurrentState().data.description, "first\rsecond");
    xm_step_def step;
    xm_get_step(0, &step);
    // 5 characters, the carriage return and 6 more make 12.
    EXPECT_EQ(+step.description_length, 12u);
    EXPECT_THAT(Fatal([] {
                    _xm_set_status(knApplication::RecordingStep);
                    // The text alone would fill the block to 65535, but the joining carriage
                    // return makes it 12 + 1 + 65523 = 65536, one too many.
                    xm_put_option_desc(0, std::string(65535 - 12, 'x').c_str());
                }),
                testing::HasSubstr(FatalText(kn::macros::Fault::BlockTooLong)));
}

} // namespace
