#include "datafile/xio.h"
#include "folders/control.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "formula/internal/hooks.h"
#include "formula/picker_list.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "screen/choices.h"
#include "screen/detail/window_table.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "select/detail/condition_window_layout.h"
#include "select/detail/condition_windows.h"
#include "select/detail/picker.h"
#include "select/detail/texts.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace kn::test {
namespace {

using testing::ElementsAre;

std::vector<short>* heard;
short* ending; // the set that the caller ends when it hears the answer

short OnCaller(short, short message, short, short, short, short, short)
{
    if (message == WindowMessage::ChildAccepted || message == WindowMessage::ChildCancelled) {
        heard->push_back(message);
        if (ending && *ending)
            xc_term_conditions(std::exchange(*ending, 0));
    }
    return 1;
}

// The job book with its customers, a frame, and the caller's window that hears how the selection ended.
class ConditionWindow : public Selection {
protected:
    ConditionWindow() : frame(new CMDIFrameWnd)
    {
        heard = &answers;
        ending = nullptr;
        AddJobs({"ABEL", "BAKER", "CARR", "MOSS", "ZED"}, 1, 6);
        DefineFormula("Seven", "3 + 4");
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        MoveWindow(frame->m_hWnd, {0, 0, 1000, 700});
        ShowWindow(frame->m_hWnd, SW_SHOW);
        xd_read_date_format();
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        xw_wind_def window{.rows = 4,
                           .columns = 30,
                           .vertical_placement = Placement::Start,
                           .horizontal_placement = Placement::Start,
                           .border = 1,
                           .caption = 1,
                           .title = "Printout",
                           .message_fun = OnCaller};
        caller = xw_open_window(&window);
        const xc_init_def init = JobSet();
        set = xc_init_conditions(&init);
    }
    ~ConditionWindow() override
    {
        if (set)
            xc_term_conditions(set);
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    // Opens the windows and runs them as the caller's read would, until they close.
    void Select()
    {
        xc_select_conditions(set, 0, Placement::Centre, "Print", caller);
        xw_process_modal_window();
        user.Settle();
    }

    // Insert, a condition on the field that the keys reach from the customer's first field, and the value
    // typed; F2 on its window and on the selection's.
    void InsertTyped(const std::string& field, const std::string& typed)
    {
        user.Type("{Alt+I}");
        user.Then([this] { user.Type("{Down}{Enter}"); });
        user.Then([this, field] { user.Type("{Home}" + field + "{Tab}{Tab}"); });
        user.Then([this, typed] { user.Type(typed + "{F2}"); });
        user.Then([this] { user.Type("{F2}"); });
    }

    std::vector<std::string> Scan()
    {
        std::vector<std::string> jobs;
        for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kJob, 0, kNoLock))
            if (xc_meets_conditions(set, *file, kJob, 0, 0, 1))
                jobs.push_back(JobKey());
        return jobs;
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        char text[256];
        for (xc_reset_conditions(set); xc_get_alpha_condition(set, text, sizeof text, 0);)
            texts.emplace_back(text);
        return texts;
    }

    void KeepsACodeLongerThanItsFormat(short first, short rest, const std::string& other);

    // Change on the one condition, and OK twice: the value that its window showed.
    std::string ValueShownByChange()
    {
        user.Type("{Enter}");
        return ValueShownAtOk();
    }

    // OK on the condition's window and on the selection, once the steps before have run: the value that the
    // condition's window showed.
    std::string ValueShownAtOk()
    {
        std::string shown;
        user.Then([&] {
            x_value_def value{};
            xw_get_field(select::FindConditionSet(set)->Windows()->EditWindow(), 3, &value);
            shown = value.alpha;
            user.Type("{F2}");
        });
        user.Then([&] { user.Type("{F2}"); });
        Select();
        return shown;
    }

    std::vector<std::string> ListLines() const
    {
        const short window = select::FindConditionSet(set)->Windows()->ListWindow();
        std::vector<std::string> lines;
        for (short item = 1; item <= xw_num_list_items(window, 1); ++item) {
            xw_list_def line{};
            xw_get_list_def(window, 1, item, &line);
            lines.emplace_back(line.text ? line.text : "");
        }
        return lines;
    }

    // The window of that title, or the one of the selection that shows.
    void Shot(const std::string& name, const char* title = nullptr)
    {
        xw_refresh();
        if (title) {
            Photograph(gui::TestDriver::Find(title), name);
            return;
        }
        const select::ConditionWindows* windows = select::FindConditionSet(set)->Windows();
        const short shown = IsWindowVisible(_xw_get_hwnd(windows->EditWindow())) ? windows->EditWindow()
                                                                                 : windows->ListWindow();
        Photograph(_xw_get_hwnd(shown), name);
    }

    // The conditions, put into the set in turn.
    void Put(std::initializer_list<xc_cond_def> conditions)
    {
        for (xc_cond_def condition : conditions)
            ASSERT_EQ(xc_put_condition(set, &condition), 1) << condition.left.name;
    }

    // Order... of the picker list that shows, and its first choice: the items in alphabetical order.
    void OrderAlphabetically()
    {
        user.Then([&] {
            const select::PickerList& shown = *select::OpenLists().back();
            const screen::Button* order = screen::Checked(shown.groups[shown.active]->window)
                                              ->buttons.Find(select::PickerButton::Order);
            ASSERT_TRUE(order && order->control);
            user.Click(order->control);
        });
        user.Then([&] { user.Type("{Up}{Space}{F2}"); });
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    short caller = 0;
    short set = 0;
    std::vector<short> answers;

    // "Limit GE 3.50" over a Limit of 3.75, and Cancel after Limit is saved as `source` while the windows are
    // open: the condition comes back as it stood and chooses what it chose.
    void CancelAfterLimitIsSavedAs(const char* source)
    {
        SaveFormula("Limit", "3.75");
        xc_cond_def condition =
            FormulaCondition("Limit", FieldType::Numeric, ConditionOperator::AtLeast, 350);
        CopyText(condition.value_text, "3.50");
        ASSERT_EQ(xc_put_condition(set, &condition), 1);
        const std::vector<std::string> every = Scan();
        ASSERT_FALSE(every.empty());
        user.Then([&] {
            SaveFormula("Limit", source);
            user.Type("{Esc}");
        });
        Select();
        EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildCancelled));
        EXPECT_THAT(Texts(), ElementsAre("Limit GE 3.50"));
        EXPECT_EQ(Scan(), every);
    }
};

