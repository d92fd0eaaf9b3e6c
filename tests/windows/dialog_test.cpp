// One dialog and one script, off the screen and on a real desktop.

#include "platform/gui/windows/internal/dialog_keys.h"
#include "platform/sys/text.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

namespace {

// In the dialog's client coordinates, inside the check box's rectangle of 90 to 200 by 120 to 140.
constexpr POINT kOnTheCheckBox{100, 130};
// The question is asked twice because both scripts answer the first one with No, change the name
// and press OK again.
constexpr std::string_view kExpected = "Smith & Sons|12.50|Net 60|taxable|post|asked 2";

// Runs the dialog until its question is answered with Yes, then joins what the controls hold. Both
// tests share it, so the same result is asked of scripted and of real input.
std::string RunCustomerDialog()
{
    const HWND dialog = Plain("Customer", kPopup & ~WS_VISIBLE, nullptr, {100, 100, 440, 410});
    const auto labelled = [&](const char* label, std::string_view className, DWORD style, int top) {
        Add(dialog, WC_STATIC, label, WS_GROUP, 0, {12, top + 4, 85, top + 20});
        return Add(dialog, className, "", style | WS_TABSTOP, 0, {90, top, 320, top + 24});
    };
    const HWND name = labelled("&Name", WC_EDIT, WS_BORDER, 12);
    const HWND limit = labelled("&Limit", WC_EDIT, WS_BORDER | ES_RIGHT, 46);
    const HWND terms = labelled("&Terms", WC_COMBOBOX, 0, 80);
    const HWND taxable =
        Add(dialog, WC_BUTTON, "Ta&xable", BS_AUTOCHECKBOX | WS_TABSTOP, 0, {90, 120, 200, 140});
    Add(dialog, WC_BUTTON, "Statements", BS_GROUPBOX, 0, {12, 150, 320, 225});
    Button_SetCheck(Add(dialog, WC_BUTTON, "By &mail", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0,
                        {24, 172, 200, 192}),
                    true);
    const HWND post = Add(dialog, WC_BUTTON, "By &post", BS_AUTORADIOBUTTON, 0, {24, 196, 200, 216});
    Add(dialog, WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, IDOK, {152, 240, 232, 266});
    Add(dialog, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, {240, 240, 320, 266});
    for (const char* item : {"Cash", "Net 30", "Net 60"})
        List_InsertString(terms, -1, item);
    SetWindowText(limit, "0.00");

    MessageLoop loop;
    int asked = 0;
    // OK alone does not end the loop: No leaves the dialog open with its contents, and only the
    // count goes up. Cancel has no effect here.
    On(dialog, WM_COMMAND, [&](WPARAM id, LPARAM) {
        if (id == IDOK && ++asked &&
            MessageBox("Save the\rcustomer?", "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES)
            loop.End();
    });
    RunDialog(dialog, loop);
    return kn::Format("%s|%s|%s|%s|%s|asked %d", GetWindowText(name).c_str(), GetWindowText(limit).c_str(),
                      GetWindowText(terms).c_str(), Button_GetCheck(taxable) ? "taxable" : "exempt",
                      Button_GetCheck(post) ? "post" : "mail", asked);
}

} // namespace

TEST(Dialog, IsFilledInOffTheScreen)
{
    kn::gui::TestDriver user;
    // Typed before the dialog exists and taken up once it pumps messages. The list starts with
    // nothing selected, so three times Down passes Cash and Net 30 and stops at Net 60.
    user.Type("Smith{Tab}12.50{Alt+t}{F4}{Down}{Down}{Down}{Enter}");
    // The click has to wait for the keys before it, and the dialog can be found only once it has
    // been created.
    user.Then([&] {
        user.Click(user.Find("Customer"), kOnTheCheckBox);
        // Tab goes from the check box to the radio buttons and Down moves on to post. Enter
        // presses OK, n declines, and the last two Enters press OK again and take Yes, the
        // default.
        user.Type("{Tab}{Down}{Enter}n{Alt+n}{End} & Sons{Enter}{Enter}");
    });
    EXPECT_EQ(RunCustomerDialog(), kExpected);
}

TEST(Dialog, IsFilledInOnARealDesktop)
{
    const kn::test::Desktop desktop;
    kn::test::Child program([] {
        // The expectation fails inside the child, so the lambda's result has to carry the failure
        // to the test.
        EXPECT_EQ(RunCustomerDialog(), kExpected);
        return testing::Test::HasFailure();
    });
    const std::string dialog = desktop.AwaitActive("Customer");
    desktop.Type("Smith\t12.50");
    desktop.Press({"alt+t", "F4", "Down", "Down", "Down", "Return"});
    desktop.Click(dialog, kOnTheCheckBox.x, kOnTheCheckBox.y);
    desktop.Press({"Tab", "Down", "Return"});
    // Each change of window is awaited before the next key, which would otherwise go to the window
    // that was active before.
    desktop.AwaitActive("Confirm");
    desktop.Press({"n"});
    desktop.AwaitActive("Customer");
    desktop.Press({"alt+n", "End"});
    desktop.Type(" & Sons");
    desktop.Press({"Return"});
    desktop.AwaitActive("Confirm");
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}
