// Pages in windows, and the dialogs of printing.

#include "platform/gui/classes/internal/print_dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "tests/windows/fixture.h"

#include <random>

namespace {

using Preview = WindowTest;
using PrintDialogs = WindowTest;

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST_F(Preview, APageIsPlayedToScaleAndDamagedRecordsDoNoHarm)
{
    // Twenty dots to the pixel.
    const RECT area{0, 0, 4000, 4000};
    RecordedPage page;
    page.FillRect({-900, -900, 9000, 9000}, {kWhite});
    // The corners are given in reverse. The rectangle is still filled, as the red pixel at 600,
    // 600 shows.
    page.FillRect({1000, 1000, 200, 200}, {kRed});
    page.FillRect({2000, 200, 3000, 1000}, {kRed, Hatch::Rising});
    page.FrameRect({200, 1200, 1000, 1800}, 100);
    page.MoveTo({0, 2010});
    // A width of 0 still draws a line one pixel wide, at whatever scale.
    page.LineTo({4000, 2010}, 0);
    page.MoveTo({200, 3600});
    page.TextOut("I", GetPageFont({.lfHeight = 1800, .lfWeight = FW_BOLD}), kBlue);

    // A copy, so that bytes can be damaged and restored from the page. The paint handler refers to
    // it and plays whatever it holds at that moment.
    kn::Bytes records(page.Records().begin(), page.Records().end());
    bool whole = false;
    const HWND window = Plain("Preview");
    On(window, WM_PAINT, [&](WPARAM, LPARAM) {
        whole = PlayPage(BeginPaint(window).hdc, {10, 10, 210, 210}, records, area);
    });
    const auto repaint = [&] {
        // Painting happens when the window's messages are handled, so pixels and the result are
        // valid after Settle.
        InvalidateRect(window);
        user.Settle();
    };
    // Turns page dots into window pixels: x = 600 is 10 + 600 / 20 = 40.
    const auto at = [&](int x, int y) { return user.Pixel(window, {10 + x / 20, 10 + y / 20}); };
    repaint();
    EXPECT_TRUE(whole);
    EXPECT_EQ(at(600, 600), kRed);
    EXPECT_EQ(at(200, 1500), RGB(0, 0, 0));
    EXPECT_EQ(at(600, 1500), kWhite);
    EXPECT_EQ(at(3000, 2010), RGB(0, 0, 0)) << "the hairline";
    EXPECT_EQ(at(740, 3000), kBlue);
    // 4100 dots land on pixel 215, past the right edge at 210. The white ground reaches to 9000
    // and must be clipped there.
    EXPECT_NE(at(4100, 3000), kWhite) << "outside the area";

    // The fixed seed gives the same damage in every run, so a crash can be repeated.
    std::mt19937 random(1);
    // One byte is changed in a fresh copy each time. The result is not checked, since a changed
    // byte may still leave a playable page; the loop shows that playing comes to an end without a
    // crash.
    for (int round = 0; round < 200; ++round) {
        records.assign(page.Records().begin(), page.Records().end());
        records[random() % records.size()] = static_cast<uint8_t>(random());
        repaint();
    }
    // One byte short, the last record is incomplete and PlayPage has to report it.
    records.assign(page.Records().begin(), page.Records().end() - 1);
    repaint();
    EXPECT_FALSE(whole);
}

TEST_F(PrintDialogs, PropertiesChangeTheModeOnlyWhenConfirmed)
{
    Printer printer = FindPrinter(kPdfPrinter).value();
    DEVMODE mode = MergeDeviceMode(printer);
    // Keys are queued before the call, which does not return until its dialog is closed. Landscape
    // is chosen and then dropped with Esc, so the mode must stay as it was.
    user.Type("{Alt+l}{Esc}");
    EXPECT_FALSE(PrinterProperties(printer, mode));
    EXPECT_EQ(mode, MergeDeviceMode(printer));

    user.AcknowledgeBoxes();
    // Zero copies are refused with the one box counted below, and the dialog stays open for the 3.
    user.Type("{Alt+p}{Down}{Alt+l}{Alt+c}0{Enter}3{Enter}");
    ASSERT_TRUE(PrintSetup(printer, mode));
    EXPECT_EQ(user.Boxes().size(), 1u);
    // Paper is measured in tenths of a millimetre: 3556 by 2159 is 14 by 8.5 inches.
    EXPECT_EQ(mode, MergeDeviceMode(printer, {.dmOrientation = DMORIENT_LANDSCAPE,
                                              .dmPaperLength = 3556,
                                              .dmPaperWidth = 2159,
                                              .dmCopies = 3}));
}

TEST_F(PrintDialogs, AFontIsChosenWithinTheLimits)
{
    // Arial is not of fixed pitch and 20 is above the limit, so neither can stand. The size starts
    // from 12, and one {Up} makes it 11. Colour and italics are not touched and come back
    // unchanged.
    CHOOSEFONT choice{.font = {.lfItalic = 1, .lfFaceName = "Arial"},
                      .points = 20,
                      .colour = RGB(1, 2, 3),
                      .fixedPitchOnly = true,
                      .mostPoints = 12};
    user.Type("{Down}{Alt+s}{Up}{Alt+b}{Enter}");
    ASSERT_TRUE(ChooseFont(choice));
    EXPECT_STREQ(choice.font.lfFaceName, "Courier New");
    EXPECT_EQ(choice.points, 11);
    EXPECT_EQ(choice.colour, RGB(1, 2, 3));
    EXPECT_EQ(choice.font.lfWeight, FW_BOLD);
    EXPECT_TRUE(choice.font.lfItalic);
}

} // namespace