TEST_F(ConditionWindow, AnEmptySetStartsWithAddAndCancellingItCancelsTheSelection)
{
    user.Then([&] {
        Shot("add");
        user.Type("{Esc}");
    });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildCancelled));
    EXPECT_EQ(xc_conditions_exist(set, 0, 0), 0);
}

// Keys: in the picker Alt+I opens the Index; F2 is OK, F4 List Items, Esc Cancel; Alt+A, Alt+C and Alt+D are
// Add, Change and Delete. A radio field moves with the arrows and takes the item with Space.
TEST_F(ConditionWindow, FourConditionsBuiltByKeysSelectWhatAPlainFilterSelects)
{
    user.Type("{Down}{Down}{Tab}{Down}{Tab}M{F2}"); // Title GE "M", of the job
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] { user.Type("{Right}{Tab}{Alt+I}"); }); // OR, and the customer's fields
    user.Then([&] { user.Type("{Down}{Enter}"); });
    user.Then([&] { user.Type("{End}{Tab}{Tab}{Down} "); }); // Region EQ South
    user.Then([&] {
        Shot("condition-choice");
        user.Type("{F2}");
    });
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] { user.Type("{Tab}{Alt+I}"); });
    user.Then([&] { user.Type("{End}{Enter}"); });          // the formulas
    user.Then([&] { user.Type("{Home}{Tab}{Tab}7{F2}"); }); // AND Seven EQ 7
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] { user.Type("{Right}{Tab}{Alt+I}"); });
    user.Then([&] { user.Type("{Home}{Enter}"); });
    user.Then([&] { user.Type("{Down}{Down}{Down}{Tab}{Down}{Down}{Down}{Tab}{F4}"); }); // OR Hours GT
    user.Then([&] {
        Shot("condition-item-value", "Item Value");
        user.Type("{Down}{Enter}"); // Job, from List Items
    });
    user.Then([&] {
        Shot("condition-list-item");
        user.Type("{F2}");
    });
    user.Then([&] {
        Shot("condition-selection");
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(),
                ElementsAre("Title GE \"M\"", "OR Region EQ South", "AND Seven EQ 7", "OR Hours GT Job"));
    EXPECT_EQ(xc_changed_conditions(set), 1);
    // Joined from the left: ((title OR region) AND seven) OR hours.
    const std::vector<std::string> expected = Filter([&] {
        return ((select::CompareBlind(Get("TITLE").c_str(), "M") >= 0 || Number("REGION") == 2) && 7 == 7) ||
               Number("HOURS") > Number("JOB");
    });
    EXPECT_EQ(Scan(), expected);
    EXPECT_LT(expected.size(), 30u);
    EXPECT_GT(expected.size(), 3u);
}

short callersFormula = 0;

void ResolveCallers(short kind, short sub, const char* name, short* number, intptr_t)
{
    *number = kind == OperandKind::Formula && sub == FormulaOrigin::Caller && std::string_view(name) == "Mine"
                  ? callersFormula
                  : short{0};
}

// The caller offers its own formula in a group of its own.
void CallersGroup(short list, intptr_t)
{
    xle_group_def group{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Empty};
    CopyText(group.name, "Report formulas");
    xle_ins_group(list, &group, 1);
    const xle_item_def item{.kind = PickerItemKind::Formula, .text = "Mine"};
    xle_ins_custom_item(list, group.number, 0, &item);
}

TEST_F(ConditionWindow, ReopenedChangedAndDeletedThenCancelledAllComesBackTheCallersFormulaToo)
{
    callersFormula = xf_load_formula("Seven", nullptr);
    xc_term_conditions(set);
    xc_init_def init = JobSet();
    init.resolve_fn = ResolveCallers;
    init.groups_fn = CallersGroup;
    set = xc_init_conditions(&init);
    xc_cond_def mine = FormulaCondition("Mine", FieldType::Numeric, ConditionOperator::Equal, 7);
    mine.left.sub_kind = FormulaOrigin::Caller;
    CopyText(mine.value_text, "7");
    xc_cond_def few = Condition("HOURS", ConditionOperator::Below, 5, Connector::And);
    xc_cond_def named = TextCondition("NAME", ConditionOperator::AtLeast, "Name M", Connector::Or);
    for (xc_cond_def* condition : {&mine, &few, &named})
        ASSERT_EQ(xc_put_condition(set, condition), 1) << condition->left.name;
    const std::vector<std::string> texts = Texts();
    const std::vector<std::string> selected = Scan();
    ASSERT_EQ(selected, Filter([&] {
                  return Number("HOURS") < 5 || select::CompareBlind(Get("NAME").c_str(), "Name M") >= 0;
              }));

    // Change the first to GT, delete it, delete the next; then Cancel, and Yes to losing the changes.
    user.Type("{Enter}");
    user.Then([&] { user.Type("{Tab}{Down}{Down}{Down}{Tab}{F2}"); });
    user.Then([&] {
        Shot("condition-changed");
        user.Type("{Alt+D}");
    });
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Hours LT 5", "OR \tName GE \"Name M\""}))
            << "the new first condition has no connector";
        user.AnswerBox(IDYES);
        user.Type("{Alt+D}{Esc}");
    });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildCancelled));
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cancel changes?"));
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(Scan(), selected) << "the caller's formula is back";

    // Deleting alone stores nothing: Cancel does not ask.
    user.Type("{Alt+D}{Esc}");
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildCancelled, WindowMessage::ChildCancelled));
    EXPECT_EQ(user.BoxTexts().size(), 1u);
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(Scan(), selected);
    xf_free_formula(callersFormula);
}

