// The Formula Setup window with its entry window and dialogs, driven as a user would, in a frame.
#include "appframe/command.h"
#include "base/path.h"
#include "composition/formula_setup.h"
#include "composition/formula_setup/detail/entry_window.h"
#include "composition/formula_setup/detail/setup_window.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"
#include "platform/gui/classes.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/buttons.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"
#include "tests/support/formulas.h"
#include "tests/support/pdf.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace kn::test {
namespace {

constexpr char kDictionary[] = R"(dictionary TS M 1.0.0 Ledger
    record customer code id=1
      field CODE   Code          alpha 4 key
      field NAME   Name          alpha 20
      field LIMIT  "Credit limit" numeric 7 decimals=2)";

struct SetupTest : testing::Test {
    SetupTest()
    {
        InstallSystem();
        InstallDictionary("tsm", kDictionary);
        xio_initialize();
        ledger.emplace(DataFile::Create(R"(C:\ledger.tsm)", "tsm"));
        ledger->Add(1, {{"CODE", "A1"}, {"NAME", "Acme"}, {"LIMIT", "50000"}});
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        user.AcknowledgeBoxes();
        application.AddCommand(new knAction("Print", 1210));
        application.AddCommand(new knAction("Quick Print", 1220));
        offered = {.file = *ledger, .file_code = "TSM", .kind = GroupKind::Record, .number = 1};
        setup = {.task_group = 7,
                 .task_option = 100,
                 .text_attribute = 8192,
                 .entry_count = 1,
                 .entries = &offered};
    }

    ~SetupTest() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
        ledger.reset();
        xio_terminate();
    }

    void Open()
    {
        xf_formula_setup(&setup);
        xw_refresh();
        user.Settle();
        window = xw_active_window();
    }

    void Press(short target, short button)
    {
        xw_send_message(target, InputEvent::Button, 0, 0, button);
        user.Settle();
    }

    // Types the text into the entry window's editor, and OK; then a name, when one is asked.
    void Enter(const std::string& keys, const std::string& name = "")
    {
        user.Type(keys);
        user.Settle();
        if (!name.empty())
            user.Then([this, name] { user.Type(name + "{Enter}"); });
        Press(xw_active_window(), ButtonId::Ok);
    }

    std::string Text(const char* name)
    {
        xf_group_def files = offered;
        xf_put_file_def request{.file_count = 1, .files = &files};
        const short formula = xf_load_formula(name, &request);
        if (formula == 0)
            return "(none)";
        const char* shown = xf_get_formula_text(formula, 0);
        std::string text = shown ? shown : "(no text)";
        xf_free_formula(formula);
        return text;
    }

    // Stores a copy of a stored formula under another name, as another program might.
    static void StoreCopy(const char* from, const char* name, bool asNew = false)
    {
        const short source = xf_load_formula(from, nullptr);
        const short copy = xf_duplicate_formula(source, name);
        // As a formula new in its entry window is: its first save makes it version 1.
        if (asNew)
            formula::FormulaOf(copy).changeCounter = 0;
        EXPECT_TRUE(xf_store_formula(INVALID_HANDLE_VALUE, copy));
        xf_free_formula(copy);
        xf_free_formula(source);
    }

    // A list of the public formulas that offers no data file, where only a formula that reads none has a
    // place.
    static short PublicFormulasList()
    {
        const xle_init_def definition{.index_layout = {.rows = 10, .columns = 30, .input = 1},
                                      .group_layout = {.rows = 12, .columns = 40, .input = 1}};
        const short list = xle_init_list(&definition);
        xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Public};
        EXPECT_EQ(xle_ins_group(list, &formulas, 1), 0);
        return list;
    }

    static std::vector<std::string> Listed(short list)
    {
        std::vector<std::string> names;
        for (short item = 1; item <= xle_num_items(list, 1); ++item)
            names.push_back(composition::ItemText(list, 1, item));
        return names;
    }

    // Formula Setup open with the public formula Rate made in it, and a list of the public formulas that
    // offers it.
    short SetupWithRateListed()
    {
        Open();
        Press(window, 11);
        Enter("1", "Rate");
        const short list = PublicFormulasList();
        EXPECT_THAT(Listed(list), testing::ElementsAre("Rate"));
        return list;
    }

    // The user makes "Rate" read the ledger in the entry window, while another program stores a version of
    // it that reads nothing.
    void ChangeRateWhileAnotherProgramStoresIt()
    {
        Press(window, 12);
        user.Type("{End} + {Tab}");
        user.Settle();
        user.Type("{Down}{Down}{Enter}");
        user.Settle();
        StoreOver("Rate", "2");
    }

    // Stores the text under the name, as another program that loaded the formula now would.
    static void StoreOver(const char* name, const char* text)
    {
        xf_entry_state other{.formula = xf_load_formula(name, nullptr)};
        CopyText(other.name, name);
        CopyText(other.text, text);
        ASSERT_TRUE(xf_compile_formula(&other));
        ASSERT_TRUE(xf_store_formula(INVALID_HANDLE_VALUE, other.formula));
        xf_free_formula(other.formula);
    }

    // The open setup window (the pick list is active, in its window).
    const composition::SetupWindow& Shown() const
    {
        xw_wind_def list;
        xw_get_window_def(window, &list);
        return *static_cast<composition::SetupWindow*>(xw_get_data(list.parent ? list.parent : window));
    }

    // With a copy of Seed stored in the application's file, closes the window and opens it again as a design
    // tool would, the application's group active.
    void ReopenInADesignToolAtTheApplicationsGroup()
    {
        StoreCopy("Seed", "TS Seed");
        Press(window, 1);
        application.SetName("KN R8 Designer");
        Open();
        const auto& setup = Shown();
        ASSERT_EQ(setup.GroupName(2), "TS Formulas");
        xle_set_active_list(setup.PickList(), 2, 1, 0);
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    std::optional<DataFile> ledger;
    xf_group_def offered{};
    xf_setup_def setup{};
    short window = 0;
};

