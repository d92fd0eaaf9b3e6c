// Whole reports, on each kind of destination.

#include "base/preferences.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/processes.h"
#include "tests/print/fixture.h"
#include "tests/support/clock.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"

#include <future>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Report = Printing;

// In points.
double LeftOfColumn(int column)
{
    return 18 + (column - 1) * 7.2;
}

TEST_F(Report, ComesOutAsAPdfWithEverythingInItsPlace)
{
    PrintLedger(Open(SetupFor(Destination::NotChosen, "")));

    const auto files = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(files.size(), 1u);
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, files[0].name));
    ASSERT_EQ(pages.size(), 3u);
    for (int number = 1; const PdfPage& page : pages) {
        EXPECT_NEAR(page.Word("Acme").left, LeftOfColumn(1), 0.2);
        EXPECT_NEAR(page.Word(std::to_string(number++)).right, LeftOfColumn(81), 0.3);
        EXPECT_NEAR(page.Word("Amount").left, LeftOfColumn(45), 0.2);
        EXPECT_NEAR(page.Word("Caf\xE9").left, LeftOfColumn(11), 0.2);
        EXPECT_NEAR(page.Word("Unaudited").bottom, 11 * 72 - 36, 13);
    }
    const PdfPage& first = pages[0];
    EXPECT_NEAR(first.Word("e11").top - first.Word("e1").top, 10 * 0.166 * 72, 0.2);
    EXPECT_NEAR(first.Word("10.01").right, LeftOfColumn(51), 0.2);
    EXPECT_NEAR(first.Word("*****20.02").right, LeftOfColumn(51), 0.2);
    EXPECT_ANY_THROW(first.Word("Continued"));
    EXPECT_NEAR(pages[1].Word("Continued").left, LeftOfColumn(8), 0.2);
    EXPECT_NEAR(pages[2].Word("Total").right, LeftOfColumn(51), 0.3);
    EXPECT_THAT(Messages(), IsEmpty());
}

// An amount aligned on its point stays inside its column, whether its minus has a place of its own or not.
TEST_F(Report, KeepsATrailingMinusInsideItsColumn)
{
    const short job = Open(Destination::NotChosen, "");
    ASSERT_NE(job, 0);
    struct Case {
        double cents;
        short sign;
        const char* shown;
        int endsBefore; // the column that follows the last character
    };
    const Case cases[] = {
        {1001, 0, "10.01", 51}, {-2002, 0, "20.02-", 51}, {-3003, 1, "30.03-", 51}, {4004, 1, "40.04", 50}};
    for (const Case& amount : cases) {
        xp_field_def field{
            .type = FieldType::Numeric, .column = 41, .width = 10, .decimals = 2, .sign = amount.sign};
        x_value_def value{.num = amount.cents};
        xp_put_field(job, &field, &value);
        PutText(job, 53, "next");
        xp_wr_line(job, 1, true, false);
    }
    xp_cls_printer(job);

    const auto files = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(files.size(), 1u);
    const PdfPage page = ReadPdf(JoinPath(kPrintoutsFolder, files[0].name)).at(0);
    for (const Case& amount : cases)
        EXPECT_NEAR(page.Word(amount.shown).right, LeftOfColumn(amount.endsBefore), 0.3) << amount.shown;
}

// Zero decimals left out take the point with them: such an amount keeps its columns, so that its minus and
// its check-protect stars neither pass its end nor cover the end of the column before.
TEST_F(Report, KeepsAnAmountWithoutItsPointInsideItsColumn)
{
    struct Case {
        double cents;
        short sign;
        short checkProtect;
        const char* shown; // in columns 12 to 20
    };
    const Case cases[] = {{-1200, 1, 0, "   12   -"},
                          {0, 0, 1, "******   "},
                          {0, 1, 1, "*****    "},
                          {-1250, 1, 0, "   12.50-"}};
    const auto print = [&](short kind, const char* file) {
        const short job = Open(kind, file);
        ASSERT_NE(job, 0);
        for (const Case& amount : cases) {
            PutText(job, 1, "2071-09-20");
            xp_field_def field{.type = FieldType::Numeric,
                               .column = 12,
                               .width = 9,
                               .decimals = 2,
                               .suppressed_decimals = 2,
                               .sign = amount.sign,
                               .asterisk_fill = amount.checkProtect};
            x_value_def value{.num = amount.cents};
            xp_put_field(job, &field, &value);
            PutText(job, 21, "Next");
            xp_wr_line(job, 1, true, false);
        }
        xp_cls_printer(job);
    };

    print(Destination::TextFile, kText);
    const std::string text = Contents(kText);
    for (const Case& amount : cases)
        EXPECT_THAT(text, HasSubstr(Format("\r\n2071-09-20 %sNext\r\n", amount.shown))) << amount.shown;

    print(Destination::DeviceFile, kPdf);
    const PdfPage page = ReadPdf(kPdf).at(0);
    // The stars, and a minus that stands apart from its digits, begin inside the column.
    int marks = 0;
    for (const PdfWord& word : page.words) {
        if (!word.text.starts_with('*') && !word.text.starts_with('-'))
            continue;
        ++marks;
        EXPECT_GT(word.left, LeftOfColumn(12) - 0.3) << word.text;
        EXPECT_LT(word.left, LeftOfColumn(21) - 0.3) << word.text;
    }
    EXPECT_EQ(marks, 3);
}