TEST_F(ConditionWindow, AQuotationMarkIsRefusedAndAfterAChangeTheCloseBoxAsksToSave)
{
    xc_cond_def title = TextCondition("TITLE", ConditionOperator::Equal, "Ajob");
    ASSERT_EQ(xc_put_condition(set, &title), 1);
    user.AcknowledgeBoxes();
    user.Type("{Enter}");
    user.Then([&] { user.Type("{Tab}{Tab}"); });
    user.Then([&] { user.Type("Aj\"o{F2}"); }); // typing in a field that was just entered replaces it
    user.Then([&] {
        EXPECT_THAT(user.BoxTexts(), ElementsAre("Quotation marks not allowed."));
        user.Type("Ajo{F2}");
    });
    user.Then([&] {
        user.AnswerBox(IDYES);
        user.ClickCloseBox(_xw_get_hwnd(select::FindConditionSet(set)->Windows()->ListWindow()));
    });
    Select();
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Quotation marks not allowed.", "Do you want to save changes to Conditions?"));
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Title EQ \"Ajo\""));
}

// From List Items, an item of another type than the left side is refused and the Item Value window stays.
TEST_F(ConditionWindow, AnItemOfAnotherTypeIsRefusedAndTheItemValueWindowStaysOpen)
{
    user.AcknowledgeBoxes();
    user.Type("{Down}{Down}{Tab}{Tab}{F4}");                    // Title, and List Items
    user.Then([&] { user.Type("{Down}{Down}{Down}{Enter}"); }); // Hours
    user.Then([&] {
        EXPECT_THAT(user.BoxTexts(),
                    ElementsAre("'Hours' is not the same type as 'Title'.\rThey cannot be compared."));
        EXPECT_TRUE(IsWindowVisible(gui::TestDriver::Find("Item Value")));
        user.Type("{Up}{Enter}"); // Title itself
    });
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Title EQ Title"));
}

// The Item Value window has a list of its own, which the user may put in another order.
TEST_F(ConditionWindow, AnItemValuePickedInAnotherOrderIsTheOneShown)
{
    user.Type("{Down}{Down}{Down}{Tab}{Tab}{F4}"); // Hours, and List Items
    OrderAlphabetically();
    user.Then([&] {
        std::vector<std::string> shown;
        for (short item = 1; item <= xw_num_list_items(xw_active_window(), 1); ++item) {
            xw_list_def entry{};
            xw_get_list_def(xw_active_window(), 1, item, &entry);
            shown.emplace_back(entry.text);
        }
        EXPECT_THAT(shown, ElementsAre("Customer", "Done", "Hours", "Job", "Remark", "Title"));
        user.Type("{Home}{Down}{Down}{Down}{Enter}"); // Job
    });
    user.Then([&] { user.Type("{F2}"); });
    // The list of the condition window in another order, and the condition changed again.
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Hours EQ Job"}));
        user.Type("{Alt+C}");
    });
    OrderAlphabetically();
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Hours EQ Job"}));
        user.Type("{Alt+C}{Tab}{Tab}{F4}");
    });
    // List Items opens on the item compared with, in the order of its own list.
    user.Then([&] { user.Type("{Enter}"); });
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Hours EQ Job"}));
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Hours EQ Job"));
}

// Change shows the field or formula that a condition compares with, before the value is its part.
TEST_F(ConditionWindow, ChangeShowsTheItemComparedWith)
{
    xc_cond_def condition = Condition("HOURS", ConditionOperator::Above, 0);
    condition.right = Operand("JOB");
    ASSERT_EQ(xc_put_condition(set, &condition), 1);
    user.Type("{Enter}");
    user.Then([&] {
        const short edit = select::FindConditionSet(set)->Windows()->EditWindow();
        const screen::FieldRef value =
            screen::Checked(edit)->fields.Find(select::condition_window::kValueField);
        ASSERT_TRUE(value);
        ASSERT_FALSE(value->Controls().empty());
        EXPECT_EQ(GetWindowText(value->Controls().front()), "Job");
        user.Type("{F2}");
    });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Hours GT Job"));
}

TEST_F(ConditionWindow, TheCallerMayEndTheSetWhileAConditionIsEdited)
{
    user.Then([&] { user.Type("{Tab}{Tab}{F4}"); });
    user.Then([&] { xc_term_conditions(std::exchange(set, 0)); }); // in the Item Value window
    Select();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(xw_num_windows(0), 2) << "the frame's and the caller's";
}

// The formula picked for a condition that is being edited goes with the set: the next load gets its handle.
TEST_F(ConditionWindow, TheCallerMayEndTheSetWhileAFormulaConditionIsEdited)
{
    const short probe = xf_load_formula("Seven", nullptr);
    xf_free_formula(probe);
    user.Type("{Alt+I}");
    user.Then([&] { user.Type("{End}{Enter}"); }); // the formulas, and Seven
    user.Then([&] { xc_term_conditions(std::exchange(set, 0)); });
    Select();
    const short next = xf_load_formula("Seven", nullptr);
    EXPECT_EQ(next, probe);
    xf_free_formula(next);
}

TEST_F(ConditionWindow, TheCallerMayEndTheSetWhenItHearsTheAnswer)
{
    xc_cond_def title = TextCondition("TITLE", ConditionOperator::Equal, "Ajob");
    ASSERT_EQ(xc_put_condition(set, &title), 1);
    ending = &set;
    user.Type("{F2}");
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_EQ(set, 0);
}

TEST_F(ConditionWindow, AKeyWithAListOfItsOwnOffersItAndEnterValueLetsTheUserType)
{
    xc_put_custom_list(kCustomerKind, "ABEL,ABEL,CARR,MOSS");
    // Customer, the first field, is offered as the list; its second item is taken.
    user.Type("{Tab}{Tab}");
    user.Then([&] {
        Shot("condition-custom-list");
        user.Type("{Down}{F2}");
    });
    // Then typed instead: Enter Value, and a customer that the list does not hold.
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] { user.Type("{Right}{Tab}{Tab}{Tab}{Alt+E}"); });
    user.Then([&] { user.Type("ZED{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Customer EQ \"CARR\"", "OR Customer EQ \"ZED\""));
    EXPECT_EQ(Scan(), Filter([&] { return Get("CUST") == "CARR" || Get("CUST") == "ZED"; }));
}