TEST_F(SetupTest, NewChangeCopyAndDelete)
{
    Open();
    ASSERT_NE(window, 0);

    // New, with a field picked from the list, a mistake that is shown and then put right, and a name.
    Press(window, 11);
    user.Type("{Tab}");
    user.Settle();
    user.Type("{Down}{Down}{Enter}");
    user.Settle();
    Enter(" +");
    ASSERT_FALSE(user.Boxes().empty());
    EXPECT_EQ(user.Boxes().back().text, "A value is missing.");
    Enter("{End} 2", "Total");
    EXPECT_EQ(Text("Total"), "Credit limit + 2") << testing::PrintToString(user.BoxTexts());
    EXPECT_NE(xio_file_open(*ledger), 0) << "the application's file stays open";

    // Change it.
    Press(window, 12);
    Enter("{End} * 3");
    EXPECT_EQ(Text("Total"), "Credit limit + 2 * 3")
        << testing::PrintToString(user.BoxTexts()) << " active " << xw_active_window() << " of " << window;

    // A second one, then a copy of it over the first.
    Press(window, 11);
    Enter("7", "Other");
    EXPECT_EQ(Text("Other"), "7") << testing::PrintToString(user.BoxTexts()) << " active "
                                  << xw_active_window() << " of " << window;
    user.AnswerBox(IDYES);
    user.Then([&] { user.Type("Total{Enter}"); });
    Press(window, 13);
    EXPECT_EQ(Text("Total"), "7") << "copied over the formula of that name";

    // Print Formulas takes the Print command over while the group has formulas.
    knAction* print = application.FindAction(1210);
    EXPECT_EQ(std::string(print->Name()), "Print Formulas");
    print->Invoke();
    const short hub = xw_active_window();
    print::hub::HubState* state = print::hub::StateOf(hub);
    ASSERT_NE(state, nullptr) << "Print goes through the print hub";
    EXPECT_EQ(std::string(print->Name()), "Print") << "given back while it prints";
    EXPECT_FALSE(IsWindowEnabled(_xw_get_hwnd(window))) << "the setup waits for the printout";

    // The preview prints on its worker, which loads each formula with its files.
    const short job = state->args.jobs[0];
    xw_send_message(hub, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
    xp_join_preview_worker(job);
    user.Settle();
    const short preview = print::LockedJob(job)->preview.window;
    ASSERT_NE(preview, 0);
    EXPECT_EQ(print::LockedJob(job)->preview.pages.size(), 1u);
    Photograph(_xw_get_hwnd(preview), "print_formulas_preview");
    xp_job_def* const previewed = xp_lock_job(job, 0);
    xp_unlock_job(previewed, 0);
    xp_end_preview_job(previewed);
    user.Settle();
    EXPECT_TRUE(IsWindowEnabled(_xw_get_hwnd(window))) << "the end of the run gives the setup back";
    EXPECT_NE(xio_file_open(*ledger), 0) << "the application's file stays open";

    // Then to the destination the preferences name.
    print->Invoke();
    xw_send_message(xw_active_window(), InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    user.Settle();
    EXPECT_TRUE(IsWindowEnabled(_xw_get_hwnd(window)));
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const std::string pdf = JoinPath(kPrintoutsFolder, printed[0].name);
    if (const char* folder = std::getenv("KN_SCREENSHOTS"))
        std::filesystem::copy_file(HostPathOf(pdf), std::string(folder) + "/print-formulas.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    const std::vector<PdfPage> pages = ReadPdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LT(pages[0].Word("Other").top, pages[0].Word("Total").top) << "in the order of their names";
    EXPECT_GT(pages[0].Word("7").left, pages[0].Word("Total").left);

    // Delete.
    user.AnswerBox(IDYES);
    Press(window, 14);
    const short remaining =
        xf_formula_exists(INVALID_HANDLE_VALUE, "Other") + xf_formula_exists(INVALID_HANDLE_VALUE, "Total");
    EXPECT_EQ(remaining, 1);
    EXPECT_NE(xio_file_open(*ledger), 0);
    Press(window, 1);
    EXPECT_EQ(xw_num_windows(7100), 0) << "closing the setup closes its windows";
    EXPECT_EQ(std::string(print->Name()), "Print");
}

TEST_F(SetupTest, AFailedStoreKeepsTheTextInTheEntryWindow)
{
    Open();
    Press(window, 11);
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        Enter("40 + 2", "Kept");
    }
    EXPECT_EQ(Text("Kept"), "(none)");
    EXPECT_EQ(user.Boxes().size(), 1u);
    Press(xw_active_window(), ButtonId::Ok);
    EXPECT_EQ(Text("Kept"), "40 + 2");
    Press(window, 1);
}

// While the list is used from another window, a mark in the editor shows where a pick would go.
TEST_F(SetupTest, TheInsertionPointShowsWhileTheListIsUsedFromElsewhere)
{
    Open();
    Press(window, 11);
    user.Type("12");
    user.Settle();
    const short editor = xw_active_window();
    const HWND shown = _xw_get_hwnd(editor);
    // The mark's upright stroke crosses the lower left corner of the cell at the cursor.
    const POINT edge = screen::Checked(editor)->HalfCellPoint(2, 2 * 4 - 2);
    const auto marked = [&] {
        user.Settle();
        for (int dx = -2; dx <= 2; ++dx)
            if (gui::TestDriver::Pixel(shown, {edge.x + dx, edge.y}) == RGB(0xB0, 0x3A, 0x2E))
                return true;
        return false;
    };
    EXPECT_FALSE(marked());
    xw_send_message(editor, PickerMessage::MayUseInput);
    EXPECT_TRUE(marked());
    xw_send_message(editor, PickerMessage::Key, 0, 0, KeyCode::Tab);
    EXPECT_FALSE(marked()) << "back in the editor";
    Press(window, 1);
}

// The name of a new formula is refused while it is empty, and while the public formula file cannot be read
// for someone who writes it; one who reads it beside us does not hide the names that it holds.
TEST_F(SetupTest, ANameIsFreeOnlyWhenTheFileSaysSo)
{
    Open();
    Press(window, 11);
    Enter("1", "Held");
    const HANDLE reader = xf_open_formula_file("", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    HANDLE writer = INVALID_HANDLE_VALUE;
    const auto nameShows = [] { return gui::TestDriver::Find("Save Public Formula") != nullptr; };

    Press(window, 11);
    user.Type("2");
    user.Settle();
    user.Then([&] { user.Type("{Enter}"); });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "Type a name for the formula.");
        user.Type("Held{Enter}");
    });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(), "A formula named Held already exists in this group.")
            << "a reader beside us does not make the name free";
        CloseHandle(reader);
        writer = xf_open_formula_file("", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        EXPECT_NE(writer, INVALID_HANDLE_VALUE);
        user.Type("{Home}{Delete}{Delete}{Delete}{Delete}Busy{Enter}");
    });
    user.Then([&] {
        EXPECT_NE(user.BoxTexts().back().find("Formula file"), std::string::npos) << user.BoxTexts().back();
        EXPECT_TRUE(nameShows()) << "the name is asked again, the text is not stored";
        CloseHandle(writer);
        user.Type("{Enter}");
    });
    Press(xw_active_window(), ButtonId::Ok);
    EXPECT_FALSE(nameShows());
    EXPECT_EQ(Text("Busy"), "2");
    EXPECT_EQ(Text("Held"), "1");
    Press(window, 1);
}