// A field past the report's columns runs off the sheet's right edge, near column 83. What is left of a number
// cut inside it would read as another number (23,160.00 as 23,16, 10:30 pm as 10:30), so the number prints
// as stars, as it does in a column too narrow for it; a word may be cut, and a number that ends before the
// edge stays whole.
TEST_F(Report, PrintsStarsForANumberThatTheSheetsEdgeCuts)
{
    struct Case {
        short column;
        const char* text; // null: the amount 23,160.00 in a column of 10
        bool starred;
        const char* begins; // the first word that the sheet shows of it
    };
    const Case cases[] = {
        {77, nullptr, true, "*"},
        {80, "23,160.00", true, "*"},
        {79, "1,234.5", true, "*"},
        {76, "03/15/2030", true, "*"},
        {80, "10:30", true, "*"},
        {78, "12.50-", true, "*"},
        {78, "10:30 pm", true, "*"},
        {76, "In 2024.", false, "In"},
        {78, "Continental", false, "Conti"},
        {78, "Total 9,999.00", false, "Total"},
        {75, "1,234 kg", false, "1,234"},
    };
    const short job = Open(Destination::DeviceFile, kPdf);
    ASSERT_NE(job, 0);
    for (int row = 0; const Case& field : cases) {
        PutText(job, 1, Format("row%d", row++));
        if (field.text)
            PutText(job, field.column, field.text);
        else
            PutAmount(job, field.column, 2'316'000);
        xp_wr_line(job, 1, true, false);
    }
    xp_cls_printer(job);

    const PdfPage page = ReadPdf(kPdf).at(0);
    for (int row = 0; const Case& field : cases) {
        const PdfWord& label = page.Word(Format("row%d", row++));
        std::vector<std::string> shown;
        for (const PdfWord& word : page.words)
            if (std::abs(word.top - label.top) < 1 && word.left > label.right)
                shown.push_back(word.text);
        const std::string what = field.text ? field.text : "23,160.00";
        ASSERT_FALSE(shown.empty()) << what;
        EXPECT_TRUE(shown.front().starts_with(field.begins)) << what << ": " << shown.front();
        const bool stars =
            std::ranges::any_of(shown, [](const std::string& word) { return word.find('*') != word.npos; });
        const bool digits = std::ranges::any_of(
            shown, [](const std::string& word) { return std::ranges::any_of(word, IsDigit); });
        EXPECT_EQ(stars, field.starred) << what;
        EXPECT_FALSE(field.starred && digits) << what << ": " << shown.front();
    }
}

// A text file's line ends at its 349th character; there too a number cut inside it prints as stars, its
// minus and a percent sign counting as part of it, while a word, and a sentence's full stop, are cut as they
// stand.
TEST_F(Report, PrintsStarsForANumberThatTheEndOfATextLineCuts)
{
    const struct {
        const char* text;
        const char* shown; // in columns 343 to 349
    } cases[] = {{"23,160.00", "*******"}, {"1234.50-", "*******"},   {"Continental", "Contine"},
                 {"In 2024.", "In 2024"},  {"1,234.5", "1,234.5"},    {"Up 12.5%", "Up ****"},
                 {"10:30 pm", "10:30 p"},  {"Cut 10 amps", "Cut 10 "}};
    const short job = Open(Destination::TextFile, kText);
    ASSERT_NE(job, 0);
    for (const auto& field : cases) {
        PutText(job, 1, "row");
        PutText(job, 343, field.text);
        xp_wr_line(job, 1, true, false);
    }
    xp_cls_printer(job);

    const std::string text = Contents(kText);
    for (const auto& field : cases)
        EXPECT_THAT(text, HasSubstr("row" + std::string(339, ' ') + field.shown + "\r\n")) << field.text;
}

// The columns of a report are those of its default font: a bold or underlined field in a font whose letters
// differ in width stands in the same column as the plain text above and below it, and a bold total ends
// where the amounts above it do.
TEST_F(Report, KeepsItsColumnsWhereTheFontChangesInAProportionalFont)
{
    xp_font_spec preferred{.height = 10, .kind = FontKind::Scalable};
    CopyText(preferred.face, "Liberation Sans");
    xpref_put_data(PrefStore::User, "General", "Default Font", &preferred, sizeof preferred);
    struct Row {
        const char* text;
        short flags;
        double cents;
        const char* amount;
    };
    // Each as wide as its columns, one after the other.
    constexpr char kCode[] = "C100000001", kName[] = "M\xFCller-Zo\xEB Abcdefghijklmnopqrstuvwxyz012",
                   kDigits[] = "12345678901234567890";
    const Row rows[] = {{"Plain", 0, 123456, "1,234.56"},
                        {"Bold", PrintFlag::Bold, 9876543, "98,765.43"},
                        {"Underlined", PrintFlag::Underline, 100, "1.00"}};
    const auto print = [&](short kind, const char* file) {
        const short job = Open(kind, file);
        ASSERT_NE(job, 0);
        for (const Row& row : rows) {
            PutText(job, 1, "Row", row.flags);
            PutText(job, 60, row.text, row.flags);
            xp_field_def field{.type = FieldType::Numeric,
                               .column = 65,
                               .width = 14,
                               .decimals = 2,
                               .commas = 1,
                               .print_flags = row.flags};
            x_value_def value{.num = row.cents};
            xp_put_field(job, &field, &value);
            xp_wr_line(job, 1, true, false);
        }
        for (const short spacing : {Spacing::Normal, Spacing::HalfWidth}) {
            PutText(job, 1, kCode);
            PutText(job, 11, kName);
            PutText(job, 51, kDigits);
            xp_set_char_spacing(job, spacing);
            xp_wr_line(job, 1, true, false);
        }
        xp_cls_printer(job);
    };

    print(Destination::DeviceFile, kPdf);
    const PdfPage page = ReadPdf(kPdf).at(0);
    for (const Row& row : rows) {
        EXPECT_NEAR(page.Word(row.text).left, page.Word("Plain").left, 0.3) << row.text;
        EXPECT_NEAR(page.Word(row.amount).right, page.Word("1,234.56").right, 0.3) << row.amount;
    }

    // As text, the rows keep their columns too, and no field cuts the one before it, in a line of narrow
    // characters as well.
    print(Destination::PrintFile, kRecorded);
    Replay(kRecorded, SetupFor(Destination::TextFile, kText));
    const std::string text = Contents(kText);
    const std::string fields = std::string(kCode) + kName + kDigits + "\r\n";
    EXPECT_THAT(text, HasSubstr(fields + fields));
    const auto columnOf = [&](std::string_view word) {
        return text.find(word) - text.rfind('\n', text.find(word));
    };
    const auto endOf = [&](std::string_view word) { return columnOf(word) + word.size(); };
    for (const Row& row : rows) {
        EXPECT_EQ(columnOf(row.text), columnOf("Plain")) << row.text;
        EXPECT_EQ(endOf(row.amount), endOf("1,234.56")) << row.amount;
    }
}

