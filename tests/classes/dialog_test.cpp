/*
 * Runs modal dialogs and a property sheet with a simulated user and compares the members before
 * and after. DoModal does not return until the dialog closes, so the steps are queued on the user
 * first and run while it is open, in the order they were queued. Values pass between members and
 * controls through DoDataExchange, which serves both directions. The checks after DoModal see what
 * was saved, or what was kept after a cancel.
 */
#include "platform/gui/classes.h"
#include "platform/gui/resources.h"
#include "tests/windows/fixture.h"

namespace {

enum { kName = 100, kCount, kRate, kPaid, kCash, kCheque, kRegion };
enum : UINT { kOrder = 1, kFirstPage, kSecondPage };

constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP;

// WS_GROUP on Cash opens the radio group and WS_GROUP on the combo box closes it, so the group's
// index runs from 0 for Cash to 1 for Cheque.
const Resource<DialogTemplate> kOrderTemplate(
    kOrder, {"Order",
             {160, 140},
             {
                 {WC_EDIT, "", kName, {5, 5, 80, 12}, kEdit},
                 {WC_EDIT, "", kCount, {5, 20, 80, 12}, kEdit},
                 {WC_EDIT, "", kRate, {5, 35, 80, 12}, kEdit},
                 {WC_BUTTON, "&Paid", kPaid, {5, 50, 80, 12}, BS_AUTOCHECKBOX | WS_TABSTOP},
                 {WC_BUTTON, "&Cash", kCash, {5, 65, 80, 12}, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                 {WC_BUTTON, "C&heque", kCheque, {5, 80, 80, 12}, BS_AUTORADIOBUTTON},
                 {WC_COMBOBOX, "", kRegion, {5, 95, 80, 12}, WS_GROUP | WS_TABSTOP},
             }});
// This page is the wider one and the second the taller, so a sheet sized for one alone would cut
// off the other.
const Resource<DialogTemplate>
    kFirstTemplate(kFirstPage, {"First", {200, 60}, {{WC_EDIT, "", kCount, {5, 5, 80, 12}, kEdit}}});
const Resource<DialogTemplate>
    kSecondTemplate(kSecondPage, {"Second", {120, 90}, {{WC_EDIT, "", kCount, {5, 5, 80, 12}, kEdit}}});

struct Order : CDialog {
    Order() : CDialog(kOrder) {}

    BOOL OnInitDialog() override
    {
        // The list must be filled before the base call, which loads the members into the controls
        // and has to find "North" there. "North East" stands ahead of it, so a search by prefix
        // would pick the wrong entry.
        for (const char* text : {"North East", "North", "South"})
            List_InsertString(GetDlgItem(kRegion), -1, text);
        return CDialog::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Text(exchange, kName, name);
        DDX_Text(exchange, kCount, count);
        DDX_Text(exchange, kRate, rate);
        DDX_Check(exchange, kPaid, paid);
        DDX_Radio(exchange, kCash, method);
        DDX_CBString(exchange, kRegion, region);
    }

    CString name = "old", region = "North";
    short count = 3;
    double rate = 100000;
    // 7 matches neither radio button, so the dialog starts from an index outside the group.
    int paid = 0, method = 7;
};

struct Page : CPropertyPage {
    using CPropertyPage::CPropertyPage;
    void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, kCount, count); }
    BOOL OnApply() override { return applied = true; }

    int32_t count = 0;
    bool applied = false;
};

using Dialogs = WindowTest;

TEST_F(Dialogs, ValuesGoInAndComeBackWhileTheOwnerWaits)
{
    const HWND owner = Plain("owner");
    Order order;
    user.Then([&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetWindowText(order.GetDlgItem(kRate)), "100000");
        // Tabbing into a field selects its text, so typing replaces it. The blanks around -12 are
        // accepted, Alt+P ticks Paid, and Alt+H picks Cheque, which saves 1 as the method.
        user.Type("Smith{Tab} -12 {Tab}0.1{Alt+P}{Alt+H}{Enter}");
    });
    EXPECT_EQ(order.DoModal(), IDOK);
    EXPECT_EQ(std::tie(order.name, order.count, order.rate, order.paid, order.method, order.region),
              std::tuple("Smith", -12, 0.1, 1, 1, "North"));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);

    user.Then([&] { user.ClickCloseBox(order.m_hWnd); });
    EXPECT_EQ(order.DoModal(), IDCANCEL);
    // No template has the number 99, so the dialog cannot be made and DoModal reports -1.
    EXPECT_EQ(CDialog(99).DoModal(), -1);
}

TEST_F(Dialogs, ABadNumberKeepsTheDialogOpenAtItsControl)
{
    user.AcknowledgeBoxes();
    // 40000 is past the 32767 a short can hold, 1.5 is not whole, and the others are empty, have a
    // trailing letter, or are not finite.
    for (const auto& [id, typed] :
         {std::pair{kCount, "40000"}, {kCount, "1.5"}, {kCount, ""}, {kRate, "1x"}, {kRate, "inf"}}) {
        Order order;
        // The same user serves all rows, so the boxes are counted against those already seen.
        const size_t boxes = user.Boxes().size();
        user.Then([&] {
            SetWindowText(order.GetDlgItem(id), typed);
            user.Type("{Enter}");
        });
        // Enter has been refused by now and the dialog is still open. Esc is needed to end it, and
        // the members must keep 3 and 100000.
        user.Then([&] {
            EXPECT_EQ(GetFocus(), order.GetDlgItem(id)) << typed;
            user.Type("{Esc}");
        });
        EXPECT_EQ(order.DoModal(), IDCANCEL) << typed;
        EXPECT_EQ(user.Boxes().size(), boxes + 1) << typed;
        EXPECT_EQ(std::tie(order.count, order.rate), std::tuple(3, 100000)) << typed;
    }
}

TEST_F(Dialogs, APageIsMadeWhenShownAndSavedWhenLeft)
{
    user.AcknowledgeBoxes();
    Page first(kFirstPage), second(kSecondPage), unseen(kSecondPage);
    CPropertySheet sheet("Options");
    for (Page* page : {&first, &second, &unseen})
        sheet.AddPage(page);
    // Reads the sheet's handle when it runs, since the window does not exist until DoModal. The
    // negative inflation moves the click 5 pixels inside the tab.
    const auto clickSecondTab = [&] {
        const HWND tabs = GetChildWindows(sheet.m_hWnd).front();
        user.Click(tabs, TabCtrl_GetItemRect(tabs, 1).Inflated(-5, -5).TopLeft());
    };

    // "x" is not a number, so both this key and the click below fail to leave the page. That makes
    // two boxes, and the second page has no window yet.
    user.Type("x{Ctrl+Tab}");
    user.Then(clickSecondTab);
    user.Then([&] {
        EXPECT_EQ(user.Boxes().size(), 2u);
        EXPECT_FALSE(second.m_hWnd);
        user.Type("11");
        clickSecondTab();
    });
    user.Then([&] {
        EXPECT_EQ(first.count, 11);
        EXPECT_FALSE(IsWindowVisible(first.m_hWnd));
        user.Type("22{Tab}");
    });
    user.Then([&] {
        EXPECT_EQ(GetFocus(), sheet.GetDlgItem(IDOK));
        user.Type("{Enter}");
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(second.count, 22);
    // The page that was not visited has no window and no values to save, so its OnApply is not
    // called.
    EXPECT_THAT((std::array{first.applied, second.applied, unseen.applied}), ElementsAre(true, true, false));
}

} // namespace
