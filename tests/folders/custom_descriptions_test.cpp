// Custom Descriptions: the company's own form of the shared fields, kept in its control file.
#include "appframe/command.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/custom_descriptions.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/detail/faults.h"
#include "tests/folders/acme.h"
#include "tests/screen/fixture.h"

#include <functional>

namespace kn::test {
namespace {

using namespace folders;

// A line of the field table: number, application, description, type, width of 20 at most and 15 shown,
// "Y" for each thing that may change, and a custom list.
std::string FieldLine(int number, std::string_view code, std::string_view description,
                      std::string_view changes, std::string_view list = "")
{
    std::string line = Format("%3d %-2s %-15s A   20 15     ", number, std::string(code).c_str(),
                              std::string(description).c_str());
    for (const char change : changes)
        line += std::string(1, change) + ' ';
    line.resize(44, ' ');
    return line + (list.empty() ? "" : " " + std::string(list));
}

std::string Repeated(std::string_view keys, int times)
{
    std::string repeated;
    while (times-- > 0)
        repeated += keys;
    return repeated;
}

void PutFieldTable(const std::vector<std::string>& lines)
{
    std::string table;
    for (const std::string& line : lines)
        table += line + "\r\n";
    PutFile(std::string(kSystemFolder) + R"(\misc\kn.fld)", table);
    x_free_knfield_table();
    x_load_knfield_table();
}

// The lines sort by application, those without one first; "fixed" may not change at all and is left out.
struct Field {
    enum : short {
        LockedDescription = 1,
        ShortDescription = 5,
        ShortWidth,
        RegionDescription = 9,
        RegionWidth,
        RegionRight,
        RegionCapitals,
        RegionList
    };
};

class CustomDescriptions : public Screens {
protected:
    CustomDescriptions()
    {
        user.AcknowledgeBoxes();
        PutFieldTable({FieldLine(20, "CD", "region", "YYYY", "North,North,South,East"),
                       FieldLine(21, "CD", "fixed", "NNNN"), FieldLine(22, "", "short", "YY"),
                       FieldLine(23, "", "locked", "NY")});
        EXPECT_TRUE(StartAcme());
        EXPECT_TRUE(WriteFirstControlFile());
    }

    // Starts the task, which runs on once the window is shown.
    void Open()
    {
        task->Start();
        ASSERT_EQ(task->Status(), knTask::Running);
        list = xw_active_window();
    }

    // As the user does it: into the field, and the old text out.
    void Retype(short field, std::string_view text)
    {
        user.Then([=, this] {
            xw_set_active_field(list, field);
            user.Type(Repeated("{Delete}", 20) + std::string(text));
        });
    }
    void Keys(short field, std::string keys)
    {
        user.Then([=, this] {
            xw_set_active_field(list, field);
            user.Type(keys);
        });
    }
    // Runs what was queued, and the window's end.
    void Finish(std::string keys)
    {
        user.Then([=, this] { user.Type(keys); });
        user.Settle();
    }

    // As another program stores it in the control file.
    static void StoreElsewhere(const std::function<void()>& change)
    {
        const short file = xc_open_control_file(ControlFileMode::Write);
        change();
        ASSERT_TRUE(xc_wr_control_file(file));
        xc_cls_control_file(file);
    }
    static void StoreSection(short field, short width, const char* description)
    {
        StoreElsewhere([&] {
            xc_section_def area{.width = width};
            CopyText(area.description, description);
            xc_put_section_def(field, 0, &area);
        });
    }
    static xc_section_def Stored(short field)
    {
        xc_init_control_file();
        EXPECT_TRUE(LoadControlFile());
        xc_section_def whole{};
        xc_get_section_def(field, 0, &whole);
        return whole;
    }
    static std::string StoredList(short field)
    {
        xc_init_control_file();
        EXPECT_TRUE(LoadControlFile());
        CString list;
        xc_get_custom_list(field, list);
        return list.str();
    }
    static std::string Kept() { return Contents(R"(C:\ACME\kn.ctl)"); }