// A value typed for a field of the customer is what the condition selects by, and Change shows it again as
// it was typed: OK there changes nothing.
TEST_F(ConditionWindow, ATypedValueSelectsByWhatWasTypedAndChangeShowsItAgain)
{
    file->Add(kCustomer, {{"CODE", "PHIL"},
                          {"NAME", " Name PHIL"},
                          {"PHONE", "555-1234"},
                          {"CALLED", "9:30"},
                          {"PERIOD", "2005-12-00"},
                          {"TAXID", "123456789"}});
    file->Add(kJob, {{"CUST", "PHIL"}, {"JOB", "1"}, {"TITLE", "Pjob"}});
    const struct {
        const char* field; // keys from the customer's first field
        const char* typed;
        const char* text;
        const char* again; // what Change shows
        std::function<bool()> selects;
    } cases[] = {
        {"{Down}{Down}", "-2.5", "Balance EQ -2.50", "-2.50", [&] { return Number("BALANCE") == -250; }},
        {"{Down}", " Name PHIL", "Name EQ \"Name PHIL\"", " Name PHIL",
         [&] { return Get("NAME") == " Name PHIL"; }},
        {"{Down}{Down}{Down}{Down}{Down}", "5551234", "Phone EQ \"555-1234\"", "555-1234",
         [&] { return Get("PHONE") == "555-1234"; }},
        {"{Down}{Down}{Down}{Down}{Down}{Down}", "0930", "Called EQ 09:30:00", "9:30:00",
         [&] {
             x_value_def called{};
             xio_get_field(*file, 0, Field("CALLED"), &called);
             return called.time == x_time_type{9, 30, 0, 0};
         }},
        {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "12/2005", "Period EQ 12/2005", "12/2005",
         [&] {
             x_value_def period{};
             xio_get_field(*file, 0, Field("PERIOD"), &period);
             return period.date.month == 12 && period.date.year == 2005;
         }},
        {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "123456789", "Tax id EQ 123-45-6789",
         "123-45-6789", [&] { return Number("TAXID") == 123456789; }},
    };
    for (const auto& each : cases) {
        xc_term_conditions(set);
        const xc_init_def init = JobSet();
        set = xc_init_conditions(&init);
        InsertTyped(each.field, each.typed);
        Select();
        EXPECT_THAT(Texts(), ElementsAre(each.text)) << each.typed;
        const std::vector<std::string> selected = Scan();
        EXPECT_EQ(selected, Filter(each.selects)) << each.typed;
        EXPECT_FALSE(selected.empty()) << each.typed;

        EXPECT_EQ(ValueShownByChange(), each.again);
        EXPECT_EQ(Scan(), selected) << each.typed;
    }
}