// Where the default font is fixed-pitch, a print file comes out as text as it always did: a double-width line
// keeps the places of its wide characters, and a title in a font of its own wider than a text column stands
// where its writer put it; only a half-width line no longer loses a character to the field after it.
TEST_F(Report, ReplaysAFixedPitchReportAsTextWithItsFieldsWhereTheyWere)
{
    xp_font_spec preferred{.height = 10, .kind = FontKind::FixedPitch};
    CopyText(preferred.face, "Courier");
    xpref_put_data(PrefStore::User, "General", "Default Font", &preferred, sizeof preferred);
    const short job = Open(Destination::PrintFile, kRecorded);
    ASSERT_NE(job, 0);
    PutText(job, 1, "Wide");
    PutText(job, 20, "Double");
    xp_set_char_spacing(job, Spacing::DoubleWidth);
    xp_wr_line(job, 1, true, false);
    const std::string rule(59, '-');
    PutText(job, 1, rule);
    PutText(job, 60, "Narrow");
    xp_set_char_spacing(job, Spacing::HalfWidth);
    xp_wr_line(job, 1, true, false);
    xp_font_spec own{.height = 14, .kind = FontKind::Scalable};
    CopyText(own.face, "Liberation Sans");
    xp_print_line line;
    xp_field_desc title{{.font = xpf_fs_font_num(&own), .position = 2000, .width = 3000}, "Title"};
    xpf_pl_insert_field(&line, &title);
    xpf_ptr_line_print(job, &line);
    xp_cls_printer(job);

    Replay(kRecorded, SetupFor(Destination::TextFile, kText));
    // Column 20 of a double-width line of twelve characters to the inch is 31.5 text columns in, a half-width
    // line keeps its columns whole, and the title is two inches in.
    const std::string text = Contents(kText);
    EXPECT_THAT(text, HasSubstr("\r\nWide" + std::string(28, ' ') + "Double\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n" + rule + "Narrow\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n" + std::string(20, ' ') + "Title\r\n"));
}

TEST_F(Report, ComesOutAsText)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    setup.page_length = 2500;
    setup.columns = 60;
    PrintLedger(Open(setup), 5);

    const std::string date = DateText(setup.date);
    const auto top = [&](int page) {
        return Format("Acme Tools          Example Ledger          %s  Page %d\r\n\r\n", date.c_str(), page) +
               "Entry                                       Amount\r\n\r\n";
    };
    EXPECT_EQ(Contents(kText), top(1) +
                                   "e1        Caf\xE9                               10.01\r\n"
                                   "e2        Caf\xE9                          *****20.02\r\n"
                                   "e3        Caf\xE9                               30.03\r\n"
                                   "e4        Caf\xE9                          *****40.04\r\n"
                                   "Unaudited\r\n\f" +
                                   top(2) +
                                   "Cash - Continued\r\n"
                                   "e5        Caf\xE9                               50.05\r\n"
                                   "                                             Total\r\n"
                                   "Unaudited\r\n");
}

// Lines move down by whole text lines, and skips by parts of one: no line may land on the one before it.
TEST_F(Report, LosesNoLineToTheOneBeforeItAsText)
{
    const short job = Open(Destination::TextFile, kText);
    ASSERT_NE(job, 0);
    int number = 0;
    for (int skips = 0; skips < 5; ++skips) {
        for (int skip = 0; skip < skips; ++skip)
            xpf_ptr_vertical_skip(job, 100);
        for (int room = 1000; room > 200;) {
            xp_print_line line;
            xp_field_desc field{{.font = xpf_font_default(job)}, Format("line %d", ++number)};
            xpf_pl_insert_field(&line, &field);
            room = xpf_ptr_line_print(job, &line);
        }
        xpf_ptr_new_page(job);
    }
    xp_cls_printer(job);
    const std::string text = Contents(kText);
    for (int line = 1; line <= number; ++line)
        EXPECT_THAT(text, HasSubstr(Format("line %d\r\n", line)));
}

// A report that goes back up to print a second column, and places its total lower down, moves by its own
// lines. Recorded, its moves are in the printer's lines, and a text file must take them in its own.
TEST_F(Report, ReplaysItsMovesOntoTheLinesOfATextFile)
{
    const auto print = [](short job) {
        const auto put = [&](std::initializer_list<std::pair<uint16_t, const char*>> texts) {
            xp_print_line line;
            for (const auto& [position, text] : texts) {
                xp_field_desc field{{.font = xpf_font_default(job), .position = position}, text};
                xpf_pl_insert_field(&line, &field);
            }
            return xpf_ptr_line_print(job, &line);
        };
        const int32_t top = put({{0, "Acme Tools"}, {6000, "Page 1"}});
        const int32_t line = top - put({{0, "Debit 1"}});
        put({{0, "Debit 2"}});
        put({{0, "Debit 3"}});
        xpf_ptr_vertical_skip(job, static_cast<short>(-3 * line));
        for (const char* credit : {"Credit 1", "Credit 2", "Credit 3"})
            put({{3000, credit}});
        xpf_ptr_vertical_tab(job, top - 4 * line);
        put({{3000, "Total"}});
        xp_cls_printer(job);
    };
    print(Open(Destination::TextFile, kText));
    EXPECT_THAT(Contents(kText),
                HasSubstr("Acme Tools                                                  Page 1\r\n"
                          "Debit 1                       Credit 1\r\n"
                          "Debit 2                       Credit 2\r\n"
                          "Debit 3                       Credit 3\r\n"
                          "\r\n"
                          "                              Total\r\n"));
    print(Open(Destination::PrintFile, kRecorded));
    Replay(kRecorded, SetupFor(Destination::TextFile, R"(C:\replayed.txt)"));
    EXPECT_EQ(Contents(R"(C:\replayed.txt)"), Contents(kText));
}

// A report that leaves room at the top before its first line: the move comes before anything has begun the
// job, and is still taken in the lines that the recording had.
TEST_F(Report, ReplaysAMoveThatBeginsTheReportOntoTheLinesOfATextFile)
{
    const auto put = [](short job, const char* text) {
        xp_print_line line;
        xp_field_desc field{{.font = xpf_font_default(job)}, text};
        xpf_pl_insert_field(&line, &field);
        return xpf_ptr_line_print(job, &line);
    };
    // The distance is in the lines of the destination, which a job knows once it has printed.
    constexpr int kRoom = 5;
    const auto print = [&](short kind, const char* file) {
        short job = Open(kind, file);
        const int32_t top = put(job, "Acme Tools");
        const int32_t line = top - put(job, "Debit 1");
        xp_cls_printer(job);
        job = Open(kind, file);
        xpf_ptr_vertical_skip(job, static_cast<short>(kRoom * line));
        put(job, "Acme Tools");
        xp_cls_printer(job);
    };
    print(Destination::TextFile, kText);
    EXPECT_THAT(Contents(kText), testing::StartsWith("\r\n\r\n"));
    print(Destination::PrintFile, kRecorded);
    Replay(kRecorded, SetupFor(Destination::TextFile, R"(C:\replayed.txt)"));
    EXPECT_EQ(Contents(R"(C:\replayed.txt)"), Contents(kText));
}

