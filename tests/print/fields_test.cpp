/*
 * Follows a print field through its steps: sorted into a line, given its place and final text,
 * filled up, measured and printed. The first test needs only a bare line, while the others open a
 * job through the fixture for its fonts and its page. Lengths are in thousandths of an inch, and a
 * character of the default font is 100 wide, which the expected places build on.
 */
#include "tests/print/fixture.h"

namespace kn::test {
namespace {

using Fields = Printing;

TEST_F(Fields, StayInTheOrderOfTheirPositionsAndArrival)
{
    xp_print_line line;
    for (const auto& [position, text] : {std::pair{300, "d"}, {100, "a"}, {200, "c"}, {100, "x"}}) {
        const xp_field_desc field{{.position = uint16_t(position)}, text};
        xpf_pl_insert_field(&line, &field);
    }
    // Two fields stand at 100, first a and then x. The replacement takes the place of the later
    // one, so b follows a. Nothing stands at 250, so the textless field is added there.
    const xp_field_desc replacement{{.position = 100}, "b"}, textless{{.position = 250}};
    xpf_pl_replace_field(&line, &replacement);
    xpf_pl_replace_field(&line, &textless);

    // The walk passes over the textless field, which still counts among the five.
    std::string texts;
    while (const xp_field_desc* field = xpf_pl_next_text_field(&line))
        texts += *field->text;
    EXPECT_EQ(texts, "abcd");
    EXPECT_EQ(line.fields.size(), 5u);
}

TEST_F(Fields, ArePlacedByTheirFormat)
{
    const LockedJob job(Open(Destination::DeviceFile, kPdf));
    job->page_number = 7;
    struct Case {
        short format;
        const char* text;
        int x;
        const char* printed = text;
    };
    using enum decltype(FieldFormat::Left);
    // The field runs from 500 to 1500 and abc is 300 wide: centred it starts at 500 + 700 / 2 =
    // 850, at the right two units short of 1200. Text that is too wide starts at 0, never below.
    // Only the first %d becomes the page number, and the other percent signs stay plain text.
    for (const auto& [format, text, x, printed] : {
             Case{Left, "abc", 500},
             {Right, "abc", 1198},
             {Centred, "abc", 850},
             {Right, "much too long for the field", 0},
             {Decimal, "12.5", 1000},
             {Decimal, "125 CR", 1000},
             {Left | Abbreviate, "just right", 500},
             {Right | PageNumber, "%s%n %d%d", 698, "%s%n 7%d"},
         }) {
        const xp_field_desc field{{xpf_font_default(job->number), format, 2, 500, 1000}, text};
        xpf_place_def place;
        xpf_fd_place(&field, *job, true, &place);
        EXPECT_EQ(place.x, x) << text;
        EXPECT_EQ(place.TextOf(field), printed);
    }

    const xp_field_desc field{{1, Left | Abbreviate, 0, 0, 1000}, "Accounts receivable"};
    xpf_place_def place;
    xpf_fd_place(&field, *job, true, &place);
    // The cut text must fit the width of 1000 and still use at least 800 of it.
    EXPECT_THAT(place.text_width, testing::AllOf(testing::Ge(800), testing::Le(1000)));
}

TEST_F(Fields, AreFilledWithoutChangingTheAmount)
{
    const LockedJob job(Open(Destination::TextFile, kText));
    struct Case {
        const char* text;
        char fill;
        uint16_t width;
        const char* filled;
    };
    // Old asterisks are taken out first, and new ones go between the dollar sign and the amount.
    // One unit less than 600 costs both zeros, and a width of only 100 still keeps all of 1.50.
    for (const auto& [text, fill, width, filled] : {Case{"$1.50", '*', 800, "$****1.50"},
                                                    {"12345", '0', 600, "0012345"},
                                                    {"12345", '*', 599, "12345"},
                                                    {"$***1.50", '*', 750, "$**1.50"},
                                                    {"*1.50", '*', 100, "1.50"},
                                                    {"1.50", '\0', 800, "1.50"}}) {
        xp_field_desc field{{.width = width}, text};
        xpf_fd_fill(&field, fill, *job);
        EXPECT_EQ(field.text, filled);
    }
}

TEST_F(Fields, AreMeasuredBeforeTheyArePrinted)
{
    const short job = Open(Destination::DeviceFile, kPdf);
    xp_field_desc field{{.font = xpf_font_default(job), .position = 1000}, "abc"};
    xp_print_line line;
    xpf_pl_insert_field(&line, &field);
    EXPECT_EQ(xpf_ptr_print_width(0, &field), 300);

    xpf_ptr_vertical_tab(job, 20000);
    xp_rectangle place;
    xpf_ptr_print_location(job, &line, &place);
    EXPECT_EQ(std::tuple(place.left, place.bottom, place.right, place.top),
              std::tuple(1000u, 9800, 1300, 10000));

    xpf_ptr_vertical_tab(job, 200);
    EXPECT_FALSE(xpf_ptr_on_next_page(job, &line));
    // This line uses up the last 200 units and answers 1, as 0 is kept for failure. The next one
    // starts a new page and leaves 10000 - 200 = 9800.
    EXPECT_EQ(xpf_ptr_line_print(job, &line), 1);
    EXPECT_TRUE(xpf_ptr_on_next_page(job, &line));
    EXPECT_EQ(xpf_ptr_line_print(job, &line), 9800);

    line.fields[0].font = 0;
    EXPECT_EQ(xpf_ptr_line_print(job, &line), 0);
    EXPECT_EQ(xp_status(job), JobStatus::Failed);
    EXPECT_THAT(Messages(), testing::ElementsAre(testing::HasSubstr("One of the fonts")));
}

} // namespace
} // namespace kn::test
