#include "datafile/xio.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

#include <random>

namespace kn::test {
namespace {

using testing::ElementsAre;

constexpr char kE[] = "\xC9"
                      "COLE";

// Buttons: F2 OK, Esc Cancel, F3 to F8 the range buttons from 4 to 9.
class RangeWindow : public Selection {
protected:
    RangeWindow() : frame(new CMDIFrameWnd)
    {
        AddJobs({"ABEL", "BAKER", "CARR", "DANE", "ZED", kE}, -3, 8);
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        MoveWindow(frame->m_hWnd, {0, 0, 900, 640});
        ShowWindow(frame->m_hWnd, SW_SHOW);
        xd_read_date_format();
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
    }
    ~RangeWindow() override
    {
        if (set)
            xr_term_ranges(set);
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    void Make(const char* levels, const char* keyFields = "CUST")
    {
        const xr_setup_def setup{.file = *file, .key_fields = keyFields, .levels = levels};
        set = xr_init_ranges(&setup);
    }

    static constexpr short kThreeLines = 3;

    // The rows of the active window that it shows inverted.
    static std::vector<short> InvertedRows()
    {
        std::vector<short> rows;
        for (const screen::Area& area : screen::Checked(xw_active_window())->artwork.Areas())
            if (area.inverted)
                rows.push_back(area.part.firstRow);
        return rows;
    }

    // Once the window shows its page: the three lines it shows, and then the keys that end it.
    std::vector<std::string>& ShownThen(const char* keys)
    {
        user.Then([this, keys] {
            shown = ShownLines(kThreeLines);
            user.Type(keys);
        });
        return shown;
    }

    short Select(bool modal = true, short lines = 10)
    {
        const xr_select_def selection{.lines = lines, .modal = modal};
        return xr_select_ranges(set, &selection);
    }

    std::vector<std::string> Forward()
    {
        std::vector<std::string> jobs;
        xr_reset_ranges(set);
        while (xr_next_range(set))
            for (short status = xio_rd_ge(*file, kJob, 0, kNoLock); status == Status::Ok && xr_in_ranges(set);
                 status = xio_rd_next(*file, kJob, 0, kNoLock))
                jobs.push_back(JobKey());
        return jobs;
    }

    std::vector<std::string> Customers(std::initializer_list<std::string> chosen)
    {
        return Filter([&] { return std::ranges::count(chosen, Get("CUST")) > 0; });
    }

    std::vector<std::string> Leaves()
    {
        std::vector<std::string> leaves;
        xr_range_def range;
        for (xr_reset_ranges(set); xr_get_range(set, &range);) {
            char from[256];
            char to[256];
            xr_get_alpha_range(set, &range, from, to);
            leaves.push_back(std::string(from) + ".." + to);
        }
        return leaves;
    }

    static POINT Middle(short row, short column)
    {
        return screen::Checked(xw_active_window())->HalfCellPoint(2 * row - 1, 2 * column - 1);
    }

    short set = 0;
    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    std::vector<std::string> shown;
};

TEST_F(RangeWindow, EnterSpaceAndMarkingMakeRangesOfOneLevel)
{
    Make(nullptr);
    // Enter toggles ABEL and moves on; Space toggles BAKER, which joins it; CARR stays out; DANE to ZED is
    // marked with Start range and End range.
    user.Type("{Enter} {Down}{Down}{F5}{Down}");
    user.Then([&] {
        Photograph(_xw_get_hwnd(0), "ranges");
        user.Type("{F5}{F2}");
    });
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..BAKER", "DANE..ZED"));
    EXPECT_EQ(Forward(), Customers({"ABEL", "BAKER", "DANE", "ZED"}));
    EXPECT_EQ(xr_changed_ranges(set), 1);

    // Toggling BAKER again splits nothing off but leaves ABEL; Cancel puts the ranges back as they were.
    user.Type("{Down}{Enter}{Esc}");
    EXPECT_EQ(Select(), 0);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..BAKER", "DANE..ZED"));
}

TEST_F(RangeWindow, GoingDownALevelChoosesJobsUnderOneCustomer)
{
    Make("-");
    // Down to BAKER's jobs, which start as all included; job -3 is toggled out; OK there and at the top.
    user.Type("{Down}{F4}");
    user.Then([&] { user.Type("{Enter}{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    EXPECT_EQ(Select(), 1);
    EXPECT_EQ(Forward(), Filter([&] { return Get("CUST") == "BAKER" && Get("JOB") != "-3"; }));

    // Cancel in a job window takes out the customer that the user went down from.
    user.Type("{Down}{Down}{Down}{F4}");
    user.Then([&] { user.Type("{Esc}"); });
    user.Then([&] { user.Type("{F2}"); });
    EXPECT_EQ(Select(), 1);
    EXPECT_EQ(Forward(), Filter([&] { return Get("CUST") == "BAKER" && Get("JOB") != "-3"; }));
}

// Where a language orders the key, the jobs of customers alike but for an accent lie in turn: each is a line
// of its own, and the one chosen, whole or by its jobs, chooses its own jobs alone.
TEST_F(RangeWindow, ACustomerAlikeButForAnAccentIsChosenAlone)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -3, 8);
    Make(nullptr);
    const auto& lines = ShownThen("{Down}{Enter}{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(lines, ElementsAre("CAFE", "CAF\xC9", "CAFF"));
    EXPECT_THAT(Leaves(), ElementsAre("CAF\xC9..CAF\xC9"));
    EXPECT_EQ(Forward(), Customers({"CAF\xC9"}));
    xr_term_ranges(std::exchange(set, 0));

    Make("-");
    user.Type("{Down}{F4}");
    user.Then([&] { user.Type("{Enter}{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    EXPECT_EQ(Select(), 1);
    EXPECT_EQ(Forward(), Filter([&] { return Get("CUST") == "CAF\xC9" && Get("JOB") != "-3"; }));
}

// Shown again, the window inverts the line of the customer chosen alone, and not that of the one alike but
// for an accent, which the range does not choose.
TEST_F(RangeWindow, TheLinesInvertedAreThoseOfTheCustomersChosen)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -3, 8);
    Make(nullptr);
    user.Type("{Down}{Enter}{F2}");
    ASSERT_EQ(Select(), 1);
    ASSERT_EQ(Forward(), Customers({"CAF\xC9"}));
    std::vector<std::string> inverted;
    user.Then([&] {
        const std::vector<std::string> lines = ShownLines(kThreeLines);
        for (const short row : InvertedRows())
            if (row >= 2 && row < 2 + kThreeLines)
                inverted.push_back(lines[row - 2]);
        user.Type("{Esc}");
    });
    Select();
    EXPECT_THAT(inverted, ElementsAre("CAF\xC9"));
}

// Where a language orders a key of texts, by the letters of all of it before any accent, the lines inverted
// are those that lie between the range's ends in that order: the second family's first pupil, alike but for
// an accent to the first family, lies after the range of the first family's pupils.
TEST_F(RangeWindow, TheLinesInvertedLieBetweenTheEndsOfTheRangeInTheOrderOfTheWholeKey)
{
    OrderKeysByALanguage();
    xio_start_writes(*file);
    for (const char* family : {"CAFE", "CAF\xC9"})
        for (const char* given : {"ASA", "\xC5SA"})
            file->Add(kSix, {{"S1", family}, {"S6", given}});
    xio_end_writes(*file);
    Make(nullptr, "S1,S2,S3,S4,S5,S6");
    xr_range_def range{.level = 1};
    for (auto [block, given] : {std::pair(range.from, "ASA"), std::pair(range.to, "\xC5SA")}) {
        x_value_def value{};
        CopyText(value.alpha, "CAFE");
        xr_put_field(set, block, Field("S1"), &value);
        CopyText(value.alpha, given);
        xr_put_field(set, block, Field("S6"), &value);
    }
    xr_put_range(set, &range);
    std::vector<std::string> inverted; // the families of the lines inverted
    user.Then([&] {
        for (const short row : InvertedRows())
            inverted.emplace_back(Trim(screen::Checked(xw_active_window())->cells.Text(row, 1, 6), " "));
        user.Type("{Esc}");
    });
    Select();
    EXPECT_THAT(inverted, ElementsAre("CAFE", "CAFE")) << "the first family's two pupils alone";
}

// Cancel puts back the ranges that were, and the walk starts on them again without a reset, also in a book
// whose keys a language orders and after the user took every range out.
TEST_F(RangeWindow, AfterCancelTheWalkStartsOnTheRangesPutBack)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -3, 8);
    Make(nullptr);
    user.Type("{Down}{Enter}{F2}");
    EXPECT_EQ(Select(), 1);
    user.Type("{F6}{Esc}");
    EXPECT_EQ(Select(), 0);
    std::vector<std::string> jobs;
    while (xr_next_range(set) && jobs.size() < 100)
        for (short status = xio_rd_ge(*file, kJob, 0, kNoLock); status == Status::Ok && xr_in_ranges(set);
             status = xio_rd_next(*file, kJob, 0, kNoLock))
            jobs.push_back(JobKey());
    EXPECT_EQ(jobs, Customers({"CAF\xC9"}));
}

TEST_F(RangeWindow, IncludeAllAndExcludeAll)
{
    Make(nullptr);
    user.Type("{F6}{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL.." + std::string(kE)));
    user.Type("{F6}{Enter}{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..ABEL"));
}

TEST_F(RangeWindow, DraggingStretchesTheRangeJustMadeAndNextGoesToTheNextRange)
{
    Make(nullptr);
    user.Then([&] {
        const HWND window = _xw_get_hwnd(0);
        user.Drag(window, Middle(2, 4), Middle(4, 4)); // ABEL toggled in, and stretched to CARR
        user.Type("{Down}{Down}{Enter}");              // ZED
        user.Type("{Home}{F8}{Enter}{F2}"); // Next from ABEL's range is ZED's, which goes out again
    });
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..CARR"));
}

TEST_F(RangeWindow, TypingStretchesAMarkedRangeUnlessItWouldCoverAnother)
{
    Make(nullptr);
    // CARR alone; then a range marked from DANE and typed out to ZED, which joins CARR's.
    user.Type("{Down}{Down}{Enter}{F5}z{F5}{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("CARR..ZED"));

    // Marked from ABEL, "c" would cover CARR's range: refused with a beep, and the character dropped, so
    // that "b" then finds BAKER.
    user.Type("{Home}{F5}c");
    user.Then([&] {
        EXPECT_EQ(user.Beeps(), 1);
        user.Type("b{F5}{F2}");
    });
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..ZED"));
}

// A marked range may end only where no range lies between its start and the line: marked from ABEL, a click
// on DANE would take in CARR's range and is refused, so that no records are chosen twice or left out.
TEST_F(RangeWindow, AMarkedRangeMayNotEndPastAnotherRange)
{
    Make(nullptr);
    user.Type("{Down}{Down} {Home}{F5}");
    user.Then([&] {
        const int beeps = user.Beeps();
        user.Click(_xw_get_hwnd(0), Middle(5, 4));
        user.Then([&, beeps] {
            EXPECT_EQ(user.Beeps(), beeps + 1);
            user.Click(_xw_get_hwnd(0), Middle(3, 4)); // BAKER may end it
            user.Type("{F2}");
        });
    });
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..CARR"));
    EXPECT_EQ(Forward(), Customers({"ABEL", "BAKER", "CARR"}));

    // Nor may Enter or the scroll bar carry it past another range: each move is refused with a beep, and
    // End range ends it where it stood.
    const xr_select_def modeless{.lines = 10};
    const short window = xr_select_ranges(set, &modeless);
    ASSERT_GT(window, 0);
    user.Type("{End}{End}{Up} {Up}{F5}"); // ZED alone, then marked from DANE
    user.Then([&] {
        const int beeps = user.Beeps();
        user.Type("{Enter}");
        user.Then([&, beeps] {
            EXPECT_EQ(user.Beeps(), beeps + 1) << "Enter onto ZED";
            xw_send_message(window, InputEvent::VerticalThumb, 1, 0, 100);
            EXPECT_EQ(user.Beeps(), beeps + 2) << "the scroll bar past ZED";
            user.Type("{F5}{F2}");
        });
    });
    xw_process_modal_window();
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..ZED")) << "ended on DANE, which joins the ranges on either side";
}

// The scroll bar moves the line as the keys do, and the buttons follow it: on a line of a range the range
// button, which would exclude that range, says so.
TEST_F(RangeWindow, TheRangeButtonSaysWhatItDoesOnTheLineTheScrollBarReaches)
{
    Make(nullptr);
    const xr_select_def modeless{.lines = 10};
    const short window = xr_select_ranges(set, &modeless);
    ASSERT_GT(window, 0);
    user.Type("{Down}{Down} {Home}"); // CARR alone, then back on ABEL
    const auto rangeButton = [window] { return screen::Checked(window)->buttons.Find(6)->text; };
    user.Then([&] {
        for (int line = 0; line < 2; ++line)
            xw_send_message(window, InputEvent::VerticalScroll, 0, 0, KeyCode::Down);
        EXPECT_EQ(rangeButton(), "~Exclude range") << "on CARR";
        xw_send_message(window, InputEvent::VerticalThumb, 1, 0, 0);
        EXPECT_EQ(rangeButton(), "Start ~range") << "on ABEL";
        user.Type("{Esc}");
    });
    xw_process_modal_window();
}

TEST_F(RangeWindow, PreviousGoesToTheRangeBeforeAndFromBeyondTheLastToTheLast)
{
    Make(nullptr);
    user.Type("{Enter}{Down}{Enter}{Down}{Enter}"); // ABEL, CARR and ZED; the line is then on the last
    user.Type("{F7}{Enter}");                       // from beyond every range to ZED's, which goes out
    user.Type("{Up}{Up}{F7} ");                     // from DANE to CARR's, which goes out too
    user.Type("{F7}{F2}");                          // nothing before ABEL's: no button
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..ABEL"));
    EXPECT_EQ(user.Beeps(), 0);
}

TEST_F(RangeWindow, ExcludingTheMiddleOfThreeLeavesTwo)
{
    Make(nullptr);
    user.Type("{F5}{Down}{Down}{F5}{Up}{Enter}{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre("ABEL..ABEL", "CARR..CARR"));
}

// A customer of several jobs is toggled where the page shows it: the page stays as it was.
TEST_F(RangeWindow, TogglingALineOfSeveralRecordsKeepsThePage)
{
    Make("-");
    user.Type("{Down}{Down} ");
    const std::vector<std::string>& shown = ShownThen("{F2}");
    EXPECT_EQ(Select(true, kThreeLines), 1);
    EXPECT_THAT(shown, ElementsAre("ABEL", "BAKER", "CARR"));
    EXPECT_THAT(Leaves(), ElementsAre("CARR..CARR"));
}

// ADAMS has only jobs below zero. Previous goes back to its range from the end of the list and shows ADAMS,
// and BAKER below it joins the range.
TEST_F(RangeWindow, PreviousShowsARangeWhoseRecordsLieBelowZeroAfterTheShownField)
{
    AddJobs({"ADAMS"}, -3, 2);
    Make(nullptr);
    user.Type("{Down} {Ctrl+End}{F7}");
    const std::vector<std::string>& shown = ShownThen("{Down} {F2}");
    EXPECT_EQ(Select(true, kThreeLines), 1);
    EXPECT_THAT(shown, ElementsAre("ADAMS", "BAKER", "CARR"));
    EXPECT_THAT(Leaves(), ElementsAre("ADAMS..BAKER"));
}

// ADAMS has only jobs below zero: the window opened again starts at its range, and the job window left with
// OK comes back to the customers as they were shown.
TEST_F(RangeWindow, TheWindowComesBackToACustomerWhoseJobsLieBelowZero)
{
    AddJobs({"ADAMS"}, -3, 2);
    Make(nullptr);
    user.Type("{Down} {F2}");
    EXPECT_EQ(Select(true, kThreeLines), 1);
    const std::vector<std::string>& shown = ShownThen("{Esc}");
    EXPECT_EQ(Select(true, kThreeLines), 0);
    EXPECT_THAT(shown, ElementsAre("ADAMS", "BAKER", "CARR"));

    xr_term_ranges(set);
    Make("-");
    user.Type("{Down}{Down}{Down}{F4}");
    user.Then([&] { user.Type("{F2}"); });
    ShownThen("{F2}");
    EXPECT_EQ(Select(true, kThreeLines), 1);
    EXPECT_THAT(shown, ElementsAre("ADAMS", "BAKER", "CARR"));
}

TEST_F(RangeWindow, AModelessWindowAnswersThroughItsCallbacksAndCancelKeepsTheEarlierRanges)
{
    Make(nullptr);
    static std::vector<std::string> heard;
    heard.clear();
    xr_select_def selection{.lines = 10, .user_data = 5};
    selection.ok = [](intptr_t user) { heard.push_back(Format("ok %d", static_cast<int>(user))); };
    selection.end = [](intptr_t user) { heard.push_back(Format("end %d", static_cast<int>(user))); };
    ASSERT_GT(xr_select_ranges(set, &selection), 0);
    user.Type("{Down}{Enter}{F2}");
    xw_process_modal_window();
    EXPECT_THAT(heard, ElementsAre("ok 5"));
    EXPECT_THAT(Leaves(), ElementsAre("BAKER..BAKER"));

    ASSERT_GT(xr_select_ranges(set, &selection), 0);
    user.Type("{F6}{F6}{Esc}"); // all out, then Cancel
    xw_process_modal_window();
    EXPECT_THAT(heard, ElementsAre("ok 5", "end 5"));
    EXPECT_THAT(Leaves(), ElementsAre("BAKER..BAKER")) << "the earlier ranges stay";
    EXPECT_EQ(Forward(), Customers({"BAKER"}));
}

TEST_F(RangeWindow, ConditionsAtTheLastLevelSplitTheRangesThatHoldRecordsFailingThem)
{
    const xc_init_def init{.main_file = *file, .main_record_type = kJob};
    const short conditions = xc_init_conditions(&init);
    const xr_setup_def setup{.file = *file, .conditions = conditions, .key_fields = "CUST", .levels = "-"};
    set = xr_init_ranges(&setup);
    user.Type("{Down}{F4}"); // BAKER's jobs, all of them
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    ASSERT_EQ(Select(), 1);

    xc_operand_def hours{.kind = OperandKind::Field, .file_type = 'L', .value_type = FieldType::Numeric};
    CopyText(hours.name, "HOURS");
    CopyText(hours.application, "TS");
    xc_cond_def few{.left = hours, .op = ConditionOperator::Below};
    few.right.value_type = FieldType::Numeric;
    Store<double>(few.value, 5);
    ASSERT_EQ(xc_put_condition(conditions, &few), 1);
    user.AnswerBox(IDNO); // whatever the answer to the question, the pass runs
    user.AcknowledgeBoxes();
    user.Type("{F4}"); // the window opens on the first range, BAKER
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    EXPECT_EQ(Select(), 1);
    EXPECT_EQ(Forward(), Filter([&] { return Get("CUST") == "BAKER" && Number("HOURS") < 5; }));
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Job conditions exist.\r\rApply conditions to ranges?",
                            "Warning!\r\rRanges will be dropped that\rdo not meet new conditions."));
    xr_term_ranges(std::exchange(set, 0));
    xc_term_conditions(conditions);
}

// With one level over customers, a customer leaves its range when any of its jobs fails the conditions, a
// job below zero too.
TEST_F(RangeWindow, ConditionsAtTheOnlyLevelTestEveryJobOfACustomer)
{
    const xc_init_def init{.main_file = *file, .main_record_type = kJob};
    const short conditions = xc_init_conditions(&init);
    const xr_setup_def setup{.file = *file, .conditions = conditions, .key_fields = "CUST"};
    set = xr_init_ranges(&setup);
    user.Type("{Down} {F2}");
    ASSERT_EQ(Select(), 1);

    xc_operand_def job{.kind = OperandKind::Field, .file_type = 'L', .value_type = FieldType::Numeric};
    CopyText(job.name, "JOB");
    CopyText(job.application, "TS");
    xc_cond_def counted{.left = job, .op = ConditionOperator::AtLeast};
    counted.right.value_type = FieldType::Numeric;
    Store<double>(counted.value, 0);
    ASSERT_EQ(xc_put_condition(conditions, &counted), 1);
    user.AnswerBox(IDNO);
    user.AcknowledgeBoxes();
    user.Type("{F2}");
    EXPECT_EQ(Select(), 1);
    EXPECT_THAT(Leaves(), ElementsAre());
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Job conditions exist.\r\rApply conditions to ranges?",
                            "Warning!\r\rRanges will be dropped that\rdo not meet new conditions."));
    xr_term_ranges(std::exchange(set, 0));
    xc_term_conditions(conditions);
}