// Going back up further than the page reaches stops at its top edge, so that the line is still printed.
TEST_F(Report, KeepsALineThatSkipsAboveTheTopOnThePage)
{
    const short job = Open(Destination::DeviceFile, kPdf);
    ASSERT_NE(job, 0);
    const auto put = [&](const char* text) {
        xp_print_line line;
        xp_field_desc field{{.font = xpf_font_default(job)}, text};
        xpf_pl_insert_field(&line, &field);
        return xpf_ptr_line_print(job, &line);
    };
    for (const char* text : {"First", "Second", "Third"})
        put(text);
    xpf_ptr_vertical_skip(job, -3000);
    put("Over");
    xp_cls_printer(job);

    const PdfPage page = ReadPdf(kPdf).at(0);
    EXPECT_GE(page.Word("Over").top, 0);
    EXPECT_LE(page.Word("Over").bottom, page.Word("First").top + 0.3);
}

TEST_F(Report, ReplaysFromAPrintFileAsItPrintsDirectly)
{
    for (const short columns : {80, 132}) {
        const auto setup = [&](short kind, const char* file) {
            xp_setup_def made = SetupFor(kind, file);
            made.columns = columns;
            return made;
        };
        PrintLedger(Open(setup(Destination::DeviceFile, kPdf)), 200);
        const auto direct = ReadPdf(kPdf);
        PrintLedger(Open(setup(Destination::PrintFile, kRecorded)), 200);
        EXPECT_THAT(Contents(kRecorded), testing::Not(HasSubstr("Unaudited")));
        ASSERT_TRUE(DeleteFile(kPdf));

        Replay(kRecorded, setup(Destination::DeviceFile, kPdf));
        const auto replayed = ReadPdf(kPdf);
        ASSERT_EQ(replayed.size(), direct.size()) << columns;
        for (size_t page = 0; page < direct.size(); ++page)
            EXPECT_EQ(Layout(replayed[page]), Layout(direct[page])) << columns;

        Replay(kRecorded, setup(Destination::TextFile, kText));
        EXPECT_THAT(Contents(kText), HasSubstr("e2        Caf\xE9                          *****20.02\r\n"));
    }
}

TEST_F(Report, IsScaledUntilItsColumnsFit)
{
    for (const uint32_t turned : {uint32_t{0}, uint32_t{PrintOption::Landscape}}) {
        xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf, turned);
        setup.columns = 132;
        if (turned)
            std::swap(setup.page_length, setup.page_width);
        const short job = Open(setup);
        PutText(job, 1, std::string(60, 'a'));
        PutText(job, 62, std::string(71, 'z'));
        xp_wr_line(job, 1, false, false);
        PutText(job, 61, "narrow");
        xp_set_char_spacing(job, Spacing::HalfWidth);
        xp_wr_line(job, 1, false, false);
        xp_cls_printer(job);

        const PdfPage page = ReadPdf(kPdf).at(0);
        EXPECT_NEAR(page.width, turned ? 792 : 612, 1);
        const double column = (page.width - 36) / 132;
        EXPECT_NEAR(page.Word(std::string(60, 'a')).right, 18 + 60 * column, 2);
        EXPECT_NEAR(page.Word(std::string(71, 'z')).right, page.width - 18, 2);
        EXPECT_NEAR(page.Word("narrow").left, 18 + 30 * column, 1);
        EXPECT_NEAR(page.Word("narrow").right, 18 + 33 * column, 1);
    }
}

TEST_F(Report, PrintsTheCopiesOfARangeAsThePagesOfTheWhole)
{
    PrintLedger(Open(Destination::DeviceFile, kPdf), 250);
    const auto whole = ReadPdf(kPdf);
    ASSERT_EQ(whole.size(), 5u);

    xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
    setup.copies = 2;
    const short job = Open(setup);
    LockedJob(job)->from_page = 2;
    LockedJob(job)->to_page = 3;
    WriteLedger(job, 250);
    EXPECT_EQ(xp_status(job), JobStatus::PastLastPage);
    xp_cls_printer(job);

    const auto range = ReadPdf(kPdf);
    ASSERT_EQ(range.size(), 4u);
    for (size_t page = 0; page < range.size(); ++page)
        EXPECT_EQ(Layout(range[page]), Layout(whole[1 + page % 2]));
}

TEST_F(Report, PrintsEveryPageWhenOnlyOneEndOfARangeIsGiven)
{
    PrintLedger(Open(Destination::TextFile, kText));
    PrintLedger(Open(Destination::PrintFile, kRecorded));
    for (const auto end : {&xp_job_def::from_page, &xp_job_def::to_page}) {
        for (const auto& [kind, whole] :
             {std::pair(Destination::TextFile, kText), std::pair(Destination::PrintFile, kRecorded)}) {
            const short job = Open(kind, R"(C:\range.out)");
            (*LockedJob(job)).*end = 2;
            PrintLedger(job);
            EXPECT_EQ(Contents(R"(C:\range.out)"), Contents(whole)) << whole;
        }
    }
}

TEST_F(Report, RepeatsItsContinuedLinesInTheirPlacesAndMarksTheLastThatMayBe)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    setup.no_headings = setup.no_blank_line = 1;
    const short job = Open(setup);
    for (const short line : {1, 3, 4}) {
        PutText(job, 1, Format("level %d", line));
        xp_set_line(job, LineSet::Continued, line);
    }
    xp_set_continued_overline(job, 4, false);
    for (const char* text : {"first", "second"}) {
        PutText(job, 1, text);
        xp_wr_line(job, 1, true, true);
    }
    xp_cls_printer(job);
    EXPECT_EQ(Contents(kText), "first\r\n\flevel 1\r\n\r\nlevel 3 - Continued\r\nlevel 4\r\nsecond\r\n");
}

