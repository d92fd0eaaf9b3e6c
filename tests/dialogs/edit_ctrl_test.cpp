// The formatter-driven edit control, its spin buddy and the menus of the control family.

#include "base/formatters.h"
#include "dialogs/controls.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "screen/input.h"
#include "tests/support/application.h"
#include "tests/windows/fixture.h"

namespace {

constexpr UINT kFieldId = 100;

// The typing mode is the application's.
struct Helper : kn::test::Application {
    void WinHelp(DWORD context, UINT command) override { asked.emplace_back(context, command); }
    std::vector<std::pair<DWORD, UINT>> asked;
};

class EditCtrlTest : public WindowTest {
protected:
    EditCtrlTest() { io_set_typing(0); }

    Helper application;

    knEditCtrl& Make(knFormatter* formatter, DWORD style = WS_BORDER | WS_TABSTOP)
    {
        field = std::make_unique<knEditCtrl>(formatter);
        dialog.Create({.style = kPopup, .rect = {40, 40, 440, 240}});
        EXPECT_TRUE(field->Create(style | WS_VISIBLE, {10, 10, 150, 34}, &dialog, kFieldId));
        other = Add(dialog.m_hWnd, WC_EDIT, "", WS_BORDER | WS_TABSTOP, 0, {10, 60, 150, 84});
        SetFocus(field->m_hWnd);
        user.Settle();
        return *field;
    }

    // Types with the caret at a place, and answers the text with a "|" at the caret.
    std::string TypeAt(const std::string& text, int caret, std::string_view keys)
    {
        SetWindowText(field->m_hWnd, text);
        Edit_SetSel(field->m_hWnd, caret, caret);
        Do(keys);
        std::string shown = GetWindowText(field->m_hWnd);
        return shown.insert(Edit_GetSel(field->m_hWnd).start, "|");
    }

    // Types over a selection of a number's text, and checks the text with a "|" at the caret, and the refusal
    // heard and shown (none: an empty text).
    struct Typed {
        const char* before;
        int start;
        int end;
        const char* keys;
        const char* after;
        const char* refusal;
    };
    void ExpectTyped(knNumFormatter* formatter, std::initializer_list<Typed> cases)
    {
        Make(formatter);
        for (const Typed& tried : cases) {
            const int beeps = user.Beeps();
            formatter->DisplayStatus("");
            SetWindowText(field->m_hWnd, tried.before);
            Edit_SetSel(field->m_hWnd, tried.start, tried.end);
            Do(tried.keys);
            std::string shown = GetWindowText(field->m_hWnd);
            EXPECT_EQ(shown.insert(Edit_GetSel(field->m_hWnd).start, "|"), tried.after)
                << tried.before << " " << tried.keys;
            EXPECT_EQ(user.Beeps(), beeps + (*tried.refusal != 0)) << tried.before << " " << tried.keys;
            EXPECT_EQ(formatter->LastErrorString(), tried.refusal) << tried.before << " " << tried.keys;
        }
    }

    // Answers help for any point, as a dialog with context help does.
    struct HelpfulWindow : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_HELPHITTEST && offers)
                return lParam == 0 ? 1 : 4711;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        bool offers = true;
    };

    HelpfulWindow dialog;
    std::unique_ptr<knEditCtrl> field;
    HWND other = nullptr;
};

} // namespace