// In a design tool an application's names take its code in front, and the code counts towards the length.
TEST_F(SetupTest, AnApplicationsNameWithItsCodeStaysWithinTheLength)
{
    Open();
    Press(window, 11);
    Enter("1", "Seed");
    ASSERT_NO_FATAL_FAILURE(ReopenInADesignToolAtTheApplicationsGroup());
    Press(window, 11);
    user.Type("2");
    user.Settle();
    user.Then([&] { user.Type(std::string(25, 'n') + "{Enter}"); });
    user.Then([&] {
        EXPECT_EQ(user.BoxTexts().back(),
                  "The name is too long.\rWith its application's code it has at most 25 characters.");
        std::string keys = "{Home}";
        for (int i = 0; i < 25; ++i)
            keys += "{Delete}";
        user.Type(keys + "Short{Enter}");
    });
    Press(xw_active_window(), ButtonId::Ok);
    EXPECT_EQ(Text("TS Short"), "2");
    Press(window, 1);
}

// A copy under a name that the list does not show, but that another program has just stored in the
// application's file, asks before it replaces that formula.
TEST_F(SetupTest, ACopyDoesNotQuietlyReplaceAFormulaAnotherProgramStoredUnderItsName)
{
    Open();
    Press(window, 11);
    Enter("1", "Seed");
    Press(window, 11);
    Enter("9", "Nine");
    ASSERT_NO_FATAL_FAILURE(ReopenInADesignToolAtTheApplicationsGroup());
    // The other program's formula, stored after this list was read.
    StoreCopy("Nine", "TS Other", true);
    const short list = PublicFormulasList();

    // Enter goes on to the group choice, and there it confirms.
    user.Then([&] { user.Type("Other{Enter}{Enter}"); });
    user.AnswerBox(IDNO);
    Press(window, 13);
    EXPECT_THAT(user.BoxTexts(), testing::Contains(testing::HasSubstr("changed by another user")));
    EXPECT_EQ(Text("TS Other"), "9") << "the other program's formula is kept";
    EXPECT_THAT(Listed(list), testing::ElementsAre("Nine", "Seed")) << "no other list is told of a copy";
    xle_term_list(list);
    Press(window, 1);
}