    knTask* const task = new knCustomDescriptionsTask;
    short list = 0;
};

TEST_F(CustomDescriptions, ChangesAreStoredAndTheDefaultsRemoveThem)
{
    Open();
    Retype(Field::RegionDescription, "Area");
    Retype(Field::RegionWidth, "12");
    Keys(Field::RegionCapitals, " ");
    user.Then([&] {
        Photograph(GetParent(_xw_get_hwnd(list)), "custom-descriptions");
        user.Type("{F2}");
    });
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(xw_num_windows(0), 1) << "both windows are closed";
    // The records are packed: their numbers are compared as copies.
    xc_section_def area = Stored(20);
    EXPECT_STREQ(area.description, "Area");
    EXPECT_EQ(+area.width, 12);
    EXPECT_EQ(+area.capitals, 1);
    EXPECT_EQ(+area.right_justify, 0);
    EXPECT_EQ(user.BoxTexts().back(),
              "Changing the Area Capitals\roption may cause incompatibilities with existing data.");

    // Back to what the field table says: the company keeps nothing.
    Open();
    Retype(Field::RegionDescription, "region");
    Retype(Field::RegionWidth, "15");
    Keys(Field::RegionCapitals, " ");
    Finish("{F2}");
    EXPECT_STREQ(Stored(20).description, "");
    EXPECT_EQ(application.asked, (std::vector<std::string>{"descriptions", "descriptions"}));
}

// A definition without a description is none: where the user empties the description, the field table's
// stands, and the width changed beside it is kept.
TEST_F(CustomDescriptions, AnEmptiedDescriptionIsTheFieldTablesAndTheWidthHolds)
{
    Open();
    Retype(Field::RegionDescription, "   ");
    Retype(Field::RegionWidth, "12");
    Finish("{F2}");
    const xc_section_def stored = Stored(20);
    EXPECT_STREQ(stored.description, "region");
    EXPECT_EQ(+stored.width, 12);
    EXPECT_EQ(xk_width(20, 0), 12);
}

// A width above the largest, which OK takes before the field has refused it, is refused then: the user is
// back in the field, and nothing is stored until a width the field takes. So it is whether the user is still
// in the field, or has gone on to the line below with Down, which leaves a field as it stands.
TEST_F(CustomDescriptions, AWidthAboveTheLargestIsRefusedOnOk)
{
    const struct {
        short field, number;
        const char* away;
        int width;
    } cases[] = {{Field::RegionWidth, 20, "", 18}, {Field::ShortWidth, 22, "{Down}", 17}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.away);
        Open();
        Retype(each.field, "25");
        user.Then([&] { user.Type(std::string(each.away) + "{F2}"); });
        user.Then([&] {
            EXPECT_EQ(task->Status(), knTask::Running);
            EXPECT_EQ(xw_active_field(list), each.field);
            EXPECT_EQ(TextOfField(list, each.field), "25");
            user.Type("{Backspace}{Backspace}" + std::to_string(each.width));
        });
        Finish("{F2}");
        EXPECT_EQ(task->Status(), knTask::Idle);
        EXPECT_EQ(+Stored(each.number).width, each.width);
    }
    EXPECT_EQ(user.BoxTexts(), std::vector<std::string>(2, "Number too large."));
}

// What a line keeps that it does not show, as another application or program may have stored it, stays when
// another setting of the line changes: a description longer than the line shows, when only the width changes;
// a width wider than the field table's largest (as the sections that an application's format dialog gives a
// field may make it), when the capitals change.
TEST_F(CustomDescriptions, WhatALineDoesNotShowStaysWhenAnotherSettingChanges)
{
    const struct {
        short width;
        const char* description;
        std::function<void()> change;
        short widthAfter, capitalsAfter;
    } cases[] = {
        {15, "Verkaufsgebiet Z\xFCrich-Ost", [this] { Retype(Field::RegionWidth, "12"); }, 12, 0},
        {24, "Area", [this] { Keys(Field::RegionCapitals, " "); }, 24, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.description);
        ASSERT_NO_FATAL_FAILURE(StoreSection(20, each.width, each.description));
        Open();
        each.change();
        Finish("{F2}");
        const xc_section_def stored = Stored(20);
        EXPECT_STREQ(stored.description, each.description);
        EXPECT_EQ(+stored.width, each.widthAfter);
        EXPECT_EQ(+stored.capitals, each.capitalsAfter);
    }
}

TEST_F(CustomDescriptions, TheListIsChosenInItsLineEditedAndSetBack)
{
    // The item chosen in the line becomes the list's default.
    Open();
    Keys(Field::RegionList, "{Down}");
    Finish("{F2}");
    EXPECT_EQ(StoredList(20), "South,North,South,East");

    // The dialog adds a value.
    Open();
    Keys(Field::RegionList, "{Alt+L}");
    user.Then([&] {
        EXPECT_EQ(GetWindowText(GetDlgItem(gui::TestDriver::Find("Custom List Setup"), 101)), "CD Region:");
        user.Type("{Alt+A}West{Enter}");
    });
    user.Then([&] { user.Click(GetDlgItem(gui::TestDriver::Find("Custom List Setup"), IDOK)); });
    Finish("{F2}");
    EXPECT_EQ(StoredList(20), "South,North,South,West,East");

    // Edited back to the field table's list, the company's list is removed.
    Open();
    Keys(Field::RegionList, "{Alt+L}");
    user.Then([&] {
        const HWND dialog = gui::TestDriver::Find("Custom List Setup");
        SetFocus(GetDlgItem(dialog, 102));
        user.Type("{Home}{Down}{Down}{Alt+L}");
    });
    user.Then([&] { user.Click(GetDlgItem(gui::TestDriver::Find("Custom List Setup"), IDOK)); });
    Keys(Field::RegionList, "{Up}");
    Finish("{F2}");
    EXPECT_EQ(StoredList(20), "");
}

// A list that another program stored in a spacing of its own is the same list to the user: the dialog left
// without a change neither rewrites it on OK nor makes Cancel ask about changes.
TEST_F(CustomDescriptions, AListStoredInAnotherSpacingStaysAsItWasUnlessChanged)
{
    const std::string stored = "South, North, South, East,";
    StoreElsewhere([&] { xc_put_custom_list(20, stored.c_str()); });
    const auto leaveTheDialog = [&] {
        Keys(Field::RegionList, "{Alt+L}");
        user.Then([&] { user.Click(GetDlgItem(gui::TestDriver::Find("Custom List Setup"), IDCANCEL)); });
    };
    Open();
    leaveTheDialog();
    user.AnswerBox(IDYES); // should it ask
    Finish("{Esc}");
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(user.BoxTexts(), std::vector<std::string>{});

    Open();
    leaveTheDialog();
    Retype(Field::ShortDescription, "Brief");
    Finish("{F2}");
    EXPECT_STREQ(Stored(22).description, "Brief");
    EXPECT_EQ(StoredList(20), stored);
}

TEST_F(CustomDescriptions, CancelAndARefusingApplicationLeaveTheFileAsItWas)
{
    const std::string before = Kept();
    Open();
    Retype(Field::ShortDescription, "Brief");
    user.AnswerBox(IDNO); // "Cancel changes?"
    user.Then([&] { user.Type("{Esc}"); });
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Running) << "No stays";
    user.AnswerBox(IDYES);
    Finish("{Esc}");
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(Kept(), before);