TEST_F(Report, KeepsTheColumnsOfScaledHalfWidthLinesWhenReplayedAsText)
{
    xp_setup_def setup = SetupFor(Destination::PrintFile, kRecorded);
    setup.columns = 132;
    const short job = Open(setup);
    PutText(job, 1, "0123456789");
    PutText(job, 12, "next");
    xp_set_char_spacing(job, Spacing::HalfWidth);
    xp_wr_line(job, 1, false, false);
    xp_cls_printer(job);
    Replay(kRecorded, SetupFor(Destination::TextFile, kText));
    EXPECT_THAT(Contents(kText), HasSubstr("\n0123456789 next\r"));
}

TEST_F(Report, SaysOnceThatItsHeadingsDoNotFit)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    setup.columns = 10;
    const short job = Open(setup);
    for (int page = 0; page < 3; ++page)
        xp_wr_line(job, 1, false, true);
    xp_cls_printer(job);
    EXPECT_THAT(Log(), HasSubstr("No room for standard headers!"));
    EXPECT_EQ(Log().find("No room"), Log().rfind("No room"));
}

TEST_F(Report, StartsAgainAtPageOneAfterAResetAndEndsWithoutABlankPage)
{
    for (const short kind : {Destination::DeviceFile, Destination::PrintFile}) {
        xp_setup_def setup = SetupFor(kind, kind == Destination::PrintFile ? kRecorded : kPdf);
        const short job = Open(setup);
        WriteLedger(job, 2);
        CopyText(setup.title, "Summary");
        setup.columns = 132;
        xp_reset_printer(job, &setup);
        PutText(job, 127, "totals");
        xp_wr_line(job, 1, false, false);
        xp_reset_printer(job, &setup);
        xp_cls_printer(job);
        if (kind == Destination::PrintFile)
            Replay(kRecorded, SetupFor(Destination::DeviceFile, kPdf));

        const auto pages = ReadPdf(kPdf);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].Word("Unaudited").right, LeftOfColumn(10), 0.2);
        EXPECT_NO_THROW(pages[1].Word("Summary"));
        EXPECT_NEAR(pages[1].Word("totals").right, LeftOfColumn(81), 0.5);
        if (kind == Destination::DeviceFile) {
            EXPECT_NO_THROW(pages[1].Word("1"));
        }
        ASSERT_TRUE(DeleteFile(kPdf));
    }
}

// Each margin is where it was set, measured from the sheet's edge; one narrower than the edge that the
// printer cannot reach is that edge. Text starts at the left margin and the page number ends at the right
// one; the first line's top moves with the top margin.
TEST_F(Report, PrintsEachMarginWhereItWasSet)
{
    constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
    struct Placed {
        double left, right, top;
    };
    const auto print = [&](Margins margins, Margins* strips) {
        xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
        setup.options &= ~PrintOption::OwnPageSize; // a margin below the edge would ask whether to go on
        setup.top_margin = margins.top;
        setup.bottom_margin = margins.bottom;
        setup.left_margin = margins.left;
        setup.right_margin = margins.right;
        const short job = Open(setup);
        *strips = LockedJob(job)->paper.strips;
        PrintLedger(job, 3);
        const PdfPage page = ReadPdf(kPdf).at(0);
        EXPECT_TRUE(DeleteFile(kPdf));
        return Placed{page.Word("Acme").left, page.width - page.Word("1").right, page.Word("Acme").top};
    };
    Margins strips;
    const Placed inchDown = print({1000, 500, 500, 500}, &strips);
    ASSERT_GT(strips.left, 0) << "the PDF stands in for a printer, which cannot print to the sheet's edge";
    for (const short margin : {0, 200, 500, 1000}) {
        const Placed placed = print({margin, 500, margin, margin}, &strips);
        const auto expected = [&](short edge) { return std::max(margin, edge) * kPointsPerUnit; };
        EXPECT_NEAR(placed.left, expected(strips.left), 0.3) << margin;
        EXPECT_NEAR(placed.right, expected(strips.right), 0.3) << margin;
        EXPECT_NEAR(placed.top - inchDown.top, expected(strips.top) - 1000 * kPointsPerUnit, 0.3) << margin;
    }
}

TEST_F(Report, KeepsItsFootingsOnThePageWhateverTheMargins)
{
    for (const short margin : {0, 200, 370, 540, 1000}) {
        xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
        setup.top_margin = setup.bottom_margin = margin;
        PrintLedger(Open(setup), 70);
        const auto pages = ReadPdf(kPdf);
        ASSERT_EQ(pages.size(), 2u) << margin;
        EXPECT_NO_THROW(pages[0].Word("Unaudited")) << margin;
    }
}

// A text line is a little less than a sixth of an inch, and a margin a little more than its whole lines.
TEST_F(Report, KeepsItsFootingsOnThePageWhateverTheMarginsAsText)
{
    for (const short margin : {100, 200, 300, 400, 550, 900}) {
        xp_setup_def setup = SetupFor(Destination::TextFile, kText);
        setup.top_margin = setup.bottom_margin = margin;
        const short job = Open(setup);
        WriteLedger(job, 120);
        xp_cls_printer(job);

        const std::string text = Contents(kText);
        const std::vector<std::string_view> pages = Split(text, '\f');
        ASSERT_EQ(pages.size(), 3u) << margin;
        for (size_t page = 0; page < pages.size(); ++page) {
            EXPECT_THAT(pages[page], HasSubstr(Format("Page %zu\r\n", page + 1))) << margin;
            EXPECT_THAT(pages[page], HasSubstr("Unaudited")) << margin;
        }
        EXPECT_THAT(pages.back(), HasSubstr("e120 ")) << margin;
        ASSERT_TRUE(DeleteFile(kText));
    }
}

// Without footings the body runs to the bottom margin, and each page still begins with the headings.
TEST_F(Report, HeadsEveryPageWhateverTheMarginsAsText)
{
    for (const short margin : {200, 550, 900}) {
        xp_setup_def setup = SetupFor(Destination::TextFile, kText);
        setup.top_margin = setup.bottom_margin = margin;
        const short job = Open(setup);
        PutText(job, 1, "Entry");
        xp_set_line(job, LineSet::Headings, 1);
        for (int entry = 1; entry <= 150; ++entry) {
            PutText(job, 1, Format("e%d", entry));
            xp_wr_line(job, 1, false, false);
        }
        xp_cls_printer(job);

        const std::string text = Contents(kText);
        const std::vector<std::string_view> pages = Split(text, '\f');
        ASSERT_EQ(pages.size(), 3u) << margin;
        for (size_t page = 0; page < pages.size(); ++page)
            EXPECT_THAT(pages[page], HasSubstr(Format("Page %zu\r\n\r\nEntry\r\n", page + 1))) << margin;
        EXPECT_THAT(pages.back(), HasSubstr("e150\r\n")) << margin;
        ASSERT_TRUE(DeleteFile(kText));
    }
}