TEST_F(EditCtrlTest, KeepsTheSeparatorsOfANumberInPlace)
{
    Make(new knNumFormatter(7, 0));
    EXPECT_EQ(GetWindowStyle(field->m_hWnd) & (ES_RIGHT | ES_MULTILINE), ES_RIGHT)
        << "one right-aligned line";
    struct Case {
        const char* before;
        int caret;
        const char* keys;
        const char* after;
    };
    for (const Case& tried : {Case{"1,234", 1, "{Delete}", "1|,234"},
                              {"1,234", 0, "1", "1|1,234"},
                              {"1,234", 5, "5", "12,345|"},
                              {"12,345", 3, "{Delete}", "1,2|45"},
                              {"1,234", 2, "{Backspace}", "1,|234"}})
        EXPECT_EQ(TypeAt(tried.before, tried.caret, tried.keys), tried.after) << tried.before << tried.keys;
    SetWindowText(field->m_hWnd, "1234567");
    EXPECT_EQ(GetWindowText(field->m_hWnd), "1,234,567") << "a text set from outside is shown formatted";

    // A character the number drops leaves the caret where it was, or the digits after it would land behind
    // the point; a second point steps over the first.
    Make(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals));
    for (const Case& tried : {Case{".00", 0, "(12.5", "12.5|0"},
                              {"1.00", 0, "0", "|1.00"},
                              {"1.00", 1, "..5", "1.5|0"},
                              {"12.50", 5, "6", "12.50|"},
                              {"12.50", 5, "{Backspace}", "12.5|0"}})
        EXPECT_EQ(TypeAt(tried.before, tried.caret, tried.keys), tried.after) << tried.before << tried.keys;

    // A whole number has no point to take: it is refused aloud, and the 5 after it is seen to join the 12.
    const int beeps = user.Beeps();
    auto* whole = new knNumFormatter(6, 0);
    Make(whole);
    EXPECT_EQ(TypeAt("", 0, "12.5"), "125|");
    EXPECT_EQ(user.Beeps(), beeps + 1);
    EXPECT_EQ(whole->LastErrorString(), "'.' is not a valid character");
    // A decimal more than the field holds is refused aloud too.
    auto* money = new knNumFormatter(6, 2, knNumFormatter::kAllDecimals);
    Make(money);
    EXPECT_EQ(TypeAt("", 0, "12.345"), "12.34|");
    EXPECT_EQ(user.Beeps(), beeps + 2);
    EXPECT_EQ(money->LastErrorString(), "There must be 2 or less digits after the decimal");
    SetWindowText(field->m_hWnd, "0.125");
    EXPECT_EQ(GetWindowText(field->m_hWnd), "0.12");
    EXPECT_EQ(user.Beeps(), beeps + 2) << "a program's finer number is cut quietly";
}

TEST_F(EditCtrlTest, OvertypesAndRefusesWhatDoesNotFit)
{
    auto* formatter = new knAlphaFormatter(5);
    Make(formatter);
    EXPECT_EQ(TypeAt("abcde", 5, "f"), "abcde|");
    EXPECT_EQ(formatter->LastErrorString(), "This field can only hold 5 characters.");
    EXPECT_EQ(user.Beeps(), 1);
    EXPECT_EQ(TypeAt("abcde", 5, "{Backspace}"), "abcd|");
    EXPECT_EQ(TypeAt("abcde", 1, "{Shift+Right}X"), "aX|cde") << "a selection is replaced";

    Do("{Insert}");
    EXPECT_EQ(io_replace_mode(), 1);
    EXPECT_EQ(TypeAt("abcde", 1, "XY"), "aXY|de");
    EXPECT_EQ(TypeAt("abc", 3, "de"), "abcde|") << "at the end overtype adds";
    Do("{Insert}");
    EXPECT_EQ(io_replace_mode(), 0);
    EXPECT_EQ(TypeAt("ab", 1, "X"), "aX|b");

    // Shift+Insert pastes and Ctrl+Insert copies, and neither turns overtype on: the letters typed after a
    // paste took the places of those behind it.
    SetClipboardText("x");
    EXPECT_EQ(TypeAt("ab", 0, "{Shift+Insert}yz"), "xyz|ab");
    EXPECT_EQ(io_replace_mode(), 0) << "after Shift+Insert";
    io_set_typing(0);
    EXPECT_EQ(TypeAt("ab", 0, "{Shift+Right}{Ctrl+Insert}{Home}c"), "c|ab");
    EXPECT_EQ(GetClipboardText(), "a");
    EXPECT_EQ(io_replace_mode(), 0) << "after Ctrl+Insert";
}

