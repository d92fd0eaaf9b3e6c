/*
 * Takes macros through the library's whole cycle of create, append, close, open, read and edit,
 * and checks the result both through the library and in the bytes of the file. FillStep builds a
 * current step with one of each kind of data, MakeMacro writes such steps to a file, and
 * OpenAndRead loads their records and offsets again. The current step and the list of steps are
 * state shared by these calls, so a step must be filled before it is appended, inserted or
 * replaced, and read before its data is looked at. Calls that may end the program, or whose
 * messages are checked, run under Watch.
 */
#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "resources/messages/macros.h"
#include "tests/macros/fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/stat.h>

using namespace kn;
using namespace kn::test;

namespace {

constexpr const char* kMacro = R"(C:\Books.mac)";

using Macros = MacroTest;

xm_file_def FileEntry(const char* name, const char* password, short number)
{
    xm_file_def file{};
    CopyText(file.type, "EXC");
    CopyText(file.name, name);
    CopyText(file.password, password);
    file.file_number = number;
    return file;
}

// A step of the task with one data file, a range, a condition, a printer, an option and two lines.
void FillStep(const char* task, const char* password = "secret")
{
    // Opens the background step that the calls below fill as step 0.
    NewStep(task, 3010);
    const xm_file_def file = FileEntry("cust.dat", password, 1);
    xm_put_file(0, 1, &file);
    xr_range_def range{};
    CopyText(range.from, "A");
    CopyText(range.to, "M");
    xm_put_range(0, &range, 0);
    xc_cond_def condition{};
    condition.left.file = 1;
    xm_put_condition(0, &condition, 0);
    xm_print_def printer{};
    CopyText(printer.file_name, "out.prn");
    xm_put_printer(0, 1, &printer);
    const int32_t option = 42;
    xm_put_options(0, &option, sizeof option, 7, 2);
    // The description is put while a step is being recorded. The status is shared, so it is set
    // back afterwards, or later calls would still see a recording.
    _xm_set_status(knApplication::RecordingStep);
    xm_put_option_desc(0, task);
    xm_put_option_desc(0, "second line");
    _xm_set_status(knApplication::NoMacro);
}

struct Opened {
    short file;
    int32_t offsets[macros::kMaxSteps];
};

Opened OpenAndRead(const char* path = kMacro)
{
    Opened opened{xm_open_file(path), {}};
    // A refused file leaves the offsets at zero; callers check the handle before they use them.
    if (opened.file > 0)
        xm_read_steps(opened.file, opened.offsets);
    return opened;
}

std::vector<std::string> TaskNames()
{
    std::vector<std::string> names;
    for (short index = 0; index < xm_step_count(); ++index)
        names.emplace_back(TextOf(xm_step_record(index)->task_name));
    return names;
}

// Makes a macro of steps with these tasks, each filled as above, and closes it.
void MakeMacro(std::initializer_list<const char*> tasks)
{
    Opened made{xm_create_file(kMacro), {}};
    ASSERT_GT(made.file, 0);
    for (const char* task : tasks) {
        FillStep(task);
        ASSERT_EQ(xm_append_step(made.file, made.offsets), 1);
    }
    xm_close_file(made.file);
    // Drops the steps from memory, so that a later opening has to take them from the file.
    xm_free_steps();
}

// Their steps may hold the passwords of data files: a macro is the company's, a step for a background
// process its own.
TEST_F(Macros, NobodyOutsideTheGroupReadsAMacroAndABackgroundStepIsTheOwnersAlone)
{
    using std::filesystem::perms;
    // This mask takes the write permission of the group from new files. The macro is nevertheless
    // expected to have it, so the result must not depend on the mask.
    const mode_t before = umask(022);
    MakeMacro({"Write"});
    FillStep("Write");
    char step[kn::kPathSize];
    ASSERT_EQ(xm_write_background_file(step, 0), 1);
    xm_close_background_step();
    // The mask belongs to the whole process and would otherwise carry over into later tests.
    umask(before);

    const auto modeOf = [](std::string_view path) {
        return std::filesystem::status(HostPathOf(path)).permissions();
    };
    EXPECT_EQ(modeOf(kMacro),
              perms::owner_read | perms::owner_write | perms::group_read | perms::group_write);
    // The path comes back in quotation marks, which are taken off before the file is looked up.
    const std::string_view quoted = step;
    EXPECT_EQ(modeOf(quoted.substr(1, quoted.size() - 2)), perms::owner_read | perms::owner_write);
}

TEST_F(Macros, AStepKeepsAllItsDataAndHidesItsPasswords)
{
    MakeMacro({"Customer List", "Aged Report"});
    EXPECT_THAT(Contents(kMacro), testing::Not(testing::HasSubstr("secret")));

    Opened opened = OpenAndRead();
    ASSERT_GT(opened.file, 0);
    EXPECT_THAT(TaskNames(), testing::ElementsAre("Customer List", "Aged Report"));
    EXPECT_EQ(opened.offsets[0], 24);
    // Reads the second step, so a wrong offset would show up as the data of the first.
    xm_read_step(opened.file, opened.offsets, 1);

    xm_file_def file;
    xm_get_file(0, &file, 1);
    EXPECT_EQ(TextOf(file.password), "secret");
    EXPECT_EQ(TextOf(file.name), "cust.dat");
    xr_range_def range;
    xm_get_range(0, &range);
    EXPECT_EQ(TextOf(range.from), "A");
    xc_cond_def condition;
    xm_get_condition(0, &condition);
    EXPECT_EQ(+condition.left.file, 1);
    xm_print_def printer;
    xm_get_printer(0, 1, &printer);
    EXPECT_EQ(TextOf(printer.file_name), "out.prn");
    int32_t option = 0;
    _xm_set_status(knApplication::RunningMacro);
    EXPECT_EQ(xm_get_options(1, &option, sizeof option, 7, 2, 0), 1);
    EXPECT_EQ(option, 42);
    // Two separate calls put these lines; they are joined by a carriage return.
    EXPECT_EQ(macros::CurrentState().data.description, "Aged Report\rsecond line");

    xm_step_def step;
    xm_get_step(0, &step);
    // Record, file, range, condition, printer, 10 bytes for the option and 23 for the description,
    // "Aged Report" and "second line" with the return between them: 2948 in all.
    EXPECT_EQ(+step.length, 892u + 578 + 202 + 210 + 1033 + 10 + 23);
    // Steps follow one another without a gap: the second begins where the header and the first
    // step end.
    EXPECT_EQ(opened.offsets[1], 24 + static_cast<int32_t>(xm_step_record(0)->length));
}

TEST_F(Macros, AnEmptyPasswordStaysEmptyInTheFile)
{
    Opened made{xm_create_file(kMacro), {}};
    FillStep("Customer List", "");
    xm_append_step(made.file, made.offsets);
    xm_close_file(made.file);
    const std::string bytes = Contents(kMacro);
    // The password follows the type, the 21-byte text and the name, 4 + 21 + 256 = 281 bytes into
    // the file entry. Zeros here show that an empty password is stored unaltered.
    EXPECT_EQ(bytes.substr(24 + 892 + 281, 11), std::string(11, '\0'));
}

// Steps keep their data wherever the edits move them, and the file never shrinks.
TEST_F(Macros, InsertReplaceAndDeleteMoveTheStepsAfterThem)
{
    MakeMacro({"One", "Two", "Three"});
    const size_t madeSize = Contents(kMacro).size();
    Opened opened = OpenAndRead();

    FillStep("Inserted");
    ASSERT_EQ(xm_insert_step(opened.file, opened.offsets, 1), 1);
    EXPECT_THAT(TaskNames(), testing::ElementsAre("One", "Inserted", "Two", "Three"));

    // Grows the first step by more than 3000 bytes, which forces the steps after it to move.
    FillStep("Longer");
    _xm_set_status(knApplication::RecordingStep);
    xm_put_option_desc(0, std::string(3000, 'x').c_str());
    _xm_set_status(knApplication::NoMacro);
    xm_replace_step(opened.file, opened.offsets, 0);
    FillStep("Shorter");
    // Clears the data that FillStep added, leaving a step of just its record. It replaces "Two",
    // which the insertion has moved to index 2.
    macros::CurrentState().data = {};
    xm_replace_step(opened.file, opened.offsets, 2);
    xm_delete_step(opened.file, opened.offsets, 1);
    xm_close_file(opened.file);
    const size_t editedSize = Contents(kMacro).size();
    EXPECT_GE(editedSize, madeSize);

    // Opening again shows that the edits reached the file and that the offsets computed from it
    // still lead to the right data.
    opened = OpenAndRead();
    ASSERT_GT(opened.file, 0);
    EXPECT_THAT(TaskNames(), testing::ElementsAre("Longer", "Shorter", "Three"));
    const std::vector<std::string> expected = {"Longer\rsecond line\r" + std::string(3000, 'x'), "",
                                               "Three\rsecond line"};
    for (short index = 0; index < 3; ++index) {
        xm_read_step(opened.file, opened.offsets, index);
        EXPECT_EQ(macros::CurrentState().data.description, expected[index]) << index;
    }
    // Removing the last step leaves the size as it was: its bytes stay in the file beyond the
    // steps that are counted.
    xm_delete_step(opened.file, opened.offsets, 2);
    xm_close_file(opened.file);
    EXPECT_EQ(Contents(kMacro).size(), editedSize);
}

TEST_F(Macros, AStepMayBeAsLongAsSixtyFourKilobytesLessOne)
{
    NewStep("Long", 3010);
    _xm_set_status(knApplication::RecordingStep);
    // With the record of 892 bytes, 64,643 characters bring the step to exactly 65,535.
    xm_put_option_desc(0, std::string(65535 - 892, 'x').c_str());
    xm_compute_step_length();
    xm_step_def step;
    xm_get_step(0, &step);
    EXPECT_EQ(+step.length, 65535u);

    // One more character makes 65,536, and computing the length then ends the program, which Watch
    // reports as an exit code and a text while this test goes on.
    const Outcome outcome = Watch([] {
        _xm_set_status(knApplication::RecordingStep);
        macros::CurrentState().data.description += 'x';
        xm_compute_step_length();
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, testing::HasSubstr(FatalText(kn::macros::Fault::StepTooLong)));
}

// Bytes of a good macro of one step with one file entry, changed in one place each.
struct Damage {
    const char* what;
    size_t offset;
    std::string bytes;
};

// The low byte comes first, as in the file: 101 gives 65 00 in hexadecimal, and -1 gives FF FF.
std::string Le16(short value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

TEST_F(Macros, ADamagedFileIsRefusedWithItsMessage)
{
    MakeMacro({"Customer List"});
    const std::string good = Contents(kMacro);
    constexpr size_t kStep = 24;
    // Offsets below 24 lie in the header, the others in the first step. The length is changed to
    // 255, less than the record alone, and the options to 65,536 bytes, more than a whole step may
    // have.
    const Damage damages[] = {
        {"another version", 0, std::string("6.0")},
        {"a negative count", 12, Le16(-1)},
        {"more steps than a macro may hold", 12, Le16(101)},
        {"a step past the end", 12, Le16(2)},
        {"more files than a step may hold", kStep + 107, Le16(21)},
        {"a negative count of ranges", kStep + 325, Le16(-1)},
        {"a length that the counts do not give", kStep + 103, std::string("\xFF\x00", 2)},
        {"a huge option block", kStep + 755, std::string("\x00\x00\x01\x00", 4)},
    };
    // Starts from the good bytes each time, so that one damage at a time is tested.
    for (const Damage& damage : damages) {
        std::string bytes = good;
        bytes.replace(damage.offset, damage.bytes.size(), damage.bytes);
        PutFile(kMacro, bytes);
        const Outcome outcome = Watch([] { std::exit(xm_open_file(kMacro) == -1 ? 0 : 2); });
        EXPECT_EQ(outcome.exitCode, 0) << damage.what;
        EXPECT_EQ(Shown(outcome), "Incompatible macro file.") << damage.what;
    }
    // Cuts within the header, within the step record, which ends at 916, and just before the last
    // byte, besides an empty file.
    for (const size_t length : {size_t{0}, size_t{10}, size_t{500}, good.size() - 1}) {
        PutFile(kMacro, good.substr(0, length));
        const Outcome outcome = Watch([] { std::exit(xm_open_file(kMacro) == -1 ? 0 : 2); });
        EXPECT_EQ(Shown(outcome), "Incompatible macro file.") << length;
    }
}

TEST_F(Macros, TextsThatFillTheirFieldsAreEnded)
{
    MakeMacro({"Customer List"});
    std::string bytes = Contents(kMacro);
    // Fills the task name and the file name to their last byte, leaving no room for a closing
    // zero. Reading must put one there, so 30 of 31 and 255 of 256 characters remain.
    bytes.replace(24 + 35, 31, std::string(31, 'T'));
    bytes.replace(24 + 892 + 25, 256, std::string(256, 'n'));
    PutFile(kMacro, bytes);
    Opened opened = OpenAndRead();
    xm_read_step(opened.file, opened.offsets, 0);
    EXPECT_EQ(TextOf(xm_step_record(0)->task_name), std::string(30, 'T'));
    xm_file_def file;
    xm_get_file(0, &file, 0);
    EXPECT_EQ(TextOf(file.name), std::string(255, 'n'));
}

TEST_F(Macros, OpeningTellsWhyAFileCannotBeUsed)
{
    MakeMacro({"Customer List"});
    const Outcome missing = Watch([] { std::exit(xm_open_file(R"(C:\None.mac)") == -1 ? 0 : 2); });
    EXPECT_EQ(Shown(missing), "Macro file not found.");

    // This handle stays open during the next attempt, which is therefore refused with a message
    // other than that for a missing file.
    const short holder = xm_open_file(kMacro);
    ASSERT_GT(holder, 0);
    const Outcome inUse = Watch([] { std::exit(xm_open_file(kMacro) == -1 ? 0 : 2); });
    EXPECT_EQ(inUse.exitCode, 0);
    EXPECT_EQ(Shown(inUse), "Macro file in use or read-only.");
}

} // namespace