// A date typed day first, "03042024" for the 3rd of April, is listed to a user of the month-first style
// as the date that the condition selects by.
TEST_F(ConditionWindow, ADateTypedInOneStyleIsListedInAnotherAsTheDateItSelectsBy)
{
    AddCustomerSince("MARCH", "2024-03-04");
    AddCustomerSince("APRIL", "2024-04-03");
    UseDateStyle(DateStyle::DayMonthYear);
    InsertTyped("{Down}{Down}{Down}{Down}", "03042024");
    Select();
    ASSERT_THAT(Texts(), ElementsAre("Since EQ  3-04-2024"));
    const std::vector<std::string> april = Filter([&] { return Get("CUST") == "APRIL"; });
    ASSERT_EQ(Scan(), april);

    UseDateStyle(DateStyle::MonthDayYearSlash);
    std::vector<std::string> listed;
    user.Then([&] {
        listed = ListLines();
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(listed, ElementsAre("Since EQ  4/03/2024"));
    EXPECT_THAT(Texts(), ElementsAre("Since EQ  4/03/2024"));
    EXPECT_EQ(Scan(), april);
}

// A customer code stored in a condition as "123456" under the format "xx-xx-xx", which the company then
// narrows (to `first`-`rest`-`rest` characters), has more characters than the format: Change shows it as
// stored, so that OK keeps it. With its separators, or cut to the field's width, it would show, and be taken
// back, as `other`, and the condition would then select another customer.
void ConditionWindow::KeepsACodeLongerThanItsFormat(short first, short rest, const std::string& other)
{
    SectionCustomerCodes(6);
    PutCustomerSections(2, 2);
    AddJobs({"123456", other}, 1, 1);
    user.Type("{Tab}{Tab}");
    user.Then([&] { user.Type("123456{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    const std::vector<std::string> selected = Scan();
    ASSERT_EQ(selected, Filter([&] { return Get("CUST") == "123456"; }));

    PutCustomerSections(first, rest);
    EXPECT_EQ(ValueShownByChange(), "123456");
    EXPECT_THAT(Texts(), ElementsAre("Customer EQ \"123456\""));
    EXPECT_EQ(Scan(), selected);
}

TEST_F(ConditionWindow, ACodeLongerThanItsFormatIsShownAndKeptAsStored)
{
    KeepsACodeLongerThanItsFormat(1, 2, "23456");
}

// Narrowed further, to "x-x-x", the format is shorter even with its separators than the code.
TEST_F(ConditionWindow, ACodeLongerThanItsFormatWithSeparatorsIsHeldWhole)
{
    KeepsACodeLongerThanItsFormat(1, 1, "12345");
}

// A number formula takes every digit it may hold, its point and its sign among them: a tax id's nine digits,
// ten digits with two decimals, a negative balance. The condition keeps what was typed and selects by it.
TEST_F(ConditionWindow, ANumberFormulaTakesAllItsDigits)
{
    const short book = *file;
    const JobsAsMainRecord picked(book);
    // A formula that is only a field of the job's customer.
    const auto ofCustomer = [&](const char* name, const char* field) {
        const short formula =
            Compiled(name, std::string{kItemMarker, '\x01'}, {Item(kCustomer, field, "CUST")});
        ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, formula), 1) << name;
        xf_free_formula(formula);
    };
    ofCustomer("Tax", "TAXID");
    ofCustomer("Owed", "BALANCE");
    DefineFormula("Big", "12345678.99");
    file->Add(kCustomer,
              {{"CODE", "PHIL"}, {"NAME", " Name PHIL"}, {"BALANCE", "-123456"}, {"TAXID", "123456789"}});
    file->Add(kJob, {{"CUST", "PHIL"}, {"JOB", "1"}, {"TITLE", "Pjob"}});
    const std::vector<std::string> every = Scan(), phil = {"PHIL/1"};

    const struct {
        const char* formula;
        const char* typed;
        const char* text;
        const std::vector<std::string>& selected;
    } cases[] = {
        {"Tax", "123456789", "Tax EQ 123456789", phil},
        {"Big", "12345678.99", "Big EQ 12345678.99", every},
        {"Owed", "-1234.56", "Owed EQ -1234.56", phil},
    };
    for (const auto& each : cases) {
        xc_term_conditions(set);
        const xc_init_def init = JobSet();
        set = xc_init_conditions(&init);
        xc_cond_def condition =
            FormulaCondition(each.formula, FieldType::Numeric, ConditionOperator::Equal, 0);
        CopyText(condition.value_text, "0");
        ASSERT_EQ(xc_put_condition(set, &condition), 1);
        user.AcknowledgeBoxes();
        user.Then([&] { user.Type("{Enter}"); });
        user.Then([&] { user.Type("{Tab}{Tab}"); });
        user.Then([&] { user.Type(std::string("{Home}") + each.typed); });
        const std::string typed = ValueShownAtOk();
        EXPECT_THAT(user.BoxTexts(), testing::IsEmpty()) << each.typed;
        EXPECT_THAT(typed, testing::HasSubstr(each.typed));
        EXPECT_THAT(Texts(), ElementsAre(each.text));
        EXPECT_EQ(Scan(), each.selected) << each.typed;
        EXPECT_EQ(ValueShownByChange(), typed) << each.typed;
    }
}

// A condition changed after its formula was saved again with more decimals: the value is typed with the
// decimals of the formula as saved, and chooses by what was typed.
TEST_F(ConditionWindow, ChangeTypesTheValueByTheFormulaAsLastSaved)
{
    SaveFormula("Limit", "4");
    xc_cond_def condition = FormulaCondition("Limit", FieldType::Numeric, ConditionOperator::AtLeast, 4);
    CopyText(condition.value_text, "4");
    ASSERT_EQ(xc_put_condition(set, &condition), 1);
    const std::vector<std::string> every = Scan();
    ASSERT_FALSE(every.empty());
    SaveFormula("Limit", "3.75");
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{Enter}"); });
    user.Then([&] { user.Type("{Tab}{Tab}"); });
    user.Then([&] { user.Type("{Home}3.50"); });
    EXPECT_THAT(ValueShownAtOk(), testing::HasSubstr("3.50"));
    EXPECT_THAT(user.BoxTexts(), testing::IsEmpty());
    EXPECT_THAT(Texts(), ElementsAre("Limit GE 3.50"));
    EXPECT_EQ(Scan(), every);
}

// A formula saved with other decimals while the windows are open, and Cancel: the condition that comes back
// keeps its number, "Limit GE 3.50" over a Limit that now has none.
TEST_F(ConditionWindow, CancelKeepsTheValueOverAFormulaSavedWhileTheWindowsWereOpen)
{
    CancelAfterLimitIsSavedAs("4");
    SaveFormula("Limit", "3.49");
    EXPECT_THAT(Scan(), testing::IsEmpty());
}

// A formula saved as a text while the windows are open, and Cancel: the condition that comes back keeps the
// version that it had, as a set that is not open keeps it, rather than comparing with nothing.
TEST_F(ConditionWindow, CancelKeepsTheVersionOfAFormulaThatNoLongerServes)
{
    CancelAfterLimitIsSavedAs("\"seven\"");
}

// A condition whose operand the windows do not offer shows as an error, and is stored after a warning.
TEST_F(ConditionWindow, AnOperandNotOfferedIsAnErrorAndAnInvalidConditionIsStoredAfterTheWarning)
{
    xc_cond_def prompt{.left = {.kind = OperandKind::Caller, .sub_kind = 4, .number = 9}, .op = 1};
    CopyText(prompt.left.name, "Region code");
    CopyText(prompt.value_text, "\"N\"");
    ASSERT_EQ(xc_put_condition(set, &prompt), 1);
    user.AcknowledgeBoxes();
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"**Error** EQ \"N\""}));
        user.Type("{Enter}");
    });
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Region code not found.\rChange or delete the condition containing '**Error**'.",
                            "Invalid condition must be changed or deleted."));
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Region code EQ \"N\""));
}

// The caller's prompts in a group of their own, one longer than an operand's name holds.
void PromptsGroup(short list, intptr_t)
{
    xle_group_def group{.kind = PickerGroupKind::Items, .sub_number = 4};
    CopyText(group.name, "Prompts");
    xle_ins_group(list, &group, 1);
    const xle_item_def item{
        .kind = PickerItemKind::Item, .number = 9, .text = "Transaction date from the first"};
    xle_ins_custom_item(list, group.number, 0, &item);
}

// The operand keeps as much of a prompt as its name holds: the condition still shows the prompt picked.
TEST_F(ConditionWindow, APromptLongerThanAnOperandsNameIsShownOnceStored)
{
    xc_term_conditions(set);
    xc_init_def init = JobSet();
    init.groups_fn = PromptsGroup;
    set = xc_init_conditions(&init);
    user.Type("{Alt+I}");
    user.Then([&] { user.Type("{End}{Up}{Enter}"); }); // the prompts
    user.Then([&] { user.Type("{Home}{Tab}{Tab}N{F2}"); });
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Transaction date from the first EQ \"N\""}));
        user.Type("{Enter}");
    });
    user.Then([&] { user.Type("{F2}"); }); // the condition as it stands
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Transaction date from the first EQ \"N\""}));
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(user.BoxTexts(), testing::IsEmpty());
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Transaction date from the EQ \"N\""));
}