// A printer counts the lines of a page that ends without a form feed, and takes a page that ends on its last
// line for a full one: a section reset to other pages gives each of its pages their own length, also after
// longer ones.
TEST_F(Report, GivesEachPageItsOwnLengthAfterAResetAsText)
{
    struct Case {
        uint32_t options;
        short first, second;
        int entries, later; // of the first section and the second
    };
    for (const auto& [options, first, second, entries, later] :
         {Case{PrintOption::FullPages, 11000, 3000, 3, 30},
          {PrintOption::FullPages, 3000, 11000, 3, 30},
          {PrintOption::FullPages, 3000, 11000, 3, 10}, // never reaches the length of the first
          {0, 11000, 3000, 30, 30}}) {
        xp_setup_def setup = SetupFor(Destination::TextFile, kText, options);
        setup.page_length = first;
        setup.top_margin = setup.bottom_margin = 0;
        const short job = Open(setup);
        for (int entry = 1; entry <= entries; ++entry) {
            PutText(job, 1, Format("a%d", entry));
            xp_wr_line(job, 1, false, false);
        }
        setup.page_length = second;
        xp_reset_printer(job, &setup);
        for (int entry = 1; entry <= later; ++entry) {
            PutText(job, 1, Format("b%d", entry));
            xp_wr_line(job, 1, false, false);
        }
        xp_cls_printer(job);

        const std::string text = Contents(kText);
        std::vector<size_t> heads;
        const std::vector<std::string_view> lines = Split(text, '\n');
        for (size_t line = 0; line < lines.size(); ++line)
            if (lines[line].find("  Page ") != std::string_view::npos)
                heads.push_back(line);
        ASSERT_GE(heads.size(), 2u) << first;
        if (options & PrintOption::FullPages) {
            // Six text lines an inch, and no form feed.
            heads.push_back(lines.size() - 1); // after the last line break
            EXPECT_EQ(heads[1] - heads[0], first * 6u / 1000) << first;
            for (size_t page = 1; page + 1 < heads.size(); ++page)
                EXPECT_EQ(heads[page + 1] - heads[page], second * 6u / 1000)
                    << first << '/' << later << " page " << page;
            EXPECT_EQ(std::ranges::count(text, '\f'), 0) << first;
        } else {
            // The first section's page is far from full; the others end on their last lines.
            EXPECT_EQ(std::ranges::count(text, '\f'), 1);
            EXPECT_THAT(text, HasSubstr(Format("a%d\r\n\f", entries)));
        }
        ASSERT_TRUE(DeleteFile(kText));
    }
}

TEST_F(Report, StopsAndSaysSoOnceWhenTheDiskIsFull)
{
    struct Case {
        short kind;
        int entries; // few: only the last flush fails
        const char* message;
    };
    for (const auto& [kind, entries, message] : {Case{Destination::TextFile, 5000, "Disk is full."},
                                                 {Destination::TextFile, 3, "Disk is full."},
                                                 {Destination::PrintFile, 5000, "Disk is full."},
                                                 {Destination::PrintFile, 3, "Disk is full."},
                                                 {Destination::DeviceFile, 3, "Cannot access printer."}}) {
        const size_t before = Messages().size();
        const short job = Open(kind, R"(C:\full.out)");
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        WriteLedger(job, entries);
        EXPECT_EQ(xp_status(job), entries > 3 ? JobStatus::Failed : JobStatus::Ok) << kind;
        xp_end_document(*LockedJob(job));
        EXPECT_EQ(xp_status(job), JobStatus::Failed) << kind;
        xp_cls_printer(job);
        ASSERT_EQ(Messages().size(), before + 1) << kind;
        EXPECT_EQ(Messages().back(), message);
    }
}

// Also by a reader that lets others write, as a shown log does: the printout is refused at once, rather than
// written to its end only to find that it cannot take the name.
TEST_F(Report, DoesNotOpenOrEmptyAFileThatIsInUse)
{
    PutFile(kText, "theirs");
    for (const DWORD share : {FILE_SHARE_READ, kShareAll})
        for (const short kind : {Destination::TextFile, Destination::PrintFile}) {
            const File theirs(kText, GENERIC_READ, share);
            const size_t before = Messages().size();
            xp_setup_def setup = SetupFor(kind, kText);
            ASSERT_EQ(xp_open_printer(&setup), 0) << kind << " sharing " << share;
            EXPECT_FALSE(xp_job_exists(1));
            EXPECT_EQ(Contents(kText), "theirs");
            ASSERT_EQ(Messages().size(), before + 1);
            EXPECT_THAT(Messages().back(), HasSubstr("Another application has the file opened"));
        }
}