TEST_F(EditCtrlTest, ALimitOfNothingIsNoLimit)
{
    Make(new knAlphaFormatter(0));
    const std::string typed(40, 'x');
    EXPECT_EQ(TypeAt("", 0, typed), typed + "|");
    EXPECT_EQ(user.Beeps(), 0);
}

TEST_F(EditCtrlTest, ARefusedExitKeepsTheFocusWithinTheDialogOnly)
{
    auto* formatter = new knAlphaFormatter(10, 3);
    Make(formatter);
    TypeAt("", 0, "ab{Shift+Left}");
    user.Click(other);
    user.Settle();
    EXPECT_EQ(GetFocus(), field->m_hWnd);
    EXPECT_EQ(Edit_GetSel(field->m_hWnd), (EditSelection{1, 2})) << "with its selection";

    // Another window of the program is no part of the dialog.
    const HWND elsewhere = Plain("Elsewhere");
    const HWND box = Add(elsewhere, WC_EDIT, "", WS_BORDER | WS_TABSTOP);
    SetActiveWindow(elsewhere);
    SetFocus(box);
    user.Settle();
    EXPECT_EQ(GetFocus(), box);

    SetActiveWindow(dialog.m_hWnd);
    SetFocus(field->m_hWnd);
    TypeAt("", 0, "abc");
    user.Click(other);
    user.Settle();
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(EditCtrlTest, AHeldSpinButtonStepsTheValue)
{
    Make(new knFullDateFormatter);
    ASSERT_NE(field->SpinButton(), nullptr);
    const HWND spin = field->SpinButton()->m_hWnd;
    EXPECT_EQ(GetDlgCtrlID(spin), static_cast<int>(kFieldId + 1));
    EXPECT_EQ(GetWindowPlace(spin).left, GetWindowPlace(field->m_hWnd).right - 2);

    SetWindowText(field->m_hWnd, "03/15/2026");
    const std::string before = GetWindowText(field->m_hWnd);
    Edit_SetSel(field->m_hWnd, 0, 0);
    user.Click(spin, POINT{4, 2});
    user.Settle();
    const std::string once = GetWindowText(field->m_hWnd);
    EXPECT_NE(once, before);

    // Held down, the timer goes on stepping until the button is let go.
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({4, 2}));
    std::vector<std::string> seen{GetWindowText(field->m_hWnd)};
    MessageLoop loop;
    while (seen.size() < 4)
        if (const auto message = loop.Next()) {
            DispatchMessage(*message);
            if (GetWindowText(field->m_hWnd) != seen.back())
                seen.push_back(GetWindowText(field->m_hWnd));
        }
    SendMessage(spin, WM_LBUTTONUP, 0, PackPoint({4, 2}));
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 4u);

    Edit_SetReadOnly(field->m_hWnd, true);
    const std::string fixed = GetWindowText(field->m_hWnd);
    user.Click(spin, POINT{4, 2});
    user.Settle();
    EXPECT_EQ(GetWindowText(field->m_hWnd), fixed) << "a read-only field ignores its spin buddy";
}

TEST_F(EditCtrlTest, TheMenuOffersWhatsThisWhenTheOwnerGivesHelp)
{
    Make(nullptr);
    SetWindowText(field->m_hWnd, "text");
    Edit_SetSel(field->m_hWnd, 0, 2);
    std::vector<std::string> shown;
    user.RightClick(field->m_hWnd);
    user.Then([&] {
        shown = kn::gui::TestDriver::OpenMenu();
        user.Type("{Up}{Enter}");
    });
    user.Settle();
    EXPECT_THAT(shown, ElementsAre("[Undo]", "-", "Cut", "Copy", "[Paste]", "Delete", "-", "Select All", "-",
                                   "What's This?"));
    EXPECT_THAT(application.asked, ElementsAre(std::pair(DWORD{4711}, HELP_CONTEXTPOPUP)));

    dialog.offers = false;
    user.RightClick(field->m_hWnd);
    user.Then([&] {
        shown = kn::gui::TestDriver::OpenMenu();
        user.Type("{Up}{Enter}");
    });
    user.Settle();
    EXPECT_EQ(shown.back(), "Select All");
    EXPECT_EQ(Edit_GetSel(field->m_hWnd), (EditSelection{0, 4}));
}