    application.agrees = false;
    Open();
    Retype(Field::ShortDescription, "Brief");
    Retype(Field::ShortWidth, "9");
    Finish("{F2}");
    EXPECT_EQ(Kept(), before);
    EXPECT_EQ(application.asked, (std::vector<std::string>{"descriptions", "descriptions back"}));
    xc_section_def copy{};
    xc_get_section_def(22, 0, &copy);
    EXPECT_STREQ(copy.description, "") << "the copy is read again";
}

TEST_F(CustomDescriptions, TheCloseBoxAsksWhetherToSave)
{
    const std::string before = Kept();
    Open();
    Retype(Field::ShortDescription, "Brief");
    const auto close = [&] {
        user.Then([&] { user.ClickCloseBox(_xw_get_hwnd(xw_active_relative(list))); });
    };
    user.AnswerBox(IDCANCEL);
    close();
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Running);
    // No leaves without the second question.
    user.AnswerBox(IDNO);
    close();
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(user.BoxTexts(),
              (std::vector<std::string>{"Do you want to save changes to Custom Descriptions?",
                                        "Do you want to save changes to Custom Descriptions?"}));
    EXPECT_EQ(Kept(), before);

    user.AnswerBox(IDYES);
    Open();
    Retype(Field::ShortDescription, "Brief");
    close();
    user.Settle();
    EXPECT_STREQ(Stored(22).description, "Brief");
}