TEST_F(Report, GoesWhereTheEnvironmentSendsThePrinterButNotWhenOpenedDirectly)
{
    SetEnvironmentVariable("KNPRINTER", R"(C:\lpt1.txt)");
    PrintLedger(Open(Destination::Printer, ""), 1);
    EXPECT_TRUE(Contents(R"(C:\lpt1.txt)").ends_with("Unaudited\r\n\f"));

    xp_setup_def setup = SetupFor(Destination::Printer, "");
    PrintLedger(xp_open_printer(&setup), 1);
    EXPECT_EQ(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")).size(), 1u);
}

TEST_F(Report, KeepsSavesAndRestoresItsLines)
{
    const short job = Open(Destination::TextFile, kText);
    const auto textOf = [&](short set, short line) {
        char text[400];
        xp_build_buffer(job, set, line, text, sizeof text);
        return std::string(text);
    };
    const short left = xp_lines_left(job);
    for (const short line : {1, 2, 3}) {
        PutText(job, 3, "ABBA", PrintFlag::LineDrawing);
        PutText(job, -2, "foot");
        xp_set_line(job, LineSet::Footings, line);
    }
    EXPECT_EQ(xp_lines_left(job), left - 3);
    EXPECT_EQ(textOf(LineSet::Footings, 2), "  *--*  foot");

    xp_clear_line(job, LineSet::Current, 0);
    xp_save_lines(job, LineSet::Footings);
    xp_set_line(job, LineSet::Footings, 1);
    xp_delete_line(job, LineSet::Footings, 2);
    EXPECT_EQ(xp_lines_left(job), left);
    EXPECT_FALSE(xp_get_line(job, LineSet::Footings, 1));
    xp_restore_lines(job, LineSet::Footings);
    ASSERT_TRUE(xp_get_line(job, LineSet::Footings, 1));
    EXPECT_EQ(textOf(LineSet::Current, 0), "  *--*  foot");

    xp_print_def page;
    PutText(job, 75, "0123456789");
    xp_get_def(job, &page);
    EXPECT_EQ(page.columns, 84);
    PutText(job, 345, "0123456789");
    PutText(job, 351, "dropped");
    xp_get_def(job, &page);
    EXPECT_EQ(page.columns, 350);
    // The line ends at its 349th character, inside the digits, which therefore go to stars.
    EXPECT_TRUE(textOf(LineSet::Current, 0).ends_with(" *****"));
}

TEST_F(Report, MovesLongTitlesToTheSecondHeadingLine)
{
    xp_setup_def setup =
        SetupFor(Destination::TextFile, kText, PrintOption::HeaderDate | PrintOption::FullPages);
    setup.no_date = setup.no_page_number = 1;
    setup.columns = 50;
    CopyText(setup.subtitle, "by account, period and job");
    PrintLedger(Open(setup), 1);

    const std::string text = Contents(kText);
    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0], "Acme Tools              Example Ledger");
    EXPECT_EQ(lines[1], "            by account, period and job");
    EXPECT_THAT(std::string(lines[2]), HasSubstr("System date "));
}

// The system's date and time in the headings and on the cover page are of one moment, also where midnight
// passes between reading the one and the other: the old day's date with the new day's time tells of a moment
// a day before the report was printed.
TEST_F(Report, TheSystemDateAndTimeAreOfOneMomentAcrossMidnight)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText,
                                  PrintOption::HeaderDate | PrintOption::HeaderTime | PrintOption::CoverPage |
                                      PrintOption::FullPages);
    setup.no_date = setup.no_page_number = 1;
    const short job = Open(setup);
    {
        const ScopedClock midnight(MidnightPassing());
        PrintLedger(job, 1);
    }
    const std::string text = Contents(kText);
    EXPECT_THAT(text, testing::AnyOf(HasSubstr("System date and time 26-12-31  11:59 pm"),
                                     HasSubstr("System date and time 27-01-01  12:00 am")));
    EXPECT_THAT(text,
                testing::AnyOf(HasSubstr("26-12-31  at  23:59:59"), HasSubstr("27-01-01  at   0:00:01")));
}

TEST_F(Report, NamesTheOpenFilesButNotTemporaryOnes)
{
    InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
        record person id
          field ID   Id   numeric 6 key
          field NAME Name alpha 5)");
    // A file that the program has open twice, as a window and the report each have it, is one file used.
    const DataFile files[] = {DataFile::Create(R"(C:\one.tsp)", "tsp"),
                              DataFile::Create(R"(C:\$$$1.tsp)", "tsp"),
                              DataFile::Create(R"(C:\two.tsp)", "tsp"), DataFile::Open(R"(C:\ONE.tsp)")};
    PrintLedger(
        Open(SetupFor(Destination::TextFile, kText, PrintOption::HeaderFiles | PrintOption::CoverPage)), 1);
    const std::string text = Contents(kText);
    EXPECT_THAT(text, HasSubstr(std::string(58, ' ') + "Files Used: C:\\ONE.TSP\r\n" + std::string(70, ' ') +
                                "C:\\TWO.TSP\r\nEntry"));
    const std::string cover = text.substr(0, text.find('\f'));
    EXPECT_THAT(cover, HasSubstr("Files Used"));
    EXPECT_EQ(std::ranges::count(SplitLines(cover), std::string_view("C:\\ONE.TSP"),
                                 [](std::string_view line) { return Trim(line, " "); }),
              1)
        << cover;
}

// A report of another company's files, as a macro step recorded there prints them, is headed with that
// company; files of the open folder, of several folders or of a folder without a company keep its own.
TEST_F(Report, IsHeadedWithTheCompanyWhoseFilesItPrints)
{
    InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
        record person id
          field ID   Id   numeric 6 key
          field NAME Name alpha 5)");
    constexpr char kOpen[] = R"(C:\ACME)", kOther[] = R"(C:\MUELLER)", kNone[] = R"(C:\NONE)";
    for (const char* folder : {kOpen, kOther, kNone})
        ASSERT_TRUE(CreateDirectory(folder));
    ASSERT_TRUE(SetCurrentDirectory(kOther));
    MakeControlFile({.company = "M\xfcller & S\xf6hne AG"});
    ASSERT_TRUE(SetCurrentDirectory(kOpen));
    MakeControlFile({.company = "Acme Tools"});
    const struct {
        std::vector<const char*> folders;
        std::string_view company;
    } kCases[] = {{{kOther}, "M\xfcller & S\xf6hne AG"},
                  {{kOpen}, "Acme Tools"},
                  {{kOther, kOpen}, "Acme Tools"},
                  {{kNone}, "Acme Tools"}};
    int made = 0;
    for (const auto& [folders, company] : kCases) {
        std::vector<DataFile> files;
        for (const char* folder : folders)
            files.push_back(DataFile::Create(JoinPath(folder, Format("f%d.tsp", ++made)), "tsp"));
        xp_setup_def setup = SetupFor(Destination::TextFile, kText);
        setup.no_date = setup.no_page_number = 1;
        PrintLedger(Open(setup), 1);
        const std::string text = Contents(kText);
        EXPECT_EQ(text.substr(0, text.find(' ', company.size())), company) << folders.front();
    }
}

TEST_F(Report, SaysSoWhenOnlyTheCloseFails)
{
    for (size_t said = 0;
         const short kind : {Destination::TextFile, Destination::PrintFile, Destination::DeviceFile}) {
        const short job = Open(kind, R"(C:\full.out)");
        WriteLedger(job, 3);
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        xp_cls_printer(job);
        EXPECT_EQ(Messages().size(), ++said) << kind;
    }
}

