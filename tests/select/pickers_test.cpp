/*
 * Opens the pick windows for files and for file types, works them with typed keys and clicks, and
 * checks the lines shown and the answer given. A modal call returns only once its window has
 * ended, so its keys and the checks on the open window are queued with user.Then before the call.
 * A modeless call returns first, is typed at afterwards, and answers through callbacks. Tests that
 * need macro files put them in the folder first and vary one shared request.
 */
#include "folders/control.h"
#include "screen/buttons.h"
#include "select/file_pickers.h"
#include "tests/select/picker_fixture.h"

namespace kn::test {
namespace {

using Pickers = PickerTest;
using testing::ElementsAre;

// 38 characters and 70 more make 108, so a name cut at 80 anywhere on its way would not compare
// equal.
const std::string kLong = "a-name-of-more-than-eighty-characters-" + std::string(70, 'x');

void PutFiles()
{
    // The names mix upper and lower case in stem and extension, and one has another extension. A
    // search for "mac" must find four of the five and leave gamma.txt out.
    for (const std::string& name : {std::string("beta.mac"), std::string("Alpha.MAC"),
                                    std::string("gamma.txt"), std::string("zeta.mac"), kLong + ".mac"})
        PutFile(R"(C:\Macros\)" + name, "");
}

// The request that the tests copy and then alter. It is modal in a window of its own, so a test
// that wants a modeless picker clears modal, and one that uses the caller's window clears
// own_window too.
xl_file_def Macros()
{
    return {.lines = 10,
            .own_window = 1,
            .modal = 1,
            .folder = R"(C:\Macros)",
            .extension = "mac",
            .kind = "Macro"};
}

TEST_F(Pickers, AModalListOfFilesGoesByTheirCapitalisedNamesAndGivesTheWholeName)
{
    PutFiles();
    xl_file_def files = Macros();
    // Differs in case from the line ZETA, yet must find it as the fourth.
    files.initial = "Zeta";
    user.Then([&] {
        const short window = xw_active_window();
        // The long name comes first because its second character, a hyphen, sorts before the L of
        // ALPHA.
        EXPECT_THAT(Texts(window), ElementsAre(ToUpper(kLong), "ALPHA", "BETA", "ZETA"));
        EXPECT_EQ(Chosen(window), 4);
        xw_field_def field{};
        xw_get_field_def(window, 1, &field);
        EXPECT_EQ(field.lines, 5);
        char title[81] = {}, subtitle[81] = {};
        xw_get_title(window, title, subtitle);
        EXPECT_STREQ(title, "Macro Files");
        Screenshot(window, "files");
        // Home leaves ZETA for the first line, so the result below is the long name and not the
        // initial one.
        user.Type("{Home}{F2}");
    });
    EXPECT_EQ(xl_list_files(&files), 1);
    EXPECT_EQ(files.result, ToUpper(kLong));

    // The same folder with its backslash; the close box gives nothing.
    files.folder = R"(C:\MACROS\)";
    // An initial name that matches no file leaves the first line chosen.
    files.initial = "nothing like it";
    user.Then([&] {
        EXPECT_EQ(Chosen(xw_active_window()), 1);
        user.ClickCloseBox(_xw_get_hwnd(xw_active_window()));
    });
    EXPECT_EQ(xl_list_files(&files), 0);
    // The request still held the long name from the call before, so closing must empty the result
    // and not just leave it alone.
    EXPECT_STREQ(files.result, "");
    EXPECT_EQ(xw_num_windows(0), 2);
}

TEST_F(Pickers, OnlyFilesWhoseCodeSharesABitWithTheMask)
{
    PutFile(R"(C:\Books\read.me)", "");
    // In bits the codes are 01, 10 and 11 and the mask is 10. One shares no bit with it and drops
    // out, while two and three stay and are listed by name, THREE before TWO.
    for (auto [name, code] : {std::pair{"one", 1}, {"two", 2}, {"three", 3}}) {
        DataFile file = DataFile::Create(std::string(R"(C:\Books\)") + name + ".tsm", "tsm");
        xio_chg_file_code(file, static_cast<short>(code));
    }
    xl_file_def files{.lines = 4,
                      .own_window = 1,
                      .modal = 1,
                      .folder = R"(C:\Books)",
                      .extension = "tsm",
                      .kind = "Ledger",
                      .file_code_mask = 2};
    user.Then([&] {
        EXPECT_THAT(Texts(xw_active_window()), ElementsAre("THREE", "TWO"));
        user.Type("{Esc}");
    });
    EXPECT_EQ(xl_list_files(&files), 0);
}

TEST_F(Pickers, SeveralChosenInTheCallersWindowComeBackJoinedByCommas)
{
    PutFiles();
    const short window = [] {
        xw_wind_def definition{
            .rows = 8, .columns = 40, .button_rows = 1, .border = 1, .caption = 1, .title = "Mine"};
        const short opened = xw_open_window(&definition);
        const xw_field_def field{
            .type = FieldType::List, .row = 2, .column = 2, .width = 20, .lines = 6, .multiple_selection = 1};
        xw_ins_field(opened, 1, &field);
        return opened;
    }();
    // With own_window at 0 the picker fills the active window, so this one must be active before
    // the call, which then returns its handle.
    xw_set_active_window(window);
    // The callbacks capture nothing, so what they hear can reach the test only through statics.
    static std::string result;
    static int cancelled;
    xl_file_def files = Macros();
    files.own_window = 0;
    files.modal = 0;
    files.ok = [](const char* chosen, intptr_t) { result = chosen; };
    files.cancel = [](intptr_t user) { cancelled += static_cast<int>(user); };
    files.user = 1;
    EXPECT_EQ(xl_list_files(&files), window);
    EXPECT_EQ(Texts(window).size(), 4u);
    // Enter chooses the line and shows the next as current, where the next Enter goes.
    user.Type("{Down}{Enter}");
    user.Settle();
    // The list box counts its lines from 0 and Chosen from 1.
    EXPECT_EQ(List_GetCurSel(GetDlgItem(_xw_get_hwnd(window), 100)) + 1, Chosen(window));
    user.Type("{Enter}{F2}");
    user.Settle();
    // Down goes from the first line to ALPHA, Enter chooses it and moves to BETA, and the second
    // Enter chooses that.
    EXPECT_EQ(result, "ALPHA,BETA");
    xw_wind_def shrunk{};
    xw_get_window_def(window, &shrunk);
    // The list has six lines for four files, and the window gives up the two spare ones: 8 rows
    // become 6.
    EXPECT_EQ(shrunk.rows, 6);
    // F2 answered but left the caller's window open, so Esc can still cancel, adding the user
    // value of 1. The test closes the window itself.
    user.Type("{Esc}");
    user.Settle();
    EXPECT_EQ(cancelled, 1);
    xl_cls_window(window);
    EXPECT_EQ(xw_num_windows(0), 2);
}

TEST_F(Pickers, NothingToChooseIsSaidInTheKindsOwnCase)
{
    static int cancelled;
    // Macro is put in lower case inside the sentence, but GL, all capitals, stays as it is. With
    // no file to show, even a modeless call returns 0, and it calls cancel once each time.
    for (auto [kind, text] :
         {std::pair{"Macro", "No macro files available."}, {"GL", "No GL files available."}}) {
        xl_file_def files = Macros();
        files.kind = kind;
        files.modal = 0;
        files.cancel = [](intptr_t) { ++cancelled; };
        user.AcknowledgeBoxes();
        EXPECT_EQ(xl_list_files(&files), 0) << kind;
        EXPECT_EQ(user.BoxTexts().back(), text);
    }
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(xw_num_windows(0), 2);
}

TEST_F(Pickers, TypesComeFromTheCatalogueAndMayNeedFilesInTheirFolder)
{
    xl_type_def types{.lines = 6, .own_window = 1, .modal = 1, .initial = "tsa"};
    user.Then([&] {
        const short window = xw_active_window();
        EXPECT_THAT(Texts(window), ElementsAre(Format("%-20s \tArchive File", "Ledger"),
                                               Format("%-20s \tLedger File", "Ledger"),
                                               Format("%-20s \tStock File", "Stock")));
        EXPECT_EQ(Chosen(window), 1);
        char title[81] = {}, subtitle[81] = {};
        xw_get_title(window, title, subtitle);
        EXPECT_STREQ(title, "File Types");
        user.Type("{Down}{Down}{Enter}");
    });
    EXPECT_EQ(xl_list_types(&types), 1);
    EXPECT_STREQ(types.result, "UVM");

    xc_file_def location{.kind = "TSM", .directory = R"(C:\Books)"};
    xc_put_file_control_def(&location);
    PutFile(R"(C:\Books\main.TSM)", "");
    // From here only types with a file in their folder are listed, so main.TSM leaves a single
    // line.
    types.with_files = 1;
    user.Then([&] {
        EXPECT_EQ(Texts(xw_active_window()).size(), 1u);
        user.Type("{F2}");
    });
    EXPECT_EQ(xl_list_types(&types), 1);
    EXPECT_STREQ(types.result, "TSM");

    // A type that the control file gives no folder keeps its files in the company's own, also where its entry
    // is kept for the files' names alone.
    PutFile(R"(C:\Acme\stock.uvm)", "");
    ASSERT_TRUE(SetCurrentDirectory(R"(C:\Acme)"));
    // The first pass has no entry for UVM, the second one without a directory. Both must find
    // stock.uvm, listed after the ledger that main.TSM still keeps there.
    for (bool entry : {false, true}) {
        if (entry) {
            xc_file_def named{.kind = "UVM", .may_be_named = 1};
            xc_put_file_control_def(&named);
        }
        user.Then([&] {
            EXPECT_THAT(Texts(xw_active_window()), ElementsAre(Format("%-20s \tLedger File", "Ledger"),
                                                               Format("%-20s \tStock File", "Stock")))
                << entry;
            user.Type("{Down}{F2}");
        });
        EXPECT_EQ(xl_list_types(&types), 1);
        EXPECT_STREQ(types.result, "UVM");
    }
}

TEST_F(Pickers, AModalPickerNeedsAWindowOfItsOwn)
{
    PutFiles();
    const Outcome outcome = Watch([&] {
        user.AcknowledgeBoxes();
        xl_file_def files = Macros();
        // The request stays modal, and that together with the caller's window must end the program
        // with a failing exit code.
        files.own_window = 0;
        xl_list_files(&files);
    });
    EXPECT_NE(outcome.exitCode, 0);
}

} // namespace
} // namespace kn::test