// With files of two applications there are two application formula groups: a stored condition on a formula
// of either is found in its own application's group.
TEST_F(ConditionWindow, AStoredFormulaOfEitherApplicationIsFoundInItsOwnGroup)
{
    InstallDictionary("qxa", R"(dictionary QX A 1.0.0 "Accounts"
    record account "account" id=1
      field ACUST   Customer  alpha 6 key format=30
      field AMOUNT  Amount    numeric 6)");
    DataFile accounts = DataFile::Create(R"(C:\accounts.qxa)", "qxa");
    DefineFormula("TS Seven", "3 + 4");
    DefineFormula("QX Eight", "4 + 4");
    xc_term_conditions(set);
    xc_init_def init = JobSet();
    init.files[0] = accounts;
    init.record_types[0][0] = 1;
    set = xc_init_conditions(&init);
    for (const char* name : {"TS Seven", "QX Eight"}) {
        xc_cond_def condition = FormulaCondition(name, FieldType::Numeric, ConditionOperator::Equal, 7,
                                                 name[0] == 'Q' ? short{Connector::And} : short{0});
        condition.left.sub_kind = FormulaOrigin::Application;
        CopyText(condition.left.application, std::string_view(name).substr(0, 2));
        CopyText(condition.value_text, "7");
        ASSERT_EQ(xc_put_condition(set, &condition), 1) << name;
    }
    user.AcknowledgeBoxes();
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"TS Seven EQ 7", "AND\tQX Eight EQ 7"}));
        user.Type("{Esc}");
    });
    Select();
    EXPECT_THAT(user.BoxTexts(), testing::IsEmpty());
}

// Formula names are told apart by their case: a stored condition shows the formula it compares.
TEST_F(ConditionWindow, AStoredFormulaIsFoundByItsOwnCaseBeforeOneAlikeButForCase)
{
    DefineFormula("NET", "8");
    DefineFormula("Net", "7");
    xc_cond_def condition = FormulaCondition("Net", FieldType::Numeric, ConditionOperator::Equal, 7);
    CopyText(condition.value_text, "7");
    ASSERT_EQ(xc_put_condition(set, &condition), 1);
    const std::vector<std::string> selected = Scan();
    ASSERT_EQ(selected.size(), 30u);
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Net EQ 7"}));
        user.Type("{Enter}");
    });
    user.Then([&] { user.Type("{F2}"); }); // the condition as it stands
    user.Then([&] { user.Type("{F2}"); }); // the selection
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Net EQ 7"));
    EXPECT_EQ(Scan(), selected);
}

// A click on the field list from another part of the window takes the field that it highlights.
TEST_F(ConditionWindow, AFieldClickedFromTheOperatorIsTheOneCompared)
{
    const auto picker = [&] { return select::FindConditionSet(set)->Windows()->Picker(); };
    const auto clickRow = [&](short row) {
        const short window = select::ShownGroup(select::CheckedList(picker()))->window;
        user.Click(_xw_get_hwnd(window), screen::Checked(window)->HalfCellPoint(2 * row - 1, 3));
    };
    const auto highlighted = [&] {
        short group = 0, item = 0;
        xle_get_active_list(picker(), &group, &item);
        return item;
    };
    short clicked = 0;
    user.Then([&] { clickRow(4); }); // below the group's title: Title
    user.Then([&] {
        EXPECT_EQ(highlighted(), 3);
        user.Type("{Tab}{Down}{Down}{Down} "); // Greater than
    });
    user.Then([&] { clickRow(2); }); // Customer, or Job where taking the focus scrolled the list
    user.Then([&] {
        clicked = highlighted();
        user.Type("{Tab}{Tab}10{F2}");
    });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    const std::vector<std::string> compared = {"", "Customer GT \"10\"", "Job GT 10"};
    EXPECT_THAT(Texts(), ElementsAre(testing::AnyOf(compared[1], compared[2])));
    EXPECT_EQ(Texts(), std::vector<std::string>({compared[std::clamp<short>(clicked, 0, 2)]})) << clicked;
}

