#include "folders/control.h"
#include "folders/custom_list.h"
#include "platform/gui/windows.h"
#include "platform/sys/detail/faults.h"
#include "tests/select/picker_fixture.h"

namespace kn::test {
namespace {

class CustomLists : public PickerTest {
public:
    CustomLists() { Store("B,A,B,Main"); }

    static void Store(const char* list)
    {
        xc_put_custom_list(kJobKind, list);
        const short file = xc_create_control_file(ControlFileMode::Write);
        EXPECT_EQ(xc_wr_control_file(file), 1);
        xc_cls_control_file(file);
    }

    // As the control file has it, read afresh.
    static std::string Stored()
    {
        xc_free_control_object();
        const short file = xc_open_control_file(ControlFileMode::Read);
        CString list;
        xc_get_custom_list(kJobKind, list);
        xc_cls_control_file(file);
        return list.str();
    }

    static HWND Dialog() { return gui::TestDriver::Find("Custom List Setup"); }
    static HWND Item(int id) { return GetDlgItem(Dialog(), id); }
    static std::vector<std::string> Values()
    {
        std::vector<std::string> values;
        for (int index = 0; index < List_GetCount(Item(102)); ++index)
            values.push_back(List_GetText(Item(102), index));
        return values;
    }
    static std::string DefaultValue()
    {
        const int chosen = List_GetCurSel(Item(108));
        return chosen < 0 ? "" : List_GetText(Item(108), chosen);
    }
};

using testing::ElementsAre;

TEST_F(CustomLists, AddChangeDeleteMoveAndTheDefaultReachTheControlFile)
{
    user.AcknowledgeBoxes();
    user.Then([&] {
        EXPECT_EQ(GetWindowText(Item(101)), "Job:");
        EXPECT_THAT(Values(), ElementsAre("A", "B", "Main"));
        EXPECT_EQ(DefaultValue(), "B");
        EXPECT_EQ(List_GetCurSel(Item(102)), 1);
        Screenshot(Dialog(), "custom-list");
        // After B: a value, refused while it holds a comma or is there already.
        user.Type("{Alt+A}C,D{Enter}");
    });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "'C,D' cannot be in the list: a comma separates its values.");
        EXPECT_EQ(GetClassName(GetFocus()), "edit");
        user.Type("a{Enter}");
    });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "'a' is already in the list.");
        user.Type("  Cee  {Enter}");
    });
    user.Then([&] {
        EXPECT_THAT(Values(), ElementsAre("A", "B", "Cee", "Main"));
        EXPECT_EQ(List_GetCurSel(Item(102)), 2);
        // Up once; then change the default B into Bee; Esc while changing A keeps it.
        user.Type("{Alt+U}");
    });
    user.Then([&] {
        EXPECT_THAT(Values(), ElementsAre("A", "Cee", "B", "Main"));
        EXPECT_EQ(DefaultValue(), "B");
        SetFocus(Item(102));
        user.Type("{Down}{Alt+C}{End}ee{Enter}");
    });
    user.Then([&] {
        EXPECT_EQ(DefaultValue(), "Bee");
        SetFocus(Item(102));
        user.Type("{Home}{Alt+C}Zed{Esc}");
    });
    user.Then([&] {
        EXPECT_THAT(Values(), ElementsAre("A", "Cee", "Bee", "Main"));
        SetFocus(Item(102));
        user.Type("{Home}{Alt+L}");
    });
    user.Then([&] {
        EXPECT_THAT(Values(), ElementsAre("Cee", "Bee", "Main"));
        user.Click(Item(IDOK));
    });
    xcl_edit_custom_list(kJobKind, nullptr);
    EXPECT_EQ(Stored(), "Bee,Cee,Bee,Main");
}

TEST_F(CustomLists, TheHooksLimitTheListKeepItsRequiredValuesAndMayRefuseIt)
{
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{End}{Alt+L}"); });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "'Main' is a required item.  It cannot be deleted.");
        SetFocus(Item(102));
        user.Type("{Alt+C}");
    });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "'Main' is a required item.  It cannot be changed.");
        user.Type("{Alt+A}Four{Enter}{Alt+A}");
    });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "Job is restricted to 4 items.  Cannot add any more items.");
        user.Click(Item(IDOK));
    });
    xcl_edit_custom_list(kJobKind, "XX");
    EXPECT_EQ(Stored(), "B,A,B,Main,Four");

    // A refused list, or a refused dialog, leaves the file as it was.
    user.Then([&] { user.Type("{Home}{Alt+C}Bad{Enter}"); });
    user.Then([&] { user.Click(Item(IDOK)); });
    xcl_edit_custom_list(kJobKind, "XX");
    EXPECT_EQ(Stored(), "B,A,B,Main,Four");
    Store("closed,A");
    xcl_edit_custom_list(kJobKind, "XX");
    EXPECT_EQ(Stored(), "closed,A");
}

