/*
 * Types keys into a dialog and a property sheet with one number field and checks which questions
 * appear, how the window closes and which pages are applied. Both are built from the same form
 * template, so one table layout and one Check serve them. A further test follows help requests
 * from the keyboard and the mouse to the application.
 */
#include "appframe/dialogs.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/desktop.h"
#include "tests/support/application.h"
#include "tests/windows/fixture.h"

namespace kn::test {
namespace {

constexpr UINT kForm = 40;
constexpr int kCount = 12;
const Resource<DialogTemplate>
    kTemplate(kForm, {"Options", {120, 40}, {{WC_EDIT, "", kCount, {5, 5, 80, 12}, WS_BORDER | WS_TABSTOP}}});

// Works for a dialog as well as a page, since both take the template's number. The field is a
// short, which is where the range in the error text comes from.
template <class Base>
struct Form : Base {
    Form() : Base(kForm) {}
    void DoDataExchange(CDataExchange* exchange) override { this->DDX_Text(exchange, kCount, count); }

    short count = 1;
};

struct Page : Form<knPropertyPage> {
    // Counts the calls and, being nonzero, also reports success.
    BOOL OnApply() override { return ++applied; }

    int applied = 0;
};

struct Dialogs : WindowTest {
    struct Case {
        const char* keys;
        std::vector<int> answers;
        std::string asked;
        int result; // 0: it stays open
        int applied = 0;
    };

    void Check(CDialog& dialog, const Case& tried)
    {
        // Boxes pile up over the cases of a test, so only those added from here on belong to this
        // one.
        const size_t before = user.Boxes().size();
        for (const int answer : tried.answers)
            user.AnswerBox(answer);
        user.Type(tried.keys);
        // Runs after the keys and ends a dialog that is still open with 0. That is how a case
        // tells "stays open" from a result the keys produced.
        user.Then([&] { dialog.EndDialog(0); });
        EXPECT_EQ(dialog.DoModal(), tried.result) << tried.keys;
        user.Settle();
        std::string asked;
        for (size_t box = before; box < user.Boxes().size(); ++box)
            asked += user.Boxes()[box].text;
        EXPECT_EQ(asked, tried.asked) << tried.keys;
    }

    const std::string save = "Save changes to Options?", cancel = "Cancel changes to Options?";
    const std::string invalid = "Enter a whole number from -32768 to 32767.";

    // Records help requests instead of opening help, so a test can compare context and command.
    struct Helper : Application {
        void WinHelp(DWORD context, UINT command) override { asked.emplace_back(context, command); }
        std::vector<std::pair<DWORD, UINT>> asked;
    } application;
};

TEST_F(Dialogs, ADialogAsksBeforeChangesAreLost)
{
    // The second case edits the field but restores its value, and no question follows: what counts
    // is the value, not the typing.
    for (const Case& tried : {Case{"{Esc}", {}, "", IDCANCEL},
                              {"2{Backspace}1{Alt+F4}", {}, "", IDCANCEL},
                              {"2{Esc}", {IDYES}, cancel, IDCANCEL},
                              {"2{Esc}", {IDNO}, cancel, 0},
                              {"2{Alt+F4}", {IDYES}, save, IDOK},
                              {"2{Alt+F4}", {IDNO}, save, IDCANCEL},
                              {"2{Alt+F4}", {IDCANCEL}, save, 0},
                              {"x{Alt+F4}", {IDOK}, invalid, 0}}) {
        Form<knDialog> dialog;
        Check(dialog, tried);
    }
}

TEST_F(Dialogs, ASheetAppliesTheShownPagesThatChanged)
{
    // Closing with Yes applies the changed page but still returns IDCANCEL, whereas the dialog
    // above returns IDOK for the same keys.
    for (const Case& tried : {Case{"2{Ctrl+Tab}{Alt+O}", {}, "", IDOK, 1},
                              {"x{Enter}", {IDOK}, invalid, 0},
                              {"2{Ctrl+Tab}{Esc}", {IDYES}, cancel, IDCANCEL},
                              {"2{Esc}", {IDNO}, cancel, 0},
                              {"2{Alt+F4}", {IDYES}, save, IDCANCEL, 1},
                              {"2{Alt+F4}", {IDNO}, save, IDCANCEL},
                              {"2{Alt+F4}", {IDCANCEL}, save, 0}}) {
        // One page is changed, one is at most visited and one is never shown. The last is not
        // applied even when it is marked as modified. The pages are declared before the sheet, so
        // they outlive it.
        Page first, unchanged, unseen;
        knPropertySheet sheet("Options");
        for (Page* page : {&first, &unchanged, &unseen})
            sheet.AddPage(page);
        unseen.SetModified(tried.result == IDOK);
        Check(sheet, tried);
        EXPECT_THAT((std::array{first.applied, unchanged.applied, unseen.applied}),
                    ElementsAre(tried.applied, 0, 0))
            << tried.keys;
    }
}

TEST_F(Dialogs, HelpIsAskedForTheWindowOrTheControl)
{
    Page page;
    knPropertySheet sheet("Options");
    sheet.AddPage(&page);
    user.Type("{F1}{Alt+H}");
    user.Then([&] {
        const LPARAM point = PackPoint(GetWindowPlace(page.GetDlgItem(kCount)).TopLeft());
        // The context joins control and form: 12 in the low word and 40 in the high word make
        // 2621452. An id set on the control itself takes precedence, as the 77 shows.
        EXPECT_EQ(SendMessage(page.m_hWnd, WM_HELPHITTEST, 0, point), MAKELONG(kCount, kForm));
        SetWindowContextHelpId(page.GetDlgItem(kCount), 77);
        EXPECT_EQ(SendMessage(page.m_hWnd, WM_HELPHITTEST, 0, point), 77);
        user.Type("{Esc}");
    });
    sheet.DoModal();
    EXPECT_THAT(application.asked, ElementsAre(std::pair(MAKELONG(kCount, kForm), HELP_CONTEXTPOPUP),
                                               std::pair(MAKELONG(0, kForm), HELP_CONTEXT)));

    // A window without a form number has no context to offer, so its help button leads to a
    // message instead of a request.
    knWithHelp<CWnd> nameless;
    nameless.Create({.style = kPopup, .rect = {0, 0, 200, 100}});
    nameless.HelpHandler().CreateHelpButton(POINT{10, 10});
    user.AcknowledgeBoxes();
    user.Click(nameless.HelpHandler().Button());
    user.Settle();
    EXPECT_EQ(user.Boxes().at(0).text, "Help not available.");
}

} // namespace
} // namespace kn::test