TEST_F(EditCtrlTest, AButtonWithoutHelpShowsNoMenu)
{
    Make(nullptr);
    knCheckBoxCtrl box;
    box.Attach(Add(dialog.m_hWnd, WC_BUTTON, "Box", BS_AUTOCHECKBOX, 0, {10, 100, 150, 124}));
    dialog.offers = false;
    std::vector<std::string> shown{"none"};
    user.RightClick(box.m_hWnd);
    user.Then([&] { shown = kn::gui::TestDriver::OpenMenu(); });
    user.Settle();
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(EditCtrlTest, AComboBoxCompletesWhatIsTypedAndBackspaceShortensIt)
{
    Make(nullptr);
    knComboBoxCtrl combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, {10, 100, 200, 124}, &dialog, 200));
    for (const char* terms : {"Cash", "Net 30", "Net 60"})
        List_InsertString(combo.m_hWnd, -1, terms);
    const HWND edit = ComboBox_GetEdit(combo.m_hWnd);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(combo.EditPart().m_hWnd, edit);
    SetFocus(combo.m_hWnd);
    user.Settle();
    EXPECT_EQ(GetFocus(), edit);

    const auto shown = [&] {
        const EditSelection selection = Edit_GetSel(edit);
        std::string text = GetWindowText(edit);
        text.insert(static_cast<size_t>(selection.end), "]");
        return text.insert(static_cast<size_t>(selection.start), "[");
    };
    struct Step {
        const char* keys;
        const char* after;
    };
    for (const auto& [keys, after] : {Step{"n", "N[et 30]"},
                                      {"et 6", "Net 6[0]"},
                                      {"{Backspace}", "Net 6[]"},
                                      {"{Backspace}", "Net []"},
                                      {"3", "Net 3[0]"},
                                      {"x", "Net 3x[]"}}) {
        Do(keys);
        EXPECT_EQ(shown(), after) << keys;
    }
    EXPECT_EQ(GetWindowText(combo.m_hWnd), "Net 3x");

    std::vector<std::string> menu;
    user.RightClick(edit);
    user.Then([&] {
        menu = kn::gui::TestDriver::OpenMenu();
        user.Type("{Esc}");
    });
    user.Settle();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back(), "What's This?") << "the box's owner gives the help";
}

// A digit or point that the number cannot hold where it is typed is refused aloud, and nothing else changes:
// put in and dropped again, it took the digits behind it along (1,234.00 with a point typed after the 1
// became 1.23), or the last decimal (12.34 became 12.53).
TEST_F(EditCtrlTest, ADigitOrPointGoesInOnlyWhereTheNumberHoldsIt)
{
    constexpr char kNoMoreDecimals[] = "There must be 2 or less digits after the decimal";
    constexpr char kNoPoint[] = "'.' is not a valid character";
    ExpectTyped(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals),
                {{"12.34", 3, 3, "5", "12.|34", kNoMoreDecimals},
                 {"12.34", 4, 4, "5", "12.3|4", kNoMoreDecimals},
                 {"12.00", 3, 3, "5", "12.5|0", ""},
                 {"1,234.00", 1, 1, ".", "1,234.|00", ""},
                 {"12.34", 1, 1, ".", "12.|34", ""},
                 {"12.34", 1, 2, ".", "1.|34", ""}});
    ExpectTyped(new knNumFormatter(6, 0), {{"1,234", 1, 1, ".", "1|,234", kNoPoint},
                                           {"1,234", 0, 5, ".", "|1,234", kNoPoint},
                                           {"1,234", 5, 5, "5", "12,345|", ""}});
    Do("{Insert}");
    ExpectTyped(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals),
                {{"12.34", 5, 5, "5", "12.34|", kNoMoreDecimals},
                 {"12.34", 3, 3, "567", "12.56|", kNoMoreDecimals},
                 {"12.34", 0, 0, ".", "12.|34", ""}});
    Do("{Insert}");
}