// A list field holds up to 200 items. Its value is chosen from all of them, and Change shows a condition on
// one far down the list at that item, so that OK keeps it.
TEST_F(ConditionWindow, AListFieldOffersEveryItemAndChangeKeepsOneFarDownTheList)
{
    std::string dictionary = "dictionary TS T 1.0.0 \"Tickets\"\n"
                             "record ticket \"ticket\" id=1\n"
                             "  field CODE Code alpha 6 key\n"
                             "  field STATUS Status list\n";
    for (int item = 1; item <= 120; ++item)
        dictionary += Format("    item %d \"State %d\"\n", item, item);
    InstallDictionary("tst", dictionary);
    const DataFile tickets = DataFile::Create(R"(C:\tickets.tst)", "tst");
    for (const char* status : {"7", "75", "120"})
        ASSERT_EQ(tickets.Add(1, {{"CODE", Format("T%s", status)}, {"STATUS", status}}), Status::Ok);
    xc_term_conditions(set);
    const xc_init_def init{.main_file = tickets, .main_record_type = 1};
    set = xc_init_conditions(&init);
    const auto chosen = [&] {
        std::vector<std::string> codes;
        for (short status = xio_rd_first(tickets, 1, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(tickets, 1, 0, kNoLock))
            if (xc_meets_conditions(set, tickets, 1, 0, 0, 1))
                codes.push_back(tickets.Get("CODE"));
        return codes;
    };

    // Status, and the last item of its list.
    user.Type("{Down}{Tab}{Tab}{End}{F2}");
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Status EQ State 120"));
    EXPECT_THAT(chosen(), ElementsAre("T120"));

    for (const double item : {75.0, 120.0}) {
        xc_term_conditions(set);
        set = xc_init_conditions(&init);
        xc_cond_def condition{
            .left = {.kind = OperandKind::Field, .file_type = 'T', .value_type = FieldType::List},
            .op = ConditionOperator::Equal};
        CopyText(condition.left.name, "STATUS");
        CopyText(condition.left.application, "TS");
        condition.right.value_type = FieldType::List;
        Store<double>(condition.value, item);
        CopyText(condition.value_text, Format("State %g", item));
        ASSERT_EQ(xc_put_condition(set, &condition), 1);
        const std::vector<std::string> before = chosen();
        ASSERT_THAT(before, ElementsAre(Format("T%g", item)));
        user.Type("{Enter}");
        user.Then([&] { user.Type("{F2}"); });
        user.Then([&] { user.Type("{F2}"); });
        Select();
        EXPECT_THAT(Texts(), ElementsAre(Format("Status EQ State %g", item)));
        EXPECT_EQ(chosen(), before) << item;
    }
}

// Conditions join from the left, so where a new one stands decides what the set selects: Add puts it after
// the condition that the user selected in the list.
TEST_F(ConditionWindow, AddPutsTheNewConditionAfterTheSelectedOne)
{
    Put({TextCondition("TITLE", ConditionOperator::Equal, "Ajob"),
         Condition("HOURS", ConditionOperator::Above, 3, Connector::Or),
         Condition("JOB", ConditionOperator::Above, 2, Connector::And)});
    // The last, and Add "AND Customer EQ """; then the first, and Add it again.
    user.Type("{Down}{Down}{Alt+A}");
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{Home}{Alt+A}"); });
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Title EQ \"Ajob\"", "AND Customer EQ \"\"", "OR Hours GT 3",
                                     "AND Job GT 2", "AND Customer EQ \"\""));
}