TEST_F(CustomDescriptions, AFailedWriteDropsTheChangesFromTheCopy)
{
    Open();
    Retype(Field::ShortDescription, "Brief");
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        Finish("{F2}");
    }
    xc_section_def copy{};
    xc_get_section_def(22, 0, &copy);
    EXPECT_STREQ(copy.description, "");
}

// The keys are refused, and so are the frame's Paste, Cut and Undo, whose change OK would not keep.
TEST_F(CustomDescriptions, ADescriptionThatMayNotChangeRefusesTheKeysAndTheEditCommands)
{
    auto *cut = new knAction("Cut", 2010), *paste = new knAction("Paste", 2030),
         *undo = new knAction("Undo", 2040);
    SetClipboardText("Pasted");
    Open();
    Keys(Field::LockedDescription, "x{Backspace}{Delete}");
    user.Then([&] {
        EXPECT_EQ(TextOfField(list, Field::LockedDescription), "locked");
        EXPECT_EQ(user.Beeps(), 3);
        EXPECT_EQ(StatusText(), "Cannot change the description for this field.");
        for (knAction* command : {paste, undo, cut}) {
            xw_set_active_field(list, Field::ShortDescription);
            xw_set_active_field(list, Field::LockedDescription);
            user.Settle();
            const int heard = user.Beeps();
            command->Invoke();
            EXPECT_EQ(TextOfField(list, Field::LockedDescription), "locked") << command->Name().str();
            EXPECT_EQ(user.Beeps() - heard, command == paste ? 1 : 0) << command->Name().str();
        }
        user.Type("{Esc}");
    });
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle) << "nothing changed: nothing is asked";
}

// A click that no field takes, in the label it goes on quietly; from the description to the width it
// beeps. The window hears it as the layer tells it: half row, half column, row and column.
TEST_F(CustomDescriptions, AClickFromTheDescriptionToTheWidthBeeps)
{
    Open();
    user.Then([&] {
        xw_wind_def definition;
        xw_get_window_def(list, &definition);
        const auto click = [&](short row, short column) {
            definition.message_fun(list, InputEvent::MouseDown, static_cast<short>(2 * row - 1),
                                   static_cast<short>(2 * column - 1), row, column, 0);
        };
        click(1, 5);
        click(3, 12);
        EXPECT_EQ(user.Beeps(), 0);
        click(1, 20);
        click(2, 35);
        click(1, 38);
        EXPECT_EQ(user.Beeps(), 3);
        user.Type("{Esc}");
    });
    user.Settle();
}