// A sign goes in front of the number, wherever it is typed, and takes nothing else along: typed after the
// point, it had the formatter drop the digits behind it (12.34 became -12.30, or 12.30 for a "+").
TEST_F(EditCtrlTest, ASignTypedInsideANumberGoesInFrontOfIt)
{
    ExpectTyped(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals),
                {{"12.34", 3, 3, "-", "-12.|34", ""},
                 {"1,234.00", 3, 3, "-", "-1,2|34.00", ""},
                 {"-12.34", 5, 5, "+", "12.3|4", ""},
                 {"-12.34", 4, 4, "-", "-12.|34", ""},
                 {"12.34", 3, 3, "+", "12.|34", ""},
                 {"12.34", 0, 5, "-", "-|", ""}});
    auto* unsignedAmount = new knNumFormatter(6, 2, knNumFormatter::kAllDecimals);
    CString none;
    unsignedAmount->SetLowerLimit(none, 0, knNumFormatter::GreaterOrEqual);
    ExpectTyped(unsignedAmount, {{"12.34", 3, 3, "-", "12.|34", "Value cannot be negative"}});
    Do("{Insert}");
    ExpectTyped(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals),
                {{"12.34", 3, 3, "-", "-12.|34", ""}});
    Do("{Insert}");
}

// Ctrl+C, Ctrl+X and Ctrl+V are the edit commands in every field, a number or a full field too: they are no
// characters for the formatter to refuse.
TEST_F(EditCtrlTest, TheEditKeysCopyCutAndPasteInANumberAndAFullField)
{
    const auto tryKeys = [&](knFormatter* formatter, const char* text) {
        Make(formatter);
        const int beeps = user.Beeps();
        SetWindowText(field->m_hWnd, text);
        Edit_SetSel(field->m_hWnd, 0, -1);
        Do("{Ctrl+C}");
        EXPECT_EQ(GetClipboardText(), text);
        Do("{Ctrl+X}");
        EXPECT_EQ(GetWindowText(field->m_hWnd), "");
        Do("{Ctrl+V}");
        EXPECT_EQ(GetWindowText(field->m_hWnd), text);
        Do("{Ctrl+C}");
        EXPECT_EQ(user.Beeps(), beeps) << text;
    };
    tryKeys(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals), "1,234.50");
    tryKeys(new knAlphaFormatter(5), "abcde");
}