// A change that the user chose not to store over another program's version is not told to the other lists:
// they go on judging the formula by the version in the file.
TEST_F(SetupTest, AChangeKeptOutOfTheFileIsNotToldToTheLists)
{
    const short list = SetupWithRateListed();
    ASSERT_NO_FATAL_FAILURE(ChangeRateWhileAnotherProgramStoresIt());
    user.AnswerBox(IDNO);
    Press(xw_active_window(), ButtonId::Ok);

    EXPECT_THAT(user.BoxTexts(), testing::Contains(testing::HasSubstr("changed by another user")));
    EXPECT_EQ(Text("Rate"), "2");
    EXPECT_THAT(Listed(list), testing::ElementsAre("Rate")) << "the stored formula keeps its place";
    xle_term_list(list);
    Press(window, 1);
}

// Yes stores the change over the other program's version, and the lists are told; also when, while the
// question was open, another store of this program (a macro's, into another formula file) kept another
// user's version.
TEST_F(SetupTest, AChangeStoredAfterTheQuestionIsToldToTheLists)
{
    const short list = SetupWithRateListed();
    xf_entry_state application{};
    CopyText(application.name, "TS Other");
    CopyText(application.text, "3");
    ASSERT_TRUE(xf_compile_formula(&application));
    ASSERT_TRUE(xf_store_formula(INVALID_HANDLE_VALUE, application.formula));
    StoreOver("TS Other", "4");
    ASSERT_NO_FATAL_FAILURE(ChangeRateWhileAnotherProgramStoresIt());

    user.Then([&] {
        user.AnswerBox(IDNO);
        EXPECT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, application.formula), 1);
        user.Type("y");
    });
    Press(xw_active_window(), ButtonId::Ok);

    EXPECT_EQ(Text("TS Other"), "4");
    EXPECT_THAT(Text("Rate"), testing::HasSubstr("+"));
    EXPECT_THAT(Listed(list), testing::IsEmpty()) << "it reads the ledger, which the list does not offer";
    xf_free_formula(application.formula);
    xle_term_list(list);
    Press(window, 1);
}