// More fields than the list has lines: it scrolls, and the user stays in the same column.
TEST_F(CustomDescriptions, TheListScrollsOverEveryField)
{
    std::vector<std::string> table;
    for (int number = 30; number < 55; ++number)
        table.push_back(FieldLine(number, "", Format("field %02d", number), "YY"));
    PutFieldTable(table);
    Open();
    const auto top = [&] {
        short row = 0, column = 0;
        xw_get_origin(list, &row, &column);
        return row;
    };
    // Each line has a description, a width and two boxes that stay disabled.
    constexpr short kPerLine = 4;
    user.Then([&] {
        xw_wind_def definition;
        xw_get_window_def(list, &definition);
        EXPECT_EQ(definition.rows, 10);
        EXPECT_EQ(definition.columns, 43) << "no custom lists";
        xw_set_active_field(list, 2);
        user.Type("{PgDn}");
    });
    user.Then([&] {
        EXPECT_EQ(top(), 11);
        EXPECT_EQ(xw_active_field(list), 2 + 10 * kPerLine);
        // To the bottom line, and one further scrolls by one.
        user.Type(Repeated("{Down}", 9));
    });
    user.Then([&] {
        EXPECT_EQ(xw_active_field(list), 2 + 19 * kPerLine);
        user.Type("{Down}");
    });
    user.Then([&] {
        EXPECT_EQ(top(), 12);
        EXPECT_EQ(xw_active_field(list), 2 + 20 * kPerLine);
        EXPECT_EQ(user.Beeps(), 0);
        user.Type("{PgDn}{PgDn}");
    });
    user.Then([&] {
        EXPECT_EQ(top(), 16) << "the last line shows at the bottom";
        EXPECT_EQ(user.Beeps(), 1) << "beyond the last line";
        user.Type("{Esc}");
    });
    user.Settle();
}

// The application's format dialog divides field 24 into sections of 3, 2 and 4 with a separator after the
// first two: the field is 11 wide, a width that the user no longer types.
TEST_F(CustomDescriptions, TheFormatDialogGivesASectionedFieldItsWidth)
{
    std::string sectioned = FieldLine(24, "CD", "account", "YY");
    sectioned[25] = 'M';
    PutFieldTable({sectioned});
    constexpr short kDescription = 1, kWidth = 2;
    const std::string before = Kept();

    // Cancelled, what the dialog stored is dropped.
    Open();
    Keys(kDescription, "{Alt+F}");
    user.AnswerBox(IDYES); // "Cancel changes?"
    Finish("{Esc}");
    EXPECT_EQ(Kept(), before);
    xc_section_def first{};
    xc_get_section_def(24, 1, &first);
    EXPECT_STREQ(first.description, "") << "the copy is read again";

    Open();
    Keys(kDescription, "{Alt+F}");
    user.Then([&] {
        EXPECT_EQ(ValueOf(list, kWidth).num, 11);
        xw_set_active_field(list, kWidth);
        user.Type("{Delete}{Delete}5");
    });
    user.Then([&] {
        EXPECT_EQ(ValueOf(list, kWidth).num, 11) << "the sections give the width";
        user.Type("{F2}");
    });
    user.Settle();
    EXPECT_EQ(+Stored(24).width, 11);
    xc_get_section_def(24, 3, &first);
    EXPECT_STREQ(first.description, "Number");
}

// The application's display style says whether a list is chosen from in the line, edited, or both.
TEST_F(CustomDescriptions, TheDisplayStyleOffersTheComboAndTheListButton)
{
    PutFieldTable(
        {FieldLine(26, "CD", "chosen", "YY", "A,A,B"), FieldLine(27, "CD", "edited", "YY", "X,X,Y")});
    constexpr short kChosen = 1, kEdited = 6;
    const auto dialog = [] { return gui::TestDriver::Find("Custom List Setup"); };
    Open();
    user.Then([&] {
        EXPECT_EQ(xw_num_fields(list), 9) << "a combo box for the first only";
        xw_set_active_field(list, kChosen);
        user.Type("{Alt+L}");
    });
    user.Then([&] {
        EXPECT_EQ(dialog(), nullptr);
        xw_set_active_field(list, kEdited);
        user.Type("{Alt+L}");
    });
    user.Then([&] {
        ASSERT_NE(dialog(), nullptr);
        user.Click(GetDlgItem(dialog(), IDOK));
    });
    Finish("{Esc}");
    EXPECT_EQ(task->Status(), knTask::Idle);
}

TEST_F(CustomDescriptions, WithoutFieldsToChangeThereIsNoWindow)
{
    PutFieldTable({FieldLine(21, "CD", "fixed", "NNNN")});
    task->Start();
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(user.BoxTexts(), std::vector<std::string>{"No applications installed."});
    EXPECT_EQ(xw_num_windows(0), 1);
}

} // namespace
} // namespace kn::test
