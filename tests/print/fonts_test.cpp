// Fonts, and the preferences for font and printer.

#include "base/preferences.h"
#include "platform/gui/windows.h"
#include "print/fonts.h"
#include "tests/print/fixture.h"

namespace kn::test {
namespace {

using testing::HasSubstr;

using Fonts = Printing;
using Preference = Printing;

// Makes a spec whose width_size equals its height. An empty face leaves the choice of name open,
// and a width of 0 asks for no particular width.
xp_font_spec Spec(std::string_view face, short height, short kind, short width = 0)
{
    xp_font_spec spec{.height = height, .width_size = height, .width = width, .kind = kind};
    CopyText(spec.face, face);
    return spec;
}

FontFamily Outline(std::string_view face, BYTE pitch)
{
    FontFamily family{{.lfPitchAndFamily = pitch}};
    CopyText(family.font.lfFaceName, face);
    return family;
}

// A font of the printer itself, sized in dots. Average and maximum width are the same, as in a
// fixed pitch.
FontFamily BuiltIn(std::string_view face, int height, int width)
{
    FontFamily family = Outline(face, FIXED_PITCH);
    family.type = DEVICE_FONTTYPE;
    family.font.lfWidth = family.metrics.tmAveCharWidth = family.metrics.tmMaxCharWidth = width;
    family.metrics.tmHeight = height;
    return family;
}

TEST_F(Fonts, AreScoredAgainstTheFontSpec)
{
    const xp_font_spec courier = Spec("Courier", 12, FontKind::FixedPitch);
    // 300 dots high and 180 wide.
    const xp_font_spec draft = Spec("", 12, FontKind::FixedPitch | FontKind::Printer, 100);
    // A draft's score adds height, width and a fixed 30. Half the height and half the width give
    // 50 each. A font that is too high counts by the inverse ratio, halved: 300 / 400 is 75
    // percent, so 37. At 408 high or 188 wide it is refused with 0. The last font has the same 90
    // dots of width as the first Pica but gets 66 for it, so its name has a say.
    const std::tuple<xp_font_spec, FontFamily, int> cases[] = {
        {courier, Outline("Courier", FIXED_PITCH), 260},
        {courier, Outline("Courier New", FIXED_PITCH), 240},
        {courier, Outline("Old Courier", FIXED_PITCH), 231},
        {courier, Outline("Courier", VARIABLE_PITCH), 0},
        {courier, BuiltIn("Courier", 300, 180), 0},
        {draft, Outline("Courier", FIXED_PITCH), 0},
        {draft, BuiltIn("Pica", 150, 90), 50 + 50 + 30},
        {draft, BuiltIn("Pica", 400, 180), 37 + 100 + 30},
        {draft, BuiltIn("Pica", 408, 180), 0},
        {draft, BuiltIn("Pica", 300, 188), 0},
        {draft, BuiltIn("Roman 8.5cpi", 300, 90), 100 + 66 + 30},
    };
    for (const auto& [wanted, candidate, score] : cases)
        EXPECT_EQ(xp_score_font(wanted, candidate), score) << candidate.font.lfFaceName;
}

TEST_F(Fonts, OfThePrinterAreTakenForADraftWhenItHasAny)
{
    // Condensed and Twin have the same size, so the test also fixes that the first of two equal
    // fonts is taken.
    const FontFamily offer[] = {Outline("Courier", FIXED_PITCH), BuiltIn("Pica", 300, 180),
                                BuiltIn("Condensed", 300, 108), BuiltIn("Twin", 300, 108)};
    // The page has 8000 units for its columns. At 80 columns each gets 100, which is the 180 dots
    // of Pica; at 132 each gets about 60, or 109 dots, and only the fonts of 108 fit.
    for (const auto& [columns, face] : {std::pair{80, "Pica"}, {132, "Condensed"}}) {
        xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf, PrintOption::PrinterFonts);
        setup.columns = columns;
        const LockedJob job(Open(setup));
        job->device->fonts = offer;
        // The scaling is settled after the list is exchanged, because the choice of the default
        // font depends on it.
        xp_settle_font_scaling(*job);
        EXPECT_STREQ(SpecOf(xp_job_default_font(*job)).face, face);
        EXPECT_EQ(job->scaling.state, Scaling::Fits);
    }