// A formula that has gone from its file since the list was made is reported, and nothing goes on with it.
TEST_F(SetupTest, AFormulaThatCannotBeLoadedIsReportedAndLeftAlone)
{
    Open();
    Press(window, 11);
    Enter("5", "Gone");
    ASSERT_TRUE(xf_delete_formula("Gone"));
    const size_t before = user.Boxes().size();
    Press(window, 12);
    EXPECT_EQ(xw_active_window(), window) << "no entry window";
    Press(window, 13);
    EXPECT_EQ(xw_active_window(), window) << "no copy dialog";
    user.AnswerBox(IDYES);
    Press(window, 14);
    EXPECT_EQ(user.Boxes().size(), before + 4) << testing::PrintToString(user.BoxTexts());
    EXPECT_EQ(user.BoxTexts()[before], user.BoxTexts()[before + 1]);
    Press(window, 1);
    EXPECT_EQ(xw_num_windows(7100), 0);
}

// A formula file that cannot be read is not shown as one without formulas.
TEST_F(SetupTest, AnUnreadableFileIsToldNotListedAsEmpty)
{
    Open();
    Press(window, 1);
    EXPECT_EQ(xf_load_formula("Nowhere", nullptr), 0); // leaves a status that no listing made
    const size_t first = user.Boxes().size();
    Open();
    EXPECT_EQ(user.Boxes().size(), first)
        << "an empty public file: " << testing::PrintToString(user.BoxTexts());
    Press(window, 11);
    Enter("1", "One");
    Press(window, 11);
    Enter("2", "Two");
    Press(window, 1);
    const size_t before = user.Boxes().size();
    Open();
    EXPECT_EQ(user.Boxes().size(), before) << "a sound file, and an application's that is not there yet";
    Press(window, 1);

    const std::string publicPath(knPath::Formulas("user.frm"));
    const std::string sound = ReadWholeFile(publicPath).value();
    constexpr size_t kHeaderAndOneEntry = 46 + 172;
    const struct {
        const char* file;
        std::string contents;
        const char* told;
    } cases[] = {
        {"TS.frm", sound, "Incompatible formula file"}, // the public file in the application's place
        {"user.frm", sound.substr(0, kHeaderAndOneEntry), "Formula file"},
    };
    for (const auto& [file, contents, told] : cases) {
        ASSERT_TRUE(WriteWholeFile(std::string(knPath::Formulas(file)), contents));
        const size_t shown = user.Boxes().size();
        Open();
        const bool toldOnce = user.Boxes().size() == shown + 1;
        Press(window, 1);
        ASSERT_TRUE(toldOnce) << file << testing::PrintToString(user.BoxTexts());
        EXPECT_THAT(user.BoxTexts().back(), testing::HasSubstr(told)) << file;
        ASSERT_TRUE(WriteWholeFile(publicPath, sound));
        DeleteFile(std::string(knPath::Formulas("TS.frm")));
    }

    // Held for a moment by another program's save: told once, and nothing is told when Setup is opened anew.
    const std::string applicationPath(knPath::Formulas("TS.frm"));
    ASSERT_TRUE(WriteWholeFile(applicationPath, sound.substr(0, 10) + "TS" + std::string(34, '\0')));
    std::optional<File> held(std::in_place, applicationPath, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(*held);
    const size_t shown = user.Boxes().size();
    Open();
    const bool toldOnce = user.Boxes().size() == shown + 1;
    Press(window, 1);
    ASSERT_TRUE(toldOnce) << testing::PrintToString(user.BoxTexts());
    EXPECT_EQ(user.BoxTexts().back(), "File is in use.\rFormula file");
    held.reset();
    Open();
    EXPECT_EQ(user.Boxes().size(), shown + 1) << testing::PrintToString(user.BoxTexts());
    Press(window, 1);
    DeleteFile(applicationPath);
}

// Copying over a name replaces the old formula in one step: a store that fails leaves it as it was.
TEST_F(SetupTest, ACopyThatCannotBeStoredKeepsTheFormulaItWouldReplace)
{
    Open();
    Press(window, 11);
    Enter("1", "Total");
    Press(window, 11);
    Enter("7", "Other");
    user.AnswerBox(IDYES);
    user.Then([&] { user.Type("Total{Enter}"); });
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        Press(window, 13);
    }
    EXPECT_EQ(xw_active_window(), window);
    EXPECT_EQ(Text("Total"), "1");
    EXPECT_EQ(Text("Other"), "7");
    Press(window, 1);
}