// The user may order the fields of the picker another way while changing a condition. Deleting the first
// condition afterwards writes the new first line again without its connector: it names the field that the
// condition compares.
TEST_F(ConditionWindow, DeletingTheFirstAfterTheFieldsWereOrderedShowsTheNewFirstAsItIs)
{
    Put({TextCondition("TITLE", ConditionOperator::Equal, "Ajob"),
         Condition("HOURS", ConditionOperator::Above, 3, Connector::Or),
         Condition("JOB", ConditionOperator::Above, 2, Connector::And)});
    // Change the last, with the fields in alphabetical order.
    user.Type("{Down}{Down}{Alt+C}{Tab}");
    OrderAlphabetically();
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{Home}{Alt+D}"); });
    user.Then([&] {
        EXPECT_EQ(ListLines(), std::vector<std::string>({"Hours GT 3", "AND\tJob GT 2"}));
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Hours GT 3", "AND Job GT 2"));
}

// Another field picked for a condition, another item compared with, or a value in place of an item is a
// change, which the close box of its window asks to save.
TEST_F(ConditionWindow, TheCloseBoxAsksToSaveAConditionWhoseFieldOrItemWasPickedAgain)
{
    struct Case {
        const char* right; // the field compared with, or none for 3
        const char* keys;
        const char* then; // in the Item Value window, when the keys open it
        const char* saved;
    };
    for (const Case& step : {Case{nullptr, "{Up}", nullptr, "Title EQ \"\""}, // Title, in place of Hours
                             Case{nullptr, "{Tab}{Tab}{F4}", "{Down}{Enter}", "Hours EQ Job"}, // List Items
                             Case{"JOB", "{Tab}{Tab}{Alt+E}", nullptr, "Hours EQ 0"}}) {       // Enter Value
        xc_term_conditions(set);
        const xc_init_def init = JobSet();
        set = xc_init_conditions(&init);
        xc_cond_def hours = Condition("HOURS", ConditionOperator::Equal, 3);
        if (step.right)
            hours.right = Operand(step.right);
        ASSERT_EQ(xc_put_condition(set, &hours), 1);
        const size_t seen = user.Boxes().size();
        user.Type("{Enter}");
        user.Then([&] { user.Type(step.keys); });
        if (step.then)
            user.Then([&] { user.Type(step.then); });
        user.Then([&] {
            user.AnswerBox(IDYES);
            user.ClickCloseBox(_xw_get_hwnd(select::FindConditionSet(set)->Windows()->EditWindow()));
        });
        user.Then([&] { user.Type("{F2}"); });
        Select();
        const std::vector<std::string> boxes = user.BoxTexts();
        EXPECT_THAT(std::vector(boxes.begin() + static_cast<std::ptrdiff_t>(seen), boxes.end()),
                    ElementsAre("Do you want to save changes to this condition?"))
            << step.keys;
        EXPECT_THAT(Texts(), ElementsAre(step.saved)) << step.keys;
    }
}

// Ordered another way while a condition is changed, the picker holds the field compared elsewhere: back in
// the field part it shows that field, which OK keeps.
TEST_F(ConditionWindow, BackInTheFieldPartAfterTheFieldsWereOrderedThePickerShowsTheFieldCompared)
{
    Put({TextCondition("TITLE", ConditionOperator::Equal, "Ajob"),
         Condition("JOB", ConditionOperator::Above, 2, Connector::And)});
    short shown = 0;
    user.Type("{Down}{Alt+C}{Tab}");
    OrderAlphabetically();
    user.Then([&] { user.Type("{Tab}"); });
    user.Then([&] { user.Type("{Shift+Tab}"); });
    user.Then([&] {
        const short picker = select::FindConditionSet(set)->Windows()->Picker();
        short group = 0, item = 0;
        xle_get_active_list(picker, &group, &item);
        xle_item_def definition{};
        xle_get_item_def(picker, group, item, &definition);
        shown = definition.number;
        user.Type("{F2}");
    });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_EQ(shown, Field("JOB"));
    EXPECT_THAT(Texts(), ElementsAre("Title EQ \"Ajob\"", "AND Job GT 2"));
}

// Ordered another way after the field was picked, the picker holds it elsewhere: an item of another type
// from List Items is refused with the name of the field compared.
TEST_F(ConditionWindow, AfterTheFieldsWereOrderedAnItemOfAnotherTypeIsRefusedByTheFieldCompared)
{
    user.AcknowledgeBoxes();
    user.Type("{Down}{Down}{Down}"); // Hours
    OrderAlphabetically();
    user.Then([&] { user.Type("{Tab}{Tab}{F4}"); });      // List Items
    user.Then([&] { user.Type("{Down}{Down}{Enter}"); }); // Title
    user.Then([&] { user.Type("{Esc}"); });
    user.Then([&] { user.Type("{Esc}"); });
    Select();
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("'Title' is not the same type as 'Hours'.\rThey cannot be compared."));
}

// Ordered another way after the field was picked, the picker holds it elsewhere: a formula that no longer
// loads leaves the field compared, and the picker shows that field again.
TEST_F(ConditionWindow, AfterTheFieldsWereOrderedAFormulaThatDoesNotLoadLeavesTheFieldCompared)
{
    user.AcknowledgeBoxes();
    user.Type("{Down}{Down}{Down}"); // Hours
    OrderAlphabetically();
    short shown = 0;
    user.Then([&] {
        ASSERT_NE(xf_delete_formula("Seven"), 0);
        user.Type("{Alt+I}");
    });
    user.Then([&] { user.Type("{End}"); }); // the formulas, whose Seven is gone
    user.Then([&] {
        const select::PickerList& list = *select::OpenLists().back();
        const short item = xw_get_field(list.groups.front()->window, 1, nullptr);
        xle_item_def definition{};
        xle_get_item_def(select::FindConditionSet(set)->Windows()->Picker(), 1, item, &definition);
        shown = definition.number;
        user.Type("{Esc}");
    });
    user.Then([&] { user.Type("{Esc}"); });
    Select();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Invalid formula"));
    EXPECT_EQ(shown, Field("HOURS"));
}

// The caller's prompt Status, a combo box of 300 states that the caller fills.
constexpr short kStates = 300;

void StatusGroup(short list, intptr_t)
{
    xle_group_def group{.kind = PickerGroupKind::Items, .sub_number = 4};
    CopyText(group.name, "Prompts");
    xle_ins_group(list, &group, 1);
    const xle_item_def item{.kind = PickerItemKind::Item, .number = 9, .text = "Status"};
    xle_ins_custom_item(list, group.number, 0, &item);
}

void ResolveStatus(short kind, short, const char* name, short* number, intptr_t)
{
    *number = kind == OperandKind::Caller && std::string_view(name) == "Status" ? short{9} : short{0};
}

void DefineStatus(short, short, short, intptr_t, xw_field_def* field)
{
    *field = {.type = FieldType::Combo, .width = 12, .lines = kStates};
}

void FillStatus(short, short, short, short window, short field, intptr_t)
{
    for (short state = 1; state <= kStates; ++state)
        xw_ins_combo(window, field, state, Format("State %d", state).c_str());
}

// Change and OK keep a condition on a caller's choice as it stood, the item far down the list and its text.
TEST_F(ConditionWindow, ChangeKeepsAConditionOnACallersChoiceFarDownItsList)
{
    xc_term_conditions(set);
    xc_init_def init = JobSet();
    init.groups_fn = StatusGroup;
    init.resolve_fn = ResolveStatus;
    init.define_fn = DefineStatus;
    init.value_field_fn = FillStatus;
    set = xc_init_conditions(&init);
    xc_cond_def condition{
        .left = {.kind = OperandKind::Caller, .sub_kind = 4, .value_type = FieldType::Combo},
        .op = ConditionOperator::Equal};
    CopyText(condition.left.name, "Status");
    condition.right.value_type = FieldType::Combo;
    Store<double>(condition.value, 250);
    CopyText(condition.value_text, "State 250");
    ASSERT_EQ(xc_put_condition(set, &condition), 1);
    user.Type("{Enter}");
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] { user.Type("{F2}"); });
    Select();
    EXPECT_THAT(Texts(), ElementsAre("Status EQ State 250"));
    xc_cond_def stored{};
    xc_reset_conditions(set);
    ASSERT_EQ(xc_get_condition(set, &stored), 1);
    EXPECT_EQ(Load<double>(stored.value), 250);
}

// Seeded random keys and clicks in every window, then enough Cancels: each run ends with an answer.
TEST_F(ConditionWindow, RandomKeysAndClicksEndInAnAnswer)
{
    static const char* const keys[] = {
        "{Enter}", "{Tab}", "{Shift+Tab}", "{Down}",  "{Up}",    "{Right}",    " ",       "{F2}",
        "{F4}",    "{Esc}", "{Alt+A}",     "{Alt+C}", "{Alt+D}", "{Alt+I}",    "{Alt+E}", "{Alt+L}",
        "M",       "7",     "\"",          "{Home}",  "{End}",   "{Backspace}"};
    user.AcknowledgeBoxes();
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 random(seed);
        answers.clear();
        user.Then([&] {
            for (int n = 0; n < 40; ++n) {
                if (random() % 6 == 0) {
                    const HWND window = _xw_get_hwnd(xw_active_window());
                    user.Click(window,
                               POINT{static_cast<LONG>(random() % 600), static_cast<LONG>(random() % 300)});
                } else {
                    const char* key = keys[random() % std::size(keys)];
                    user.Type(key);
                }
            }
            for (int n = 0; n < 4; ++n)
                user.AnswerBox(IDYES);
            user.Type("{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}");
        });
        Select();
        EXPECT_EQ(answers.size(), 1u) << seed;
        EXPECT_FALSE(select::FindConditionSet(set)->Windows()) << seed;
        Scan(); // and the set still evaluates
        char text[256];
        for (xc_reset_conditions(set); xc_get_alpha_condition(set, text, sizeof text, 1);) {
        }
    }
}

} // namespace
} // namespace kn::test