TEST_F(CustomLists, WithoutALibraryOrItsHooksTheDialogRunsPlainly)
{
    for (const char* application : {"QQ", "YY", ""}) {
        user.Then([&] { user.Type("{Alt+A}New{Enter}{Alt+A}More{Enter}"); });
        user.Then([&] { user.Click(Item(IDOK)); });
        Store("B,A,B,Main");
        xcl_edit_custom_list(kJobKind, application);
        EXPECT_EQ(Stored(), "B,A,B,New,More,Main") << application;
    }
}

TEST_F(CustomLists, TheDefaultIsTheValueItselfBeforeOneThatBeginsWithIt)
{
    // Before a value that differs from it only in the case of its letters, accented ones too, the default is
    // the value as it stands.
    for (const cListContainer& stored : {cListContainer{"A", "AB", "A"}, cListContainer{"ABC", "abc", "ABC"},
                                         cListContainer{"Zo\xEB", "ZO\xCB", "Zo\xEB"}}) {
        cListContainer list = stored;
        user.Then([&] {
            EXPECT_EQ(DefaultValue(), stored.front().str());
            user.Type("{Enter}");
        });
        xcl_run_custom_list_dialog("Kind:", 6, &list, nullptr, kJobKind);
        EXPECT_EQ(list, stored);
    }
    cListContainer list{"A", "AB", "A"};

    // Deleting everything is refused on OK, and the list stays.
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{Alt+L}{Alt+L}"); });
    user.Then([&] { user.Click(Item(IDOK)); });
    xcl_run_custom_list_dialog("Kind:", 6, &list, nullptr, kJobKind);
    EXPECT_EQ(user.BoxTexts().back(), "Must have at least one item in the list.");
    EXPECT_THAT(list, ElementsAre("A", "AB", "A"));
}

// The combo box of a field that offers the list holds 999 items, and offers no more of a longer one.
TEST_F(CustomLists, AListHoldsNoMoreValuesThanAComboBox)
{
    std::string values = "v1";
    for (int n = 1; n <= 999; ++n)
        values += ",v" + std::to_string(n);
    Store(values.c_str());
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{End}{Alt+A}"); });
    user.Then([&] {
        EXPECT_FALSE(IsWindowVisible(GetFocus()) && GetClassName(GetFocus()) == "edit")
            << "no value is added";
        user.Click(Item(IDOK));
    });
    xcl_edit_custom_list(kJobKind, nullptr);
    ASSERT_FALSE(user.BoxTexts().empty());
    EXPECT_EQ(user.BoxTexts().back(), "Job is restricted to 999 items.  Cannot add any more items.");
    EXPECT_EQ(Stored(), values);
}

// A list that another program stored in a spacing of its own stays as it was unless the user changes it:
// Cancel, or OK with nothing changed, writes nothing.
TEST_F(CustomLists, AListStoredUntidilyStaysAsItWasUnlessChanged)
{
    for (const int button : {IDCANCEL, IDOK}) {
        Store("B, A, B,");
        user.Then([&] { user.Click(Item(button)); });
        xcl_edit_custom_list(kJobKind, nullptr);
        EXPECT_EQ(Stored(), "B, A, B,") << (button == IDOK ? "OK" : "Cancel");
    }
    user.Then([&] { user.Type("{Alt+A}C{Enter}"); });
    user.Then([&] { user.Click(Item(IDOK)); });
    xcl_edit_custom_list(kJobKind, nullptr);
    EXPECT_EQ(Stored(), "B,A,B,C");
}

// A list that could not be written is not shown as if it had been: the lists go on showing what the file has.
TEST_F(CustomLists, AListThatCannotBeWrittenIsDroppedFromTheCopy)
{
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{Alt+A}New{Enter}"); });
    user.Then([&] { user.Click(Item(IDOK)); });
    {
        const ScopedFault fault(DiskOperation::Write, 1);
        xcl_edit_custom_list(kJobKind, nullptr);
    }
    EXPECT_FALSE(user.BoxTexts().empty()) << "the failure is told";
    CString shown;
    xc_get_custom_list(kJobKind, shown);
    EXPECT_EQ(shown.str(), "B,A,B,Main");
    EXPECT_EQ(Stored(), "B,A,B,Main");
}

} // namespace
} // namespace kn::test