// A field of capitals holds capitals however its letters come, and one of small letters small letters: typed,
// pasted with Ctrl+V, Shift+Insert or the menu's Paste, into a control made here or one that took over a
// dialog's item and was given its formatter later. The window puts typed and pasted letters in by itself, and
// kept them as they came: a code typed "ab" was taken as "ab" where the field promises "AB".
TEST_F(EditCtrlTest, TypedAndPastedLettersTakeTheCaseOfTheFormatter)
{
    enum Letters { Capitals, Small, AsTyped, Code };
    const auto make = [](Letters letters) -> knFormatter* {
        switch (letters) {
        case Capitals: return new knAlphaFormatter(20, 0, knAlphaFormatter::kUpperCase);
        case Small: return new knAlphaFormatter(20, 0, knAlphaFormatter::kLowerCase);
        case AsTyped: return new knAlphaFormatter(20);
        case Code: return new knAccountFormatter(1, 0, knAccountFormatter::kCapitals);
        }
        return nullptr;
    };
    struct Case {
        Letters letters;
        const char* pasted;
        const char* keys;
        const char* shown;
    };
    const auto expectTyped = [&](const Case& tried) {
        SetClipboardText(tried.pasted);
        SetWindowText(field->m_hWnd, "");
        Do(tried.keys);
        EXPECT_EQ(GetWindowText(field->m_hWnd), tried.shown) << tried.keys << " " << tried.pasted;
    };
    for (const Case& tried : {Case{Capitals, "", "ab", "AB"},
                              {Capitals, "", "m\xFCller", "M\xDCLLER"},
                              {Capitals, "zo1zo2", "ZO{Ctrl+V}", "ZOZO1ZO2"},
                              {Capitals, "x\xE9", "{Shift+Insert}", "X\xC9"},
                              {Small, "M\xDCLLER", "AB{Ctrl+V}", "abm\xFCller"},
                              {Code, "ab-cd", "ef{Ctrl+V}", "EFAB-CD"},
                              {AsTyped, "Cd", "Ab{Ctrl+V}", "AbCd"}}) {
        Make(make(tried.letters));
        expectTyped(tried);
    }
    SetClipboardText("cd");
    SendMessage(field->m_hWnd, WM_PASTE);
    EXPECT_EQ(GetWindowText(field->m_hWnd), "AbCdcd") << "as the menu pastes";

    // In overtype mode too; and the window's own style is left as it was.
    Make(make(Capitals));
    io_set_typing(1);
    EXPECT_EQ(TypeAt("ABC", 1, "x"), "AX|C");
    io_set_typing(0);
    EXPECT_EQ(GetWindowStyle(field->m_hWnd) & (ES_UPPERCASE | ES_LOWERCASE), 0u);

    knEditCtrl attached;
    attached.Attach(Add(dialog.m_hWnd, WC_EDIT, "", WS_BORDER | WS_TABSTOP, 0, {10, 100, 150, 124}));
    attached.SetFormatter(make(Capitals));
    SetFocus(attached.m_hWnd);
    user.Settle();
    SetClipboardText("m\xFCller");
    Do("ab{Ctrl+V}");
    EXPECT_EQ(GetWindowText(attached.m_hWnd), "ABM\xDCLLER");
}

// A paste that the field cannot hold whole is refused whole, aloud, as a character is when the field is full:
// cut to fit, a phone number became another ("1 234 567 8901" was taken as (123)456-7890) and a code
// another code.
TEST_F(EditCtrlTest, APasteThatDoesNotFitIsRefusedWhole)
{
    struct Case {
        knFormatter* formatter;
        const char* before;
        int start;
        int end;
        const char* pasted;
        const char* after; // null: refused
    };
    for (const Case& tried : {Case{new knPhoneFormatter(), "", 0, 0, "1 234 567 8901", nullptr},
                              {new knPhoneFormatter(), "", 0, 0, "123 456 7890", "(123)456-7890"},
                              {new knPhoneFormatter(), "555 12", 4, 6, "1234\r\nmore", "555-1234"},
                              {new knAlphaFormatter(5), "ab", 0, 0, "cdef", nullptr},
                              {new knAlphaFormatter(5), "ab", 0, 2, "cdefg", "cdefg"},
                              {new knAlphaFormatter(0), "ab", 2, 2, "cdefgh", "abcdefgh"}}) {
        Make(tried.formatter);
        const int beeps = user.Beeps();
        tried.formatter->DisplayStatus("");
        SetClipboardText(tried.pasted);
        SetWindowText(field->m_hWnd, tried.before);
        Edit_SetSel(field->m_hWnd, tried.start, tried.end);
        Do("{Ctrl+V}");
        user.Click(other);
        user.Settle();
        EXPECT_EQ(GetWindowText(field->m_hWnd), tried.after ? tried.after : tried.before) << tried.pasted;
        EXPECT_EQ(user.Beeps(), beeps + !tried.after) << tried.pasted;
        EXPECT_EQ(tried.formatter->LastErrorString(),
                  tried.after ? ""
                              : kn::Format("This field can only hold %d characters.",
                                           0 + tried.formatter->maxLength()))
            << tried.pasted;
    }
}