    PrintLedger(Open(SetupFor(Destination::DeviceFile, kPdf, PrintOption::PrinterFonts)), 1);
    // The left margin of a quarter inch is 18 points and a column is 7.2. The amount starts in
    // column 41 and is 10 wide, so it ends after 50 columns, at 378 points.
    EXPECT_NEAR(ReadPdf(kPdf).at(0).Word("10.01").right, 18 + 50 * 7.2, 0.2);
}

TEST_F(Fonts, StepInSizeAndWidth)
{
    struct Case {
        short height, width, add, remove;
        short changed, newHeight, newWidth;
    };
    // The width steps by characters per inch: 100 is 10 to the inch, so smaller gives 1000 / 11 =
    // 91 and larger 1000 / 9 = 111. At 600 there is no lower step, and the width stays while the
    // height grows. An answer of 0 does not mean an untouched spec: with a width of 20 the height
    // still drops to 11.
    for (const Case& c : {Case{12, 100, FontStyle::Smaller, 0, 1, 11, 91},
                          {12, 100, FontStyle::Larger, 0, 1, 13, 111},
                          {12, 100, 0, FontStyle::Larger, 1, 10, 91},
                          {12, 600, FontStyle::Larger, 0, 1, 13, 600},
                          {12, 20, FontStyle::Smaller, 0, 0, 11, 20},
                          {1, 100, FontStyle::Smaller, 0, 0, 1, 100},
                          {12, 100, 0, 0, 0, 12, 100}}) {
        xp_font_spec spec = Spec("Courier", c.height, FontKind::Scalable, c.width);
        EXPECT_EQ(xpf_fs_modify(&spec, c.add, c.remove), c.changed);
        EXPECT_EQ(std::pair(spec.height, spec.width), std::pair(c.newHeight, c.newWidth));
    }
    // The pitch is in thousandths of a line per inch, so 6000 gives 1000 / 6 = 166. With a pitch
    // of 0 the height follows the points: 12 points are 167 units, and a fifth more makes 200.
    for (const auto& [points, pitch, height] :
         {std::tuple{10, 6000, 166}, {8, 7500, 133}, {6, 10000, 100}, {12, 0, 200}})
        EXPECT_EQ(xp_line_height(points, pitch, 1), height);
}

TEST_F(Fonts, AreNumberedOnceAndNamed)
{
    xp_font_spec spec = Spec("Sans Bold", 10, FontKind::Scalable);
    spec.style = FontStyle::Bold | FontStyle::Italic;
    const short font = xpf_fs_font_num(&spec);
    // This byte lies behind the end of the name, so it must not make a new font of the same spec.
    spec.face[20] = 'x';
    EXPECT_EQ(xpf_fs_font_num(&spec), font);

    char name[40];
    xpf_fs_pretty_name(&spec, true, name, 30, 32);
    EXPECT_STREQ(name, "Sans Bold Italic (10)");
    // The face still says Bold, but the word is dropped from the shown name once the style has
    // lost it. In the name above, Bold appears once although both face and style have it.
    xpf_fs_pretty_name(&SpecOf(xpf_font_modify(font, 0, FontStyle::Bold)), true, name, 30, 32);
    EXPECT_STREQ(name, "Sans Italic (10)");
    spec.match_word = 1;
    EXPECT_STREQ(SpecOf(xpf_fs_font_num(&spec)).face, "Courier");

    const short job = Open(Destination::DeviceFile, kPdf);
    const xp_field_desc sample{{.font = xpf_font_modify_width(job, font, 60)}, "mMw01"};
    // Five characters of 60 units come to 300, and the range leaves room for rounding in the font.
    // A width of 8 gives no font at all, which is answered with 0.
    EXPECT_THAT(xpf_ptr_print_width(job, &sample), testing::AllOf(testing::Gt(250), testing::Le(302)));
    EXPECT_EQ(xpf_font_modify_width(job, font, 8), 0);
}

TEST_F(Preference, ForTheFontIsBoundByTheJob)
{
    struct Case {
        short stored;
        uint32_t options;
        short size;
        bool fixedPitch;
    };
    // SmallFont holds the size between 8 and 12, so 14 becomes 12 and 6 becomes 8. TwelvePoints
    // overrides the stored size, while FixedPitchOnly keeps it and changes the kind of font.
    for (const auto& [stored, options, size, fixedPitch] : {Case{14, 0, 14, false},
                                                            {14, PrintOption::SmallFont, 12, false},
                                                            {6, PrintOption::SmallFont, 8, false},
                                                            {6, PrintOption::TwelvePoints, 12, false},
                                                            {9, PrintOption::FixedPitchOnly, 9, true}}) {
        const xp_font_spec preferred = Spec("Liberation Sans", stored, FontKind::Scalable);
        // The preference is the spec's plain bytes, and it must be stored before the job opens and
        // looks up its default font.
        xpref_put_data(PrefStore::User, "General", "Default Font", &preferred, sizeof preferred);
        const xp_font_spec font = SpecOf(xpf_font_default(Open(SetupFor(Destination::Printer, "", options))));
        EXPECT_EQ(font.height, size);
        EXPECT_EQ(bool(font.kind & FontKind::FixedPitch), fixedPitch);
    }
}

TEST_F(Preference, ForThePrinterIsUsedOnlyAsFarAsItCanBeTrusted)
{
    xp_printer_id id, read;
    xp_default_printer(&id);
    id.mode->dmOrientation = DMORIENT_LANDSCAPE;
    xp_write_printer_pref(&id);
    xp_read_printer_pref(&read);
    EXPECT_EQ(read.mode, id.mode);

    // The record claims 5000 bytes of driver data behind it, but only the DEVMODE itself is
    // stored. Reading must notice that and fall back to the default, which is portrait and not the
    // landscape set above.
    id.mode->dmDriverExtra = 5000;
    xpref_put_data(PrefStore::User, "General", "PrinterData", &*id.mode, sizeof(DEVMODE));
    xp_read_printer_pref(&read);
    EXPECT_EQ(read.mode.value().dmOrientation, DMORIENT_PORTRAIT);

    xpref_put_string(PrefStore::User, "General", "Printer", "Gone,driver,port,156");
    // The answer is laid ready before the question comes up. The second call must not ask again,
    // so only one message is found.
    user.AnswerBox(IDYES);
    EXPECT_TRUE(xp_have_printer_pref());
    EXPECT_TRUE(xp_have_printer_pref());
    EXPECT_THAT(Messages(), testing::ElementsAre(HasSubstr("Couldn't find your preferred printer.")));
}

TEST_F(Preference, TakesThePlaceOfAJobsPrinterThatIsGone)
{
    xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
    // The printer is exchanged between the two calls, once the job exists but before it opens. The
    // temporary lock ends with this statement, so opening does not run under it.
    LockedJob(xp_init_printer(&setup))->printer = {std::string(60, 'p'), "driver", "port"};
    PrintLedger(xp_open_printer(&setup), 1);
    EXPECT_EQ(ReadPdf(kPdf).size(), 1u);
    EXPECT_THAT(Log(), HasSubstr("Unable to use original print info"));
}

} // namespace
} // namespace kn::test