// A condition on the job's customer is met by the job's own customer, not by the one that was read last: a
// customer that meets it keeps its range, one that does not loses it.
TEST_F(RangeWindow, ConditionsOnTheLinkedCustomerAreMetByEachJobsOwnCustomer)
{
    const xc_init_def init = JobSet();
    const short conditions = xc_init_conditions(&init);
    const xr_setup_def setup{.file = *file, .conditions = conditions, .key_fields = "CUST"};
    set = xr_init_ranges(&setup);
    user.Type("{Down} {Down} {Down} {F2}"); // BAKER, CARR and DANE, who alone owes nothing
    ASSERT_EQ(Select(), 1);

    xc_cond_def nothingOwed = Condition("BALANCE", ConditionOperator::Equal, 0);
    ASSERT_EQ(xc_put_condition(conditions, &nothingOwed), 1);
    for (const char* read : {"DANE", "ZED"}) {
        file->Read(kCustomer, {{"CODE", read}});
        user.AnswerBox(IDNO);
        user.AcknowledgeBoxes();
        user.Type("{F2}");
        EXPECT_EQ(Select(), 1) << read;
        EXPECT_THAT(Leaves(), ElementsAre("DANE..DANE")) << "with " << read << " read last";
    }
    xr_term_ranges(std::exchange(set, 0));
    xc_term_conditions(conditions);
}

// Seeded random keys and clicks, then enough Cancels to leave every level: each run ends with an answer.
TEST_F(RangeWindow, RandomKeysAndClicksEndInAnAnswer)
{
    static const char* const keys[] = {
        "{Enter}", " ",    "{Down}", "{Up}", "{PgDn}", "{PgUp}", "{Home}", "{End}", "{F3}",   "{F4}",
        "{F5}",    "{F6}", "{F7}",   "{F8}", "b",      "{Esc}",  "{F2}",   "{Tab}", "{Left}", "{Backspace}"};
    Make("-");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        user.Then([&] {
            for (int n = 0; n < 30; ++n) {
                if (random() % 5 == 0)
                    user.Click(_xw_get_hwnd(0), Middle(static_cast<short>(1 + random() % 12),
                                                       static_cast<short>(1 + random() % 40)));
                else
                    user.Type(keys[random() % std::size(keys)]);
            }
            user.Type("{Esc}{Esc}{Esc}{Esc}{Esc}");
        });
        const short answer = Select();
        EXPECT_TRUE(answer == 0 || answer == 1) << seed;
        user.Settle();
        Forward(); // and the set still reads
    }
}

} // namespace
} // namespace kn::test