// A text pasted into a number goes through the formatter as typed characters do: letters are refused one by
// one, aloud, and the rest is laid out as the number it makes. Put in as it stood, it was taken on leaving
// the field (1a2b pasted became 1a2b.00, a value of 0). A number in parentheses stays negative.
TEST_F(EditCtrlTest, ATextPastedIntoANumberKeepsOnlyWhatTheNumberTakes)
{
    Make(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals));
    struct Case {
        const char* before;
        int start;
        int end;
        const char* pasted;
        const char* keys;
        const char* after;
        int beeps;
    };
    for (const Case& tried : {Case{"", 0, 0, "1a2b", "{Ctrl+V}", "12.00", 2},
                              {"", 0, 0, "1234.5", "{Shift+Insert}", "1,234.50", 0},
                              {"12.34", 0, 5, "x", "{Ctrl+V}", "12.34", 1},
                              {"5.00", 0, 1, "12", "{Ctrl+V}", "12.00", 0},
                              {"5.00", 0, 4, "(1234.5)", "{Ctrl+V}", "(1,234.50)", 0},
                              {"5.00", 0, 4, "10-20", "{Ctrl+V}", "5.00", 1},
                              {"5.00", 0, 4, "1.234,56", "{Ctrl+V}", "5.00", 1},
                              {"5.00", 0, 4, "1 234,56", "{Ctrl+V}", "5.00", 1}}) {
        const int beeps = user.Beeps();
        SetClipboardText(tried.pasted);
        SetWindowText(field->m_hWnd, tried.before);
        Edit_SetSel(field->m_hWnd, tried.start, tried.end);
        Do(tried.keys);
        user.Click(other);
        user.Settle();
        EXPECT_EQ(GetFocus(), other) << tried.pasted;
        EXPECT_EQ(GetWindowText(field->m_hWnd), tried.after) << tried.pasted;
        EXPECT_EQ(user.Beeps(), beeps + tried.beeps) << tried.pasted;
        SetFocus(field->m_hWnd);
        user.Settle();
    }
}

// A read-only amount keeps its text whatever is typed into it: a sign or a point, which are laid out here
// rather than by the control, turned 12.34 into -12.34 and .34.
TEST_F(EditCtrlTest, AReadOnlyNumberKeepsItsTextWhateverIsTyped)
{
    Make(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals), WS_BORDER | WS_TABSTOP | ES_READONLY);
    for (const auto& [start, end, keys] :
         {std::tuple{3, 3, "-"}, {0, 2, "."}, {0, 0, "5"}, {0, 5, "{Ctrl+V}"}}) {
        SetClipboardText("99");
        SetWindowText(field->m_hWnd, "12.34");
        Edit_SetSel(field->m_hWnd, start, end);
        Do(keys);
        EXPECT_EQ(GetWindowText(field->m_hWnd), "12.34") << keys;
    }
}

// Nor do the arrow keys step a read-only date, as they step one that may be changed.
TEST_F(EditCtrlTest, AReadOnlyDateKeepsItsTextOnTheArrowKeys)
{
    Make(new knFullDateFormatter, WS_BORDER | WS_TABSTOP | ES_READONLY);
    for (const char* keys : {"{Up}", "{Down}"}) {
        SetWindowText(field->m_hWnd, "03/15/2026");
        const std::string shown = GetWindowText(field->m_hWnd);
        Edit_SetSel(field->m_hWnd, 0, 0);
        Do(keys);
        EXPECT_EQ(GetWindowText(field->m_hWnd), shown) << keys;
    }
}

// A full date set into a field of a month and a year shows as it was set, and leaving the field says what is
// wrong with it: cut to fit, "12-25-24" showed as a month of the year 2524 and was taken so.
TEST_F(EditCtrlTest, AWholeDateSetIntoAMonthAndYearIsNotCutIntoAnother)
{
    auto* formatter = new knMonthYearFormatter;
    Make(formatter);
    SetWindowText(field->m_hWnd, "12-25-24");
    EXPECT_EQ(GetWindowText(field->m_hWnd), "12-25-24");
    user.Click(other);
    user.Settle();
    EXPECT_EQ(GetFocus(), field->m_hWnd);
    EXPECT_EQ(formatter->LastErrorString(), "Too many separators");
}