// A copy over a formula's name puts a new version of that formula in its file, and a condition that a screen
// keeps on it selects by that version, as after Change and OK.
TEST_F(SetupTest, ConditionsOnAFormulaSelectByWhatACopyPutInItsPlace)
{
    Open();
    Press(window, 11);
    Enter("1", "Total");
    Press(window, 11);
    Enter("7", "Other");
    const xc_init_def init{.main_file = *ledger, .main_record_type = 1};
    const short set = xc_init_conditions(&init);
    xc_cond_def seven = FormulaCondition("Total", FieldType::Numeric, ConditionOperator::Equal, 7);
    ASSERT_EQ(xc_put_condition(set, &seven), 1);
    ASSERT_EQ(xio_rd_first(*ledger, 1, 0, kNoLock), Status::Ok);
    EXPECT_EQ(xc_meets_conditions(set, *ledger, 1, 0, 0, 1), 0);

    user.AnswerBox(IDYES);
    user.Then([&] { user.Type("Total{Enter}"); });
    Press(window, 13);
    ASSERT_EQ(Text("Total"), "7");
    EXPECT_EQ(xc_meets_conditions(set, *ledger, 1, 0, 0, 1), 1);
    xc_term_conditions(set);
    Press(window, 1);
}

// Print Formulas prints each formula's whole text, over as many lines as it takes, with its letters.
TEST_F(SetupTest, PrintFormulasPrintsTheWholeTextOfEachFormula)
{
    Open();
    std::string text = "100";
    for (int n = 1; n <= 40; ++n)
        text += " + " + std::to_string(n * 101);
    Press(window, 11);
    Enter(text, "Long");
    Press(window, 11);
    Enter("\"M{U+FC}ller Zo{U+EB}\"", "Name");
    ASSERT_EQ(Text("Name"), "\"M\xFCller Zo\xEB\"") << testing::PrintToString(user.BoxTexts());

    application.FindAction(1210)->Invoke();
    xw_send_message(xw_active_window(), InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    user.Settle();
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const std::vector<PdfPage> pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    // The words below a formula's name, down to the next name, in reading order.
    const auto below = [&](const char* name, double until) {
        std::string words;
        for (const PdfWord& word : page.words)
            if (word.top > page.Word(name).top && word.top < until)
                words += (words.empty() ? "" : " ") + word.text;
        return words;
    };
    EXPECT_EQ(below("Long", page.Word("Name").top), text);
    EXPECT_EQ(below("Name", page.height), "\"M\xFCller Zo\xEB\"");
    EXPECT_GT(page.Word("4040").top, page.Word("101").top) << "over several lines";
    Press(window, 1);
}

} // namespace
} // namespace kn::test