TEST_F(Report, SendsADeviceFileAndTheAlignmentLineAsTheyAre)
{
    const std::string bytes = std::string(4095, '\x1B') + '\0';
    PutFile(R"(C:\in.dev)", bytes);
    xp_setup_def setup = SetupFor(Destination::DeviceFile, R"(C:\out.dev)");
    setup.columns = 6;
    const short job = Open(setup);
    EXPECT_EQ(xp_print_device_file(job, R"(C:\in.dev)"), 1);
    xp_print_device_file(job, R"(C:\missing.dev)");
    xp_print_alignment_line(job);
    xp_cls_printer(job);

    EXPECT_EQ(Contents(R"(C:\out.dev)"), bytes);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("direct printing of device files.")));
    const auto sent = FindFiles(JoinPath(kPrintoutsFolder, "Align*"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Contents(JoinPath(kPrintoutsFolder, sent[0].name)), "**  **\r");
}

TEST_F(Report, IsDrawnForThePreviewOnAWorkerWhoseMessagesReachTheUser)
{
    static intptr_t ended = 0;
    xp_setup_def setup = SetupFor(Destination::Preview, "");
    const short job = xp_init_printer(&setup);
    xp_job_def* record = &*LockedJob(job);
    xp_start_preview_job(
        job, [](intptr_t argument) { ended = argument; }, INTPTR_MAX, false);
    std::promise<void> printed;
    xp_start_preview_thread(job, [&] {
        xpf_font_modify(0, FontStyle::Bold, 0);
        PrintLedger(xp_open_printer(&setup));
        printed.set_value();
    });
    printed.get_future().wait();

    const std::vector<std::string> pages = record->preview.pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_THAT(Contents(pages[2]), HasSubstr("e120"));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("One of the fonts in this report")));
    xp_end_preview_job(record);
    EXPECT_EQ(ended, INTPTR_MAX);
    EXPECT_FALSE(xp_job_exists(job));
    EXPECT_FALSE(FileExists(pages[0]));
}

TEST_F(Report, StopsOnTheWorkerWhenThePreviewIsClosed)
{
    xp_setup_def setup = SetupFor(Destination::Preview, "");
    const short job = xp_init_printer(&setup);
    xp_job_def* record = &*LockedJob(job);
    xp_start_preview_job(job, nullptr, 0, false);
    std::promise<void> started;
    short status = 0;
    xp_start_preview_thread(job, [&] {
        WriteLedger(xp_open_printer(&setup), 60);
        started.set_value();
        while ((status = xp_wr_line(job, 1, false, false)) == JobStatus::Ok) {
        }
        xp_cls_printer(job);
    });
    started.get_future().wait();
    xp_end_preview_job(record);
    EXPECT_EQ(status, JobStatus::Aborted);
}

TEST(Jobs, InTheBackgroundPrintThatThereIsNothingToPrint)
{
    InstallSystem();
    const Application application({.background = true});
    for (const short kind : {Destination::PrintFile, Destination::DeviceFile}) {
        xp_setup_def setup{.kind = kind};
        CopyText(setup.file_name, kind == Destination::PrintFile ? kRecorded : kPdf);
        const short job = xp_open_printer(&setup);
        LockedJob(job)->opened_directly = false;
        xp_cls_printer(job);
    }
    EXPECT_EQ(short{Load<xp_print_file_head_def>(Contents(kRecorded).data()).page_height}, kLetterLength);
    // The cover page comes first, and the notice on a page of its own.
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NO_THROW(pages.at(1).Word("Nothing"));
    EXPECT_THAT(Log(), HasSubstr("No information to print"));
}

// A five-page ledger printed in the background to a text file and a PDF, pages 7 to 9 asked for.
void PrintPagesPastTheEnd(uint32_t options)
{
    struct Ledger : Printing {
        using Printing::PrintLedger;
    };
    for (const short kind : {Destination::TextFile, Destination::DeviceFile}) {
        xp_setup_def setup{.options = options, .kind = kind};
        CopyText(setup.file_name, kind == Destination::TextFile ? kText : kPdf);
        const short job = xp_open_printer(&setup);
        {
            const LockedJob locked(job);
            locked->opened_directly = false;
            locked->from_page = 7;
            locked->to_page = 9;
        }
        Ledger::PrintLedger(job, 250);
    }
}

// Pages asked for past the last page of the report leave nothing printed, and the printout says so, as
// that of a report that printed nothing does.
TEST(Jobs, InTheBackgroundPrintThatARangePastTheLastPageHoldsNothing)
{
    InstallSystem();
    const Application application({.background = true});
    PrintPagesPastTheEnd(0);
    // The cover page tells the pages asked for, and the notice follows on a page of its own.
    const std::string text = Contents(kText);
    EXPECT_THAT(text, HasSubstr("Pages 7 to 9 selected"));
    EXPECT_THAT(text.substr(text.find('\f')), HasSubstr("Nothing to print for this report."));
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NO_THROW(pages.at(0).Word("Pages"));
    EXPECT_NO_THROW(pages.at(1).Word("Nothing"));
    const std::string log = Log();
    size_t told = 0;
    for (size_t at = log.find("No information to print"); at != std::string::npos;
         at = log.find("No information to print", at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << log;
}

// A report whose cover page came first has it once, however far past its end the pages asked for lie.
TEST(Jobs, InTheBackgroundARangePastTheLastPageKeepsOneCoverPage)
{
    InstallSystem();
    const Application application({.background = true});
    PrintPagesPastTheEnd(PrintOption::Given | PrintOption::CoverPage);
    const std::string text = Contents(kText);
    const size_t cover = text.find("Pages 7 to 9 selected");
    ASSERT_NE(cover, std::string::npos);
    EXPECT_EQ(text.find("Pages 7 to 9 selected", cover + 1), std::string::npos) << text;
    EXPECT_THAT(text.substr(cover), HasSubstr("Nothing to print for this report."));
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NO_THROW(pages.at(0).Word("Pages"));
    EXPECT_NO_THROW(pages.at(1).Word("Nothing"));
}

TEST(Jobs, EndTheProgramWhenMisused)
{
    InstallSystem();
    xp_setup_def setup{.kind = Destination::TextFile};
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { xp_status(7); }, "a printout that is not open"},
        {[&] {
             for (int job = 0; job <= kMaxJobs; ++job)
                 xp_init_printer(&setup);
         },
         "Too many printouts"},
        {[] { xpf_pl_set_line_adv(nullptr, 101); }, "Improper line advance in report."},
    };
    for (const auto& [misuse, message] : cases) {
        const Outcome outcome = Watch(misuse);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.shown, HasSubstr(message));
    }
}

} // namespace
} // namespace kn::test
